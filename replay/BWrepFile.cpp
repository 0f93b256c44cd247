#include "BWrepFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ByteReader.h"

namespace {

// A buffer that grew far beyond what replays need is given back before the
// next load, so a worker does not hold an odd file's memory for the rest of a run.
constexpr size_t kKeptRoom = size_t{32} << 20;

// "reRS" files of 1.18 and later: a zlib chunk in the header or the action data.
bool HoldsZlibChunks(SectionSource probe)
{
    if (HasZlibChunk(probe, kHeaderSize))
        return true;
    const uint32_t actionSize = ReadValueSection(probe, ChunkCodecs::kDclOrZlib);
    return HasZlibChunk(probe, actionSize);
}

std::string Megabytes(size_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

std::string TooLargeFile()
{
    return "too large to be a replay (over " + Megabytes(kMaxReplayFileSize) + ")";
}

}  // namespace

uint32_t MostActionData(uint32_t frameCount)
{
    const uint64_t most = (uint64_t{frameCount} + 1) * kMostActionBytesPerFrame;
    return static_cast<uint32_t>(std::min<uint64_t>(most, UINT32_MAX));
}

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

bool BWrepFile::Load(const char* path)
{
    if (path == nullptr) {
        Parse(SectionSource(), Depth::kEverything, 0);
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
    return Parse(SectionSource(data, size), Depth::kEverything, 0) == LoadStatus::kLoaded;
}

bool BWrepFile::Load(std::FILE* stream)
{
    streamBytes.Clear();
    bool tooLarge = false;
    while (stream != nullptr) {
        const size_t have = streamBytes.Size();
        const size_t want = std::max<size_t>(streamBytes.Capacity() - have, 65536);
        if (have + want > kMaxReplayFileSize + 1 || !streamBytes.Reserve(have + want)) {
            tooLarge = true;
            break;
        }
        const size_t got = std::fread(streamBytes.Room() + have, 1, want, stream);
        streamBytes.SetSize(have + got);
        if (got < want)
            break;
    }
    if (tooLarge || streamBytes.Size() > kMaxReplayFileSize) {
        streamBytes.Release();
        Parse(SectionSource(), Depth::kEverything, 0);
        loadError = TooLargeFile();
        return false;
    }
    const bool loaded =
        Parse(SectionSource(streamBytes.Data(), streamBytes.Size()), Depth::kEverything, 0) == LoadStatus::kLoaded;
    if (streamBytes.Capacity() > kKeptRoom)
        streamBytes.Release();
    return loaded;
}

LoadStatus BWrepFile::LoadForCheck(const std::string& path, uint32_t minimumFrameCount)
{
    return LoadPath(path, Depth::kCheck, minimumFrameCount);
}

LoadStatus BWrepFile::LoadForCheck(const uint8_t* data, size_t size, uint32_t minimumFrameCount)
{
    return Parse(SectionSource(data, size), Depth::kCheck, minimumFrameCount);
}

LoadStatus BWrepFile::LoadActionData(const std::string& path, uint32_t minimumFrameCount)
{
    return LoadPath(path, Depth::kCheckData, minimumFrameCount);
}

LoadStatus BWrepFile::LoadActionData(const uint8_t* data, size_t size, uint32_t minimumFrameCount)
{
    return Parse(SectionSource(data, size), Depth::kCheckData, minimumFrameCount);
}

LoadStatus BWrepFile::LoadPath(const std::string& path, Depth depth, uint32_t minimumFrameCount)
{
    const FileReadResult opened = window.file.Open(path, kMaxReplayFileSize);
    if (!opened.Ok()) {
        Parse(SectionSource(), depth, minimumFrameCount);
        loadError = opened.status == FileStatus::kTooLarge ? TooLargeFile() : opened.Describe();
        return LoadStatus::kUnreadable;
    }
    window.bytes.Clear();
    window.start = 0;
    window.error = FileReadResult();
    LoadStatus status = Parse(SectionSource(window), depth, minimumFrameCount);
    // A file that could not be read to its end is unreadable, for what it is.
    if (!window.error.Ok()) {
        status = Fail(window.error.Describe());
        actions.Reset();
    }
    window.file.Close();
    return status;
}

LoadStatus BWrepFile::Parse(SectionSource source, Depth depth, uint32_t minimumFrameCount)
{
    header = ReplayHeader{};
    if (actions.data.capacity() > kKeptRoom || actions.records.capacity() * sizeof(ActionRecord) > kKeptRoom)
        actions.Clear();
    else
        actions.Reset();
    if (map.data.capacity() > kKeptRoom)
        std::vector<uint8_t>().swap(map.data);
    map.data.clear();
    map.size = 0;
    map.chunkCount = 0;
    map.width = 0;
    map.height = 0;
    format = ReplayFormat::kLegacy;
    loadError.clear();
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

LoadStatus BWrepFile::Fail(const std::string& reason)
{
    loadError = reason;
    return LoadStatus::kUnreadable;
}

void BWrepFile::Note(const std::string& what)
{
    if (notes != nullptr)
        notes->Note(what);
}

bool BWrepFile::ReadSizedSection(
    SectionSource& source, ChunkCodecs codecs, uint32_t limit, std::vector<uint8_t>& data, const char* what)
{
    const uint32_t size = ReadValueSection(source, codecs);
    const uint32_t bound = DecodedBound(size, source.Remaining());
    bool outOfRoom = false;
    ReadSection(source, data, size, std::min(bound, limit), codecs, &outOfRoom);
    const bool refused = outOfRoom && limit < bound;
    if (data.size() < size && notes != nullptr) {
        Note(std::string(what) + " cut: " + std::to_string(data.size()) + " of " + std::to_string(size) +
            " bytes read" + (refused ? " (" + Megabytes(limit) + " at most)" : std::string()));
    }
    return !refused;
}

// The decoder drops a last block whose header or bytes run past the end of
// the data; it is worth a word to whoever listens.
void BWrepFile::NoteCutActionTail()
{
    ByteReader reader(actions.data.data(), actions.dataSize);
    while (reader.Remaining() >= 5) {
        reader.Skip(4);
        uint8_t length = 0;
        reader.ReadU8(length);
        if (!reader.Skip(length)) {
            reader.Seek(reader.Position() - 5);
            break;
        }
    }
    if (reader.Remaining() > 0)
        Note("action data: a cut block of " + std::to_string(reader.Remaining()) + " bytes at its end dropped");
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

    const uint32_t mostActionData = MostActionData(header.frameCount);
    if (!ReadSizedSection(source, codecs, mostActionData, actions.data, "action data")) {
        return Fail("too large to be a replay: action data past " + std::to_string(mostActionData) +
            " bytes, the most a game of " + std::to_string(header.frameCount) + " frames holds");
    }
    if (depth == Depth::kCheckData)
        actions.dataSize = static_cast<uint32_t>(actions.data.size());
    else if (!DecodeActions(actions, ActionCodesOf(format)))
        return Fail(ActionDataFault());
    if (notes != nullptr)
        NoteCutActionTail();

    if (depth == Depth::kEverything) {
        // Nothing reads the map's content: beyond the limit it is left cut,
        // as a damaged map section is.
        ReadSizedSection(source, codecs, kMaxMapDataSize, map.data, "map data");
        IndexMap();
    } else if (!legacy) {
        // Only the names section after it is wanted.
        SkipSection(source, ReadValueSection(source, codecs));
    }

    if (!legacy) {
        uint8_t names[kPlayerNamesSize] = {};
        uint32_t namesPlaced = 0;
        ReadSection(source, names, kPlayerNamesSize, kPlayerNamesSize, &namesPlaced, codecs);
        TakePlayerNames(names, namesPlaced);
        if (namesPlaced < kPlayerNamesSize) {
            Note("player names cut: " + std::to_string(namesPlaced / kPlayerNameSize) + " of " +
                std::to_string(kSlotCount) + " read");
        }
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
