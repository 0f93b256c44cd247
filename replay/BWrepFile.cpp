#include "BWrepFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ByteReader.h"
#include "Explode.h"

namespace {

bool ReadU32(std::FILE* stream, uint32_t& value) {
    uint8_t bytes[4];
    if (std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes) return false;
    ByteReader reader(bytes, sizeof bytes);
    return reader.ReadU32LittleEndian(value);
}

bool AtEnd(std::FILE* stream) {
    const int next = std::fgetc(stream);
    if (next == EOF) return true;
    std::ungetc(next, stream);
    return false;
}

// The most that `remaining` bytes of stored chunks can decode to. A chunk takes
// its 4-byte length plus at least 5 bytes when compressed (fewer cannot hold a
// DCL header and a token) and decodes to at most 8192 bytes; a stored chunk
// decodes to no more than its own length. One more chunk covers a last chunk
// cut short by the end of the file.
uint32_t DecodedBound(uint32_t size, uint64_t remaining) {
    const uint64_t bound = (remaining / 9 + 1) * kChunkSize;
    return static_cast<uint32_t>(std::min<uint64_t>(size, bound));
}

// A 4-byte section read for its value; an unreadable one leaves 0.
uint32_t ReadValueSection(std::FILE* stream) {
    uint8_t bytes[4] = {};
    ReadSection(stream, bytes, sizeof bytes, sizeof bytes);
    uint32_t value = 0;
    ByteReader reader(bytes, sizeof bytes);
    reader.ReadU32LittleEndian(value);
    return value;
}

class StreamExtent {
public:
    // False when the stream cannot tell its position or size.
    bool Measure(std::FILE* stream) {
        const off_t start = ftello(stream);
        if (start < 0 || fseeko(stream, 0, SEEK_END) != 0) return false;
        end_ = ftello(stream);
        return fseeko(stream, start, SEEK_SET) == 0 && end_ >= 0;
    }

