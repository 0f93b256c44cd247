#include "BWrepFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#define ZLIB_CONST
#include <zlib.h>

#include "ByteReader.h"
#include "Explode.h"

namespace {

// A failed read takes what was left, as a stream read would.
bool ReadU32(SectionSource& source, uint32_t& value)
{
    if (source.Remaining() < 4) {
        source.position = source.size;
        return false;
    }
    ByteReader reader(source.data + source.position, 4);
    source.position += 4;
    return reader.ReadU32LittleEndian(value);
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

bool IsZlibHeader(uint8_t cmf, uint8_t flg)
{
    return (cmf & 0x0F) == Z_DEFLATED && (uint32_t{cmf} << 8 | flg) % 31 == 0;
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

// Where a section's decoded bytes go: a buffer of fixed room, or one that
// grows with each chunk placed (never with the size the file announces).
class FixedSink {
public:
    explicit FixedSink(uint8_t* destination) : dest(destination) { }
    void Place(uint32_t at, const uint8_t* bytes, uint32_t count) { std::memcpy(dest + at, bytes, count); }

    bool outOfRoom = false;  // a chunk was refused for want of room alone

private:
    uint8_t* dest;
};

class GrowingSink {
public:
    explicit GrowingSink(std::vector<uint8_t>& destination) : out(destination) { }
    // Chunks are placed one after another, each right after what is there.
    void Place(uint32_t, const uint8_t* bytes, uint32_t count) { out.insert(out.end(), bytes, bytes + count); }

    bool outOfRoom = false;

private:
    std::vector<uint8_t>& out;
};

template <typename Sink>
int ReadChunks(
    SectionSource& source, Sink& sink, uint32_t size, uint32_t capacity, uint32_t* placed, ChunkCodecs codecs)
{
    if (placed != nullptr)
        *placed = 0;
    if (size == 0)
        return kSectionFailed;

    uint32_t checksum = 0;
    uint32_t chunkCount = 0;
    if (!ReadU32(source, checksum) || !ReadU32(source, chunkCount))
        return kSectionFailed;

    const int32_t count = static_cast<int32_t>(chunkCount);
    if (count <= 0)
        return kSectionRead;
    // The DCL work area starts zeroed for the section; it is cleared only
    // once a DCL chunk needs it.
    ExplodeState state;
    bool stateReady = false;
    ChunkInflater inflater;

    uint8_t decoded[kChunkSize];
    uint32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!ReadU32(source, length))
            return kSectionFailed;
        // Unsigned: no stored length passes this by being read as negative.
        if (length > size - written)
            return kSectionFailed;

        const uint32_t room = capacity > written ? capacity - written : 0;
        const uint32_t wanted = std::min(length, room);
        const uint32_t got = static_cast<uint32_t>(std::min<size_t>(wanted, source.Remaining()));
        if (got == 0) {
            sink.outOfRoom = room == 0 && length > 0 && !source.AtEnd();
            return kSectionFailed;
        }
        const uint8_t* const chunk = source.data + source.position;
        source.position += got;
        const bool cutShort = got < length;
        if (cutShort && got == wanted && !source.AtEnd()) {
            sink.outOfRoom = true;
            return kSectionFailed;
        }

        // Unsigned difference: past the end of the section the nominal size is a full chunk.
        const uint32_t nominal = std::min(size - kChunkSize * static_cast<uint32_t>(i), kChunkSize);
        if (length == nominal) {
            sink.Place(written, chunk, got);
            written += got;
        } else {
            uint32_t produced = 0;
            if (codecs == ChunkCodecs::kDclOrZlib && got >= 2 && IsZlibHeader(chunk[0], chunk[1])) {
                if (!inflater.Inflate(chunk, got, decoded, produced))
                    return kSectionFailed;
            } else {
                if (!stateReady) {
                    std::memset(&state, 0, sizeof state);
                    stateReady = true;
                }
                ExplodeIo io;
                io.inData = chunk;
                io.inSize = got;
                io.outData = decoded;
                io.outSize = kChunkSize;
                if (Explode(state, io) != kExplodeOk)
                    return kSectionFailed;
                produced = io.outPos;
            }
            // A chunk must produce something, fit its buffer and fit the section.
            if (produced == 0 || produced > kChunkSize || produced > size - written)
                return kSectionFailed;
            if (produced > room) {
                sink.outOfRoom = true;
                return kSectionFailed;
            }
            sink.Place(written, decoded, produced);
            written += produced;
        }
        if (placed != nullptr)
            *placed = written;
        // The source has ended: a further chunk could not be read.
        if (cutShort)
            return i + 1 == count ? kSectionRead : kSectionFailed;
    }
    return kSectionRead;
}

// Moves past one stored section the way ReadSection would for chunks that
// decode to their nominal size, without decoding any: only where the next
// section starts matters.
void SkipSection(SectionSource& source, uint32_t size, uint32_t limit)
{
    if (size == 0)
        return;
    const uint32_t capacity = std::min(DecodedBound(size, source.Remaining()), limit);
    uint32_t checksum = 0;
    uint32_t chunkCount = 0;
    if (!ReadU32(source, checksum) || !ReadU32(source, chunkCount))
        return;
    const int32_t count = static_cast<int32_t>(chunkCount);
    uint32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!ReadU32(source, length) || length > size - written)
            return;
        const uint32_t room = capacity > written ? capacity - written : 0;
        const uint32_t got = static_cast<uint32_t>(std::min<size_t>(std::min(length, room), source.Remaining()));
        if (got == 0)
            return;
        source.position += got;
        if (got < length)
            return;
        const uint32_t nominal = std::min(size - kChunkSize * static_cast<uint32_t>(i), kChunkSize);
        written += std::min(nominal, size - written);
    }
}

