#include "BWrepFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#define ZLIB_CONST
#include <zlib.h>

#include "ByteReader.h"
#include "Explode.h"

namespace {

bool ReadU32(std::FILE* stream, uint32_t& value)
{
    uint8_t bytes[4];
    if (std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes)
        return false;
    ByteReader reader(bytes, sizeof bytes);
    return reader.ReadU32LittleEndian(value);
}

bool AtEnd(std::FILE* stream)
{
    const int next = std::fgetc(stream);
    if (next == EOF)
        return true;
    std::ungetc(next, stream);
    return false;
}

// The most that `remaining` bytes of stored chunks can decode to. A chunk takes
// its 4-byte length plus at least 5 bytes when compressed (fewer cannot hold a
// DCL header and a token; a zlib stream in fewer inflates to a few bytes) and
// decodes to at most 8192 bytes; a stored chunk decodes to no more than its own
// length. One more chunk covers a last chunk cut short by the end of the file.
uint32_t DecodedBound(uint32_t size, uint64_t remaining)
{
    const uint64_t bound = (remaining / 9 + 1) * kChunkSize;
    return static_cast<uint32_t>(std::min<uint64_t>(size, bound));
}

// A 4-byte section read for its value; an unreadable one leaves 0.
uint32_t ReadValueSection(std::FILE* stream, ChunkCodecs codecs)
{
    uint8_t bytes[4] = {};
    ReadSection(stream, bytes, sizeof bytes, sizeof bytes, nullptr, codecs);
    uint32_t value = 0;
    ByteReader reader(bytes, sizeof bytes);
    reader.ReadU32LittleEndian(value);
    return value;
}

class StreamExtent {
public:
    // False when the stream cannot tell its position or size.
    bool Measure(std::FILE* stream)
    {
        const off_t start = ftello(stream);
        if (start < 0 || fseeko(stream, 0, SEEK_END) != 0)
            return false;
        end = ftello(stream);
        return fseeko(stream, start, SEEK_SET) == 0 && end >= 0;
    }