    uint64_t Remaining(std::FILE* stream) const {
        const off_t position = ftello(stream);
        return position >= 0 && position < end_ ? static_cast<uint64_t>(end_ - position) : 0;
    }

private:
    off_t end_ = 0;
};

// Reads a size section and the data section it announces into data, which ends
// up holding exactly the bytes the data section placed. The read buffer is
// bounded by what the rest of the file could decode to, not by the announced
// size alone. False only when it cannot be allocated.
bool ReadSizedSection(std::FILE* stream, const StreamExtent& extent, std::vector<uint8_t>& data) {
    const uint32_t size = ReadValueSection(stream);
    const uint32_t capacity = DecodedBound(size, extent.Remaining(stream));
    uint32_t placed = 0;
    if (capacity == size) {
        // A size the file can hold: read straight into the kept buffer.
        try {
            data.assign(capacity, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        ReadSection(stream, data.data(), size, capacity, &placed);
        data.resize(placed);
        return true;
    }
    // A size beyond anything the file can hold: the buffer stays uninitialised,
    // so only the pages the section actually fills are ever touched.
    const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
    if (buffer == nullptr) return false;
    ReadSection(stream, buffer.get(), size, capacity, &placed);
    try {
        data.assign(buffer.get(), buffer.get() + placed);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

int ReadSection(std::FILE* stream, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed) {
    if (placed != nullptr) *placed = 0;
    if (size == 0) return kSectionFailed;

    uint32_t checksum = 0;
    uint32_t chunkCount = 0;
    if (!ReadU32(stream, checksum) || !ReadU32(stream, chunkCount)) return kSectionFailed;

    ExplodeState state;
    std::memset(&state, 0, sizeof state);
    const int32_t count = static_cast<int32_t>(chunkCount);
    if (count <= 0) return kSectionRead;

    uint8_t decoded[kChunkSize];
    uint32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!ReadU32(stream, length)) return kSectionFailed;
        // Unsigned: no stored length passes this by being read as negative.
        if (length > size - written) return kSectionFailed;

        const uint32_t room = capacity > written ? capacity - written : 0;
        const uint32_t wanted = std::min(length, room);
        const size_t got = wanted > 0 ? std::fread(dest + written, 1, wanted, stream) : 0;
        if (got == 0) return kSectionFailed;
        const bool cutShort = got < length;
        if (cutShort && got == wanted && !AtEnd(stream)) return kSectionFailed;

        // Unsigned difference: past the end of the section the nominal size is a full chunk.
        const uint32_t nominal = std::min(size - kChunkSize * static_cast<uint32_t>(i), kChunkSize);
        if (length == nominal) {
            written += static_cast<uint32_t>(got);
        } else {
            ExplodeIo io;
            io.inData = dest + written;
            io.inSize = static_cast<uint32_t>(got);
            io.outData = decoded;
            io.outSize = kChunkSize;
            if (Explode(state, io) != kExplodeOk) return kSectionFailed;
            // A chunk must produce something, fit its buffer and fit the section.
            if (io.outPos == 0 || io.outPos > kChunkSize || io.outPos > size - written || io.outPos > room)
                return kSectionFailed;
            std::memcpy(dest + written, decoded, io.outPos);
            written += io.outPos;
        }
        if (placed != nullptr) *placed = written;
        // The stream has ended: a further chunk could not be read.
        if (cutShort) return i + 1 == count ? kSectionRead : kSectionFailed;
    }
    return kSectionRead;
}

BWrepFile::~BWrepFile() {
    if (file != nullptr) std::fclose(file);
}

bool BWrepFile::Load(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    const bool loaded = Load(file);
    std::fclose(file);
    file = nullptr;
    return loaded;
}

bool BWrepFile::Load(std::FILE* stream) {
    header = ReplayHeader{};
    actions.Clear();
    map = MapSection{};

    StreamExtent extent;
    if (stream == nullptr || !extent.Measure(stream)) return false;

    if (ReadValueSection(stream) != kReplayMagic) return false;

    uint32_t headerPlaced = 0;
    const int headerResult = ReadSection(stream, header.raw, kHeaderSize, kHeaderSize, &headerPlaced);
    // Where the section placed nothing (a short chunk leaves compressed input
    // behind) the header reads as zero: empty slots rather than stray bytes.
    std::fill(header.raw + headerPlaced, header.raw + kHeaderSize, uint8_t{0});
    DecodeHeader();
    MakePlayerNamesUnique();
    if (headerResult != kSectionRead) return false;

    std::vector<uint8_t> actionData;
    if (!ReadSizedSection(stream, extent, actionData)) return false;
    if (!DecodeActions(actions, std::move(actionData))) return false;

    std::vector<uint8_t> mapData;
    if (!ReadSizedSection(stream, extent, mapData)) return false;
    IndexMap(std::move(mapData));
    return true;
}

void BWrepFile::DecodeHeader() {
    ByteReader reader(header.raw, kHeaderSize);
    reader.Seek(kHeaderFrameCount);
    reader.ReadU32LittleEndian(header.frameCount);
    reader.Seek(kHeaderMapWidth);
    reader.ReadU16LittleEndian(header.mapWidth);
    reader.ReadU16LittleEndian(header.mapHeight);

    for (int i = 0; i < kSlotCount; ++i) {
        PlayerSlot& slot = header.slots[i];
        const uint32_t base = kHeaderSlots + kSlotSize * static_cast<uint32_t>(i);
        reader.Seek(base + kSlotPlayerId);
        reader.ReadI32LittleEndian(slot.playerId);
        reader.ReadU8(slot.type);
        uint8_t name[kSlotNameSize] = {};
        reader.Seek(base + kSlotName);
        reader.ReadBytes(name, sizeof name);
        // A name that fills all 25 bytes has no NUL; it is kept whole.
        const auto* end = std::find(name, name + sizeof name, uint8_t{0});
        slot.name.assign(reinterpret_cast<const char*>(name), static_cast<size_t>(end - name));
    }
}

void BWrepFile::IndexMap(std::vector<uint8_t>&& data) {
    map.data = std::move(data);
    map.size = static_cast<uint32_t>(map.data.size());
    map.chunkCount = 0;
    map.width = header.mapWidth;
    map.height = header.mapHeight;

    ByteReader reader(map.data.data(), map.data.size());
    while (map.chunkCount < MapSection::kMaxChunks && reader.Remaining() > 0) {
        MapChunk chunk;
        uint8_t tag[4];
        // A chunk header cut off by the end of the data ends the index.
        if (!reader.ReadBytes(tag, sizeof tag) || !reader.ReadU32LittleEndian(chunk.length)) break;
        if (tag[0] == 0) break;
        chunk.data = static_cast<uint32_t>(reader.Position());
        // A chunk whose bytes run past the end of the data is not indexed.
        if (!reader.Skip(chunk.length)) break;
        std::memcpy(chunk.tag, tag, sizeof tag);
        map.chunks[map.chunkCount++] = chunk;
    }
}

int BWrepFile::PlayerCount() const {
    return static_cast<int>(std::count_if(std::begin(header.slots), std::end(header.slots),
                                          [](const PlayerSlot& slot) { return slot.type != 0; }));
}

// Renames only lengthen names, and two names can become equal only if they
// differ by ".2" suffixes. Among such slots, at most 12 - k can ever carry k more
// suffixes than the longest of their starting names (reaching k takes a second
// slot that stays at k - 1), so names stay bounded and the loop ends.
void BWrepFile::MakePlayerNamesUnique() {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 1; i < kSlotCount && !changed; ++i) {
            const std::string& name = header.slots[i].name;
            if (name.empty()) continue;
            for (int j = 0; j < kSlotCount; ++j) {
                if (j == i || header.slots[j].name != name) continue;
                header.slots[j].name += ".2";
                changed = true;
                break;
            }
        }
    }
}