// A 4-byte section read for its value; an unreadable one leaves 0.
uint32_t ReadValueSection(SectionSource& source, ChunkCodecs codecs)
{
    uint8_t bytes[4] = {};
    FixedSink sink(bytes);
    ReadChunks(source, sink, sizeof bytes, sizeof bytes, nullptr, codecs);
    uint32_t value = 0;
    ByteReader reader(bytes, sizeof bytes);
    reader.ReadU32LittleEndian(value);
    return value;
}

// Reads a size section and the data section it announces into data, which
// ends up holding exactly the bytes the data section placed. data grows with
// the chunks placed; the announced size only bounds it, and so do what the
// rest of the file could decode to and limit. False when the section was cut
// by limit alone.
bool ReadSizedSection(SectionSource& source, ChunkCodecs codecs, uint32_t limit, std::vector<uint8_t>& data)
{
    data.clear();
    const uint32_t size = ReadValueSection(source, codecs);
    const uint32_t bound = DecodedBound(size, source.Remaining());
    GrowingSink sink(data);
    ReadChunks(source, sink, size, std::min(bound, limit), nullptr, codecs);
    return !(sink.outOfRoom && limit < bound);
}

// True when a chunk of the section at the source's position is stored as a
// zlib stream, which only replays of 1.18 and later do; the source is moved
// past the section by the chunks' stored lengths. A writer stores a chunk as
// it is whenever compressing does not make it smaller, so any chunk may be
// the first compressed one. A DCL chunk never begins like a zlib stream.
bool HasZlibChunk(SectionSource& source, uint32_t size)
{
    uint32_t checksum = 0;
    uint32_t chunkCount = 0;
    if (size == 0 || !ReadU32(source, checksum) || !ReadU32(source, chunkCount))
        return false;
    const int32_t count = static_cast<int32_t>(chunkCount);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!ReadU32(source, length))
            return false;
        // A chunk cut by the end of the file still shows how it begins.
        const size_t got = std::min<size_t>(length, source.Remaining());
        const uint8_t* const chunk = source.data + source.position;
        source.position += got;
        const uint32_t nominal = std::min(size - kChunkSize * static_cast<uint32_t>(i), kChunkSize);
        if (length != nominal && got >= 2 && IsZlibHeader(chunk[0], chunk[1]))
            return true;
        if (got < length)
            return false;
    }
    return false;
}