    uint64_t Remaining(std::FILE* stream) const
    {
        const off_t position = ftello(stream);
        return position >= 0 && position < end ? static_cast<uint64_t>(end - position) : 0;
    }

private:
    off_t end = 0;
};

// Reads a size section and the data section it announces into data, which ends
// up holding exactly the bytes the data section placed. The read buffer is
// bounded by what the rest of the file could decode to, not by the announced
// size alone. False only when it cannot be allocated.
bool ReadSizedSection(std::FILE* stream, const StreamExtent& extent, ChunkCodecs codecs, std::vector<uint8_t>& data)
{
    const uint32_t size = ReadValueSection(stream, codecs);
    const uint32_t capacity = DecodedBound(size, extent.Remaining(stream));
    uint32_t placed = 0;
    if (capacity == size) {
        // A size the file can hold: read straight into the kept buffer.
        try {
            data.assign(capacity, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        ReadSection(stream, data.data(), size, capacity, &placed, codecs);
        data.resize(placed);
        return true;
    }
    // A size beyond anything the file can hold: the buffer stays uninitialised,
    // so only the pages the section actually fills are ever touched.
    const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
    if (buffer == nullptr)
        return false;
    ReadSection(stream, buffer.get(), size, capacity, &placed, codecs);
    try {
        data.assign(buffer.get(), buffer.get() + placed);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool IsZlibHeader(uint8_t cmf, uint8_t flg)
{
    return (cmf & 0x0F) == Z_DEFLATED && (uint32_t{cmf} << 8 | flg) % 31 == 0;
}

// True when the section at the stream's position stores its first chunk as a
// zlib stream, which only replays of 1.18 and later do. The position is kept.
bool BeginsWithZlibChunk(std::FILE* stream, uint32_t size)
{
    const off_t start = ftello(stream);
    if (start < 0)
        return false;
    uint8_t bytes[14];  // checksum, chunk count, first chunk's length and two of its bytes
    const size_t got = std::fread(bytes, 1, sizeof bytes, stream);
    if (fseeko(stream, start, SEEK_SET) != 0 || got != sizeof bytes)
        return false;
    ByteReader reader(bytes, sizeof bytes);
    int32_t count = 0;
    uint32_t length = 0;
    uint8_t cmf = 0;
    uint8_t flg = 0;
    reader.Skip(4);  // checksum
    reader.ReadI32LittleEndian(count);
    reader.ReadU32LittleEndian(length);
    reader.ReadU8(cmf);
    reader.ReadU8(flg);
    return count > 0 && length != std::min(size, kChunkSize) && IsZlibHeader(cmf, flg);
}

// Inflates the zlib chunks of one section, each a stream of its own. The zlib
// state is made for the first such chunk, so a section without any allocates
// nothing.
class ChunkInflater {
public:
    ChunkInflater() = default;
    ChunkInflater(const ChunkInflater&) = delete;
    ChunkInflater& operator=(const ChunkInflater&) = delete;
    ~ChunkInflater()
    {
        if (ready)
            inflateEnd(&stream);
    }

    // Inflates in into out, which has room for kChunkSize bytes; produced gets
    // the number written. False for a damaged stream and for one that holds
    // more than kChunkSize bytes; a stream cut short gives what it holds.
    bool Inflate(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t& produced)
    {
        produced = 0;
        if (!ready) {
            stream = z_stream{};
            if (inflateInit(&stream) != Z_OK)
                return false;
            ready = true;
        } else if (inflateReset(&stream) != Z_OK) {
            return false;
        }
        stream.next_in = in;
        stream.avail_in = inSize;
        stream.next_out = out;
        stream.avail_out = kChunkSize;
        int result = inflate(&stream, Z_NO_FLUSH);
        produced = kChunkSize - stream.avail_out;
        if (result == Z_OK && stream.avail_out == 0) {
            // A full chunk: the stream must end here, or at least give no more.
            uint8_t more = 0;
            stream.next_out = &more;
            stream.avail_out = 1;
            result = inflate(&stream, Z_NO_FLUSH);
            if (stream.avail_out == 0)
                return false;
        }
        // Z_OK and Z_BUF_ERROR: the input ended before the stream did.
        return result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR;
    }

private:
    z_stream stream{};
    bool ready = false;
};

}  // namespace

const char* ReplayFormatName(ReplayFormat format)
{
    switch (format) {
    case ReplayFormat::kLegacy:
        return "legacy";
    case ReplayFormat::k118:
        return "1.18";
    case ReplayFormat::k121:
        return "1.21";
    }
    return "legacy";
}

int ReadSection(
    std::FILE* stream, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed, ChunkCodecs codecs)
{
    if (placed != nullptr)
        *placed = 0;
    if (size == 0)
        return kSectionFailed;

    uint32_t checksum = 0;
    uint32_t chunkCount = 0;
    if (!ReadU32(stream, checksum) || !ReadU32(stream, chunkCount))
        return kSectionFailed;

    ExplodeState state;
    std::memset(&state, 0, sizeof state);
    ChunkInflater inflater;
    const int32_t count = static_cast<int32_t>(chunkCount);
    if (count <= 0)
        return kSectionRead;

    uint8_t decoded[kChunkSize];
    uint32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!ReadU32(stream, length))
            return kSectionFailed;
        // Unsigned: no stored length passes this by being read as negative.
        if (length > size - written)
            return kSectionFailed;

        const uint32_t room = capacity > written ? capacity - written : 0;
        const uint32_t wanted = std::min(length, room);
        const size_t got = wanted > 0 ? std::fread(dest + written, 1, wanted, stream) : 0;
        if (got == 0)
            return kSectionFailed;
        const bool cutShort = got < length;
        if (cutShort && got == wanted && !AtEnd(stream))
            return kSectionFailed;

        // Unsigned difference: past the end of the section the nominal size is a full chunk.
        const uint32_t nominal = std::min(size - kChunkSize * static_cast<uint32_t>(i), kChunkSize);
        if (length == nominal) {
            written += static_cast<uint32_t>(got);
        } else {
            const uint8_t* const chunk = dest + written;
            uint32_t produced = 0;
            if (codecs == ChunkCodecs::kDclOrZlib && got >= 2 && IsZlibHeader(chunk[0], chunk[1])) {
                if (!inflater.Inflate(chunk, static_cast<uint32_t>(got), decoded, produced))
                    return kSectionFailed;
            } else {
                ExplodeIo io;
                io.inData = chunk;
                io.inSize = static_cast<uint32_t>(got);
                io.outData = decoded;
                io.outSize = kChunkSize;
                if (Explode(state, io) != kExplodeOk)
                    return kSectionFailed;
                produced = io.outPos;
            }
            // A chunk must produce something, fit its buffer and fit the section.
            if (produced == 0 || produced > kChunkSize || produced > size - written || produced > room)
                return kSectionFailed;
            std::memcpy(dest + written, decoded, produced);
            written += produced;
        }
        if (placed != nullptr)
            *placed = written;
        // The stream has ended: a further chunk could not be read.
        if (cutShort)
            return i + 1 == count ? kSectionRead : kSectionFailed;
    }
    return kSectionRead;
}

BWrepFile::~BWrepFile()
{
    if (file != nullptr)
        std::fclose(file);
}

bool BWrepFile::Load(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    const bool loaded = Load(file);
    std::fclose(file);
    file = nullptr;
    return loaded;
}

bool BWrepFile::Load(std::FILE* stream)
{
    header = ReplayHeader{};
    actions.Clear();
    map = MapSection{};
    format = ReplayFormat::kLegacy;
    const bool loaded = LoadSections(stream);
    // Newer replays name the players again after the map data: names are
    // made unique only once all of them are known.
    MakePlayerNamesUnique();
    return loaded;
}

bool BWrepFile::LoadSections(std::FILE* stream)
{
    StreamExtent extent;
    if (stream == nullptr || !extent.Measure(stream))
        return false;

    const uint32_t magic = ReadValueSection(stream, ChunkCodecs::kDcl);
    if (magic == kExtendedReplayMagic) {
        format = ReplayFormat::k121;
        // Where the extension sections start. Nothing in them is used, and
        // they follow everything that is read here.
        uint32_t extensionOffset = 0;
        if (!ReadU32(stream, extensionOffset))
            return false;
    } else if (magic != kReplayMagic) {
        return false;
    } else if (BeginsWithZlibChunk(stream, kHeaderSize)) {
        format = ReplayFormat::k118;
    }
    const bool legacy = format == ReplayFormat::kLegacy;
    const ChunkCodecs codecs = legacy ? ChunkCodecs::kDcl : ChunkCodecs::kDclOrZlib;

    uint32_t headerPlaced = 0;
    const int headerResult = ReadSection(stream, header.raw, kHeaderSize, kHeaderSize, &headerPlaced, codecs);
    // Where the section placed nothing (a short chunk leaves compressed input
    // behind) the header reads as zero: empty slots rather than stray bytes.
    std::fill(header.raw + headerPlaced, header.raw + kHeaderSize, uint8_t{0});
    DecodeHeader();
    if (headerResult != kSectionRead)
        return false;

    std::vector<uint8_t> actionData;
    if (!ReadSizedSection(stream, extent, codecs, actionData))
        return false;
    if (!DecodeActions(actions, std::move(actionData), legacy ? ActionCodes::kLegacy : ActionCodes::kExtended))
        return false;

    std::vector<uint8_t> mapData;
    if (!ReadSizedSection(stream, extent, codecs, mapData))
        return false;
    IndexMap(std::move(mapData));

    if (!legacy) {
        uint8_t names[kPlayerNamesSize] = {};
        uint32_t namesPlaced = 0;
        ReadSection(stream, names, kPlayerNamesSize, kPlayerNamesSize, &namesPlaced, codecs);
        TakePlayerNames(names, namesPlaced);
    }
    return true;
}

void BWrepFile::DecodeHeader()
{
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

void BWrepFile::TakePlayerNames(const uint8_t* names, uint32_t placed)
{
    ByteReader reader(names, placed);
    for (PlayerSlot& slot : header.slots) {
        uint8_t entry[kPlayerNameSize];
        // Only entries the section placed whole are taken.
        if (!reader.ReadBytes(entry, sizeof entry))
            break;
        const auto* end = std::find(entry, entry + sizeof entry, uint8_t{0});
        // An empty entry leaves the header's name; a full one has no NUL and is taken whole.
        if (end != entry)
            slot.name.assign(reinterpret_cast<const char*>(entry), static_cast<size_t>(end - entry));
    }
}

void BWrepFile::IndexMap(std::vector<uint8_t>&& data)
{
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
        if (!reader.ReadBytes(tag, sizeof tag) || !reader.ReadU32LittleEndian(chunk.length))
            break;
        if (tag[0] == 0)
            break;
        chunk.data = static_cast<uint32_t>(reader.Position());
        // A chunk whose bytes run past the end of the data is not indexed.
        if (!reader.Skip(chunk.length))
            break;
        std::memcpy(chunk.tag, tag, sizeof tag);
        map.chunks[map.chunkCount++] = chunk;
    }
}

int BWrepFile::PlayerCount() const
{
    return static_cast<int>(std::count_if(
        std::begin(header.slots), std::end(header.slots), [](const PlayerSlot& slot) { return slot.type != 0; }));
}

// Renames only lengthen names, and two names can become equal only if they
// differ by ".2" suffixes. Among such slots, at most 12 - k can ever carry k more
// suffixes than the longest of their starting names (reaching k takes a second
// slot that stays at k - 1), so names stay bounded and the loop ends.
void BWrepFile::MakePlayerNamesUnique()
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 1; i < kSlotCount && !changed; ++i) {
            const std::string& name = header.slots[i].name;
            if (name.empty())
                continue;
            for (int j = 0; j < kSlotCount; ++j) {
                if (j == i || header.slots[j].name != name)
                    continue;
                header.slots[j].name += ".2";
                changed = true;
                break;
            }
        }
    }
}