// "reRS" files of 1.18 and later: a zlib chunk in the header or the action data.
bool HoldsZlibChunks(SectionSource probe)
{
    if (HasZlibChunk(probe, kHeaderSize))
        return true;
    const uint32_t actionSize = ReadValueSection(probe, ChunkCodecs::kDclOrZlib);
    return HasZlibChunk(probe, actionSize);
}

}  // namespace

ActionCodes ActionCodesOf(ReplayFormat format)
{
    return format == ReplayFormat::kLegacy ? ActionCodes::kLegacy : ActionCodes::kExtended;
}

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
    SectionSource& source, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed, ChunkCodecs codecs)
{
    FixedSink sink(dest);
    return ReadChunks(source, sink, size, capacity, placed, codecs);
}

bool BWrepFile::Load(const char* path)
{
    if (path == nullptr) {
        Parse(nullptr, 0, Depth::kEverything, 0);
        loadError = "cannot be opened";
        return false;
    }
    return LoadPath(path, Depth::kEverything, 0) == LoadStatus::kLoaded;
}

bool BWrepFile::Load(const std::string& path)
{
    return LoadPath(path, Depth::kEverything, 0) == LoadStatus::kLoaded;
}

bool BWrepFile::Load(const uint8_t* data, size_t size)
{
    return Parse(data, size, Depth::kEverything, 0) == LoadStatus::kLoaded;
}

bool BWrepFile::Load(std::FILE* stream)
{
    fileBytes.Clear();
    bool tooLarge = false;
    while (stream != nullptr) {
        const size_t have = fileBytes.Size();
        const size_t want = std::max<size_t>(fileBytes.Capacity() - have, 65536);
        if (have + want > kMaxReplayFileSize + 1 || !fileBytes.Reserve(have + want)) {
            tooLarge = true;
            break;
        }
        const size_t got = std::fread(fileBytes.Room() + have, 1, want, stream);
        fileBytes.SetSize(have + got);
        if (got < want)
            break;
    }
    if (tooLarge || fileBytes.Size() > kMaxReplayFileSize) {
        Parse(nullptr, 0, Depth::kEverything, 0);
        loadError = "too large to be a replay";
        return false;
    }
    return Parse(fileBytes.Data(), fileBytes.Size(), Depth::kEverything, 0) == LoadStatus::kLoaded;
}

LoadStatus BWrepFile::LoadForCheck(const std::string& path, uint32_t minimumFrameCount)
{
    return LoadPath(path, Depth::kCheck, minimumFrameCount);
}

LoadStatus BWrepFile::LoadForCheck(const uint8_t* data, size_t size, uint32_t minimumFrameCount)
{
    return Parse(data, size, Depth::kCheck, minimumFrameCount);
}

LoadStatus BWrepFile::LoadActionData(const std::string& path, uint32_t minimumFrameCount)
{
    return LoadPath(path, Depth::kCheckData, minimumFrameCount);
}

LoadStatus BWrepFile::LoadActionData(const uint8_t* data, size_t size, uint32_t minimumFrameCount)
{
    return Parse(data, size, Depth::kCheckData, minimumFrameCount);
}

LoadStatus BWrepFile::LoadPath(const std::string& path, Depth depth, uint32_t minimumFrameCount)
{
    const FileReadResult read = ReadWholeFile(path, kMaxReplayFileSize, fileBytes);
    const char* reason = nullptr;
    switch (read) {
    case FileReadResult::kRead:
        return Parse(fileBytes.Data(), fileBytes.Size(), depth, minimumFrameCount);
    case FileReadResult::kCannotOpen:
        reason = "cannot be opened";
        break;
    case FileReadResult::kNotRegularFile:
        reason = "not a regular file";
        break;
    case FileReadResult::kPathTooLong:
        reason = "path too long";
        break;
    case FileReadResult::kCannotRead:
        reason = "cannot be read";
        break;
    case FileReadResult::kTooLarge:
        reason = "too large to be a replay";
        break;
    }
    Parse(nullptr, 0, depth, minimumFrameCount);
    loadError = reason;
    return LoadStatus::kUnreadable;
}

LoadStatus BWrepFile::Parse(const uint8_t* data, size_t size, Depth depth, uint32_t minimumFrameCount)
{
    header = ReplayHeader{};
    actions.Reset();
    map.data.clear();
    map.size = 0;
    map.chunkCount = 0;
    map.width = 0;
    map.height = 0;
    format = ReplayFormat::kLegacy;
    loadError.clear();
    SectionSource source;
    source.data = data;
    source.size = data != nullptr ? size : 0;
    LoadStatus status = LoadStatus::kUnreadable;
    try {
        status = ParseSections(source, depth, minimumFrameCount);
    } catch (const std::bad_alloc&) {
        status = Fail("not enough memory");
    }
    // Newer replays name the players again after the map data: names are
    // made unique only once all of them are known.
    MakePlayerNamesUnique();
    return status;
}

LoadStatus BWrepFile::Fail(const char* reason)
{
    loadError = reason;
    return LoadStatus::kUnreadable;
}

LoadStatus BWrepFile::ParseSections(SectionSource& source, Depth depth, uint32_t minimumFrameCount)
{
    const uint32_t magic = ReadValueSection(source, ChunkCodecs::kDcl);
    if (magic == kExtendedReplayMagic) {
        format = ReplayFormat::k121;
        // Where the extension sections start. Nothing in them is used, and
        // they follow everything that is read here.
        uint32_t extensionOffset = 0;
        if (!ReadU32(source, extensionOffset))
            return Fail("damaged header");
    } else if (magic != kReplayMagic) {
        return Fail("not a replay this reader can load");
    } else if (HoldsZlibChunks(source)) {
        format = ReplayFormat::k118;
    }
    const bool legacy = format == ReplayFormat::kLegacy;
    const ChunkCodecs codecs = legacy ? ChunkCodecs::kDcl : ChunkCodecs::kDclOrZlib;

    uint32_t headerPlaced = 0;
    const int headerResult = ReadSection(source, header.raw, kHeaderSize, kHeaderSize, &headerPlaced, codecs);
    // Where the section placed nothing (a short chunk leaves compressed input
    // behind) the header reads as zero: empty slots rather than stray bytes.
    std::fill(header.raw + headerPlaced, header.raw + kHeaderSize, uint8_t{0});
    DecodeHeader();
    if (headerResult != kSectionRead)
        return Fail("damaged header");
    if (depth != Depth::kEverything && header.frameCount < minimumFrameCount)
        return LoadStatus::kTooShort;

    if (!ReadSizedSection(source, codecs, kMaxActionDataSize, actions.data))
        return Fail("too large to be a replay");
    if (depth == Depth::kCheckData)
        actions.dataSize = static_cast<uint32_t>(actions.data.size());
    else if (!DecodeActions(actions, ActionCodesOf(format)))
        return Fail(ActionDataFault(actions.count));

    if (depth == Depth::kEverything) {
        // Nothing reads the map's content: beyond the limit it is left cut,
        // as a damaged map section is.
        ReadSizedSection(source, codecs, kMaxMapDataSize, map.data);
        IndexMap();
    } else if (!legacy) {
        // Only the names section after it is wanted.
        SkipSection(source, ReadValueSection(source, codecs), kMaxMapDataSize);
    }

    if (!legacy) {
        uint8_t names[kPlayerNamesSize] = {};
        uint32_t namesPlaced = 0;
        ReadSection(source, names, kPlayerNamesSize, kPlayerNamesSize, &namesPlaced, codecs);
        TakePlayerNames(names, namesPlaced);
    }
    return LoadStatus::kLoaded;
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

void BWrepFile::IndexMap()
{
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
