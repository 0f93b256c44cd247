// One replay file: its header with the 12 player slots, its decoded actions and
// its map data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ActionList.h"
#include "ReplayFile.h"

constexpr uint32_t kReplayMagic = 0x53526572;  // "reRS": legacy replays and those of 1.18 to 1.20
constexpr uint32_t kExtendedReplayMagic = 0x53526573;  // "seRS": 1.21 and later
constexpr uint32_t kHeaderSize = 633;
constexpr int kSlotCount = 12;

// The player names of 1.18 and later: a section after the map data of 12
// entries in slot order, each UTF-8 up to a NUL.
constexpr uint32_t kPlayerNameSize = 96;
constexpr uint32_t kPlayerNamesSize = 12 * kPlayerNameSize;

enum class ReplayFormat : uint8_t {
    kLegacy,  // "reRS", DCL chunks
    k118,  // "reRS", zlib chunks, the player names after the map data
    k121,  // "seRS" and the file offset of the extension sections, which follow the names
};

// "legacy", "1.18" or "1.21".
const char* ReplayFormatName(ReplayFormat format);

// Where the header keeps what this reader interprets; every other byte stays as read.
constexpr uint32_t kHeaderFrameCount = 1;  // u32, game length in frames
constexpr uint32_t kHeaderMapWidth = 0x34;  // u16
constexpr uint32_t kHeaderMapHeight = 0x36;  // u16
constexpr uint32_t kHeaderSlots = 0xA1;  // 12 slots of kSlotSize bytes
constexpr uint32_t kSlotSize = 36;
constexpr uint32_t kSlotPlayerId = 4;  // i32
constexpr uint32_t kSlotType = 8;  // u8, 0: empty
constexpr uint32_t kSlotName = 11;  // 25 bytes, NUL-terminated
constexpr uint32_t kSlotNameSize = 25;

// Decoded bytes of one stored chunk.
constexpr uint32_t kChunkSize = 8192;

// Results of ReadSection.
constexpr int kSectionRead = 0;
constexpr int kSectionFailed = 4;

// How the chunks of a section may be compressed. A chunk whose stored length is
// its decoded length is always taken as it is (whatever its first bytes are).
// Otherwise it is DCL, or with kDclOrZlib a zlib stream when its first two
// bytes form a zlib header (a DCL chunk starts with 0 or 1, which never does).
enum class ChunkCodecs : uint8_t {
    kDcl,
    kDclOrZlib
};

// Bytes held in memory and a read position in them. A read that wants more
// than is left takes what is left.
struct SectionSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    size_t Remaining() const { return size - position; }
    bool AtEnd() const { return position == size; }
};

// Reads one stored section of decoded size `size` from the source's position
// into dest, which has room for `capacity` bytes. Returns kSectionRead or
// kSectionFailed. When placed is given it receives the number of decoded bytes
// written to dest, counted from dest[0] without gaps.
//
// A chunk cut short by the end of the source ends the section: it counts as
// read when it was the last chunk (compressed bytes are decoded as far as they
// came). A chunk that would need more room than capacity while the source still
// has bytes fails the section. Callers pass a capacity below size only when the
// source cannot hold enough chunks to fill size. A zlib chunk that would
// inflate to more than 8192 bytes, or is damaged, fails the section; one cut
// short gives what it holds, as a cut DCL chunk does.
int ReadSection(SectionSource& source, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed = nullptr,
    ChunkCodecs codecs = ChunkCodecs::kDcl);

// How a load ended.
enum class LoadStatus : uint8_t {
    kLoaded,
    kTooShort,  // the header's frame count is below the minimum; nothing after the header was read
    kUnreadable,
};

// Limits that keep one replay's memory bounded whatever its sizes announce
// and its chunks decode to; real replays stay far below them. Larger files
// are not read; action data or records beyond theirs fail the load; map data
// beyond its limit is cut (nothing reads it).
constexpr size_t kMaxReplayFileSize = size_t{256} << 20;
constexpr uint32_t kMaxActionDataSize = uint32_t{4} << 20;
constexpr uint32_t kMaxMapDataSize = uint32_t{32} << 20;

struct PlayerSlot {
    int32_t playerId = 0;  // the player byte of this player's actions; computers carry -1
    uint8_t type = 0;  // 0: empty slot
    // Bytes up to the NUL of the 25-byte field (all 25 when it has none), or in
    // replays of 1.18 and later the entry of the player-names section when it
    // is not empty. Shown through DisplayName.
    std::string name;
};

struct ReplayHeader {
    uint8_t raw[kHeaderSize] = {};  // the header as read; the fields below are decoded from it
    uint32_t frameCount = 0;
    uint16_t mapWidth = 0;
    uint16_t mapHeight = 0;
    PlayerSlot slots[kSlotCount];
};

struct MapChunk {
    char tag[5] = {};  // four tag characters and a NUL
    uint32_t length = 0;
    uint32_t data = 0;  // offset of the chunk's bytes in MapSection::data
};

// The map data as read, with an index of its chunks. Every indexed chunk lies
// wholly inside data.
struct MapSection {
    static constexpr int kMaxChunks = 36;
    std::vector<uint8_t> data;
    uint32_t size = 0;
    MapChunk chunks[kMaxChunks];
    int chunkCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// The action codes a replay of this format is written with.
ActionCodes ActionCodesOf(ReplayFormat format);

class BWrepFile {
public:
    BWrepFile() = default;
    BWrepFile(const BWrepFile&) = delete;
    BWrepFile& operator=(const BWrepFile&) = delete;
    virtual ~BWrepFile() = default;

    // True when magic, header, action data and map data were all taken. Only a
    // wrong magic, a failed header read, a failed allocation or a failed action
    // decoding make it false; a missing action or map section leaves them empty,
    // a missing or unreadable player-names section leaves the header's names.
    // Reads legacy replays and those of 1.18 and later (see ReplayFormat). A
    // path is opened without blocking and read only when it is a regular file.
    bool Load(const char* path);
    bool Load(const std::string& path);
    // The same from bytes in memory.
    bool Load(const uint8_t* data, size_t size);
    // The same from a stream, read from its position to its end; the stream is
    // not closed.
    bool Load(std::FILE* stream);

    // What a check reads: the header, the actions and (1.18 and later) the
    // player-names section; the map is stepped over by its chunks' stored
    // lengths and left empty. A header frame count below minimumFrameCount
    // gives kTooShort before any action is decoded. The buffers are kept from
    // one call to the next, so one object per worker reads every replay
    // without fresh memory.
    LoadStatus LoadForCheck(const std::string& path, uint32_t minimumFrameCount);
    LoadStatus LoadForCheck(const uint8_t* data, size_t size, uint32_t minimumFrameCount);
    // The same, but the actions are left as read, for a caller that walks
    // them itself (WalkActions with ActionCodesOf(format)): actions.data holds
    // the action data, actions.dataSize its size, and there is no record.
    // Whether they decode is then the caller's to find.
    LoadStatus LoadActionData(const std::string& path, uint32_t minimumFrameCount);
    LoadStatus LoadActionData(const uint8_t* data, size_t size, uint32_t minimumFrameCount);

    // Why the last load failed, as a short lower-case phrase; empty after a
    // load that succeeded (kLoaded or kTooShort).
    const std::string& LoadError() const { return loadError; }

    // Slots whose type is not 0.
    int PlayerCount() const;
    // Makes equal non-empty names differ by appending ".2" to one of each pair
    // (slot order decides which), until no two are equal. Called by Load, after
    // the player-names section. Names may grow past 24 characters; the renaming
    // always ends.
    void MakePlayerNamesUnique();

    ReplayFormat format = ReplayFormat::kLegacy;
    ReplayHeader header;
    ActionList actions;
    MapSection map;

private:
    enum class Depth : uint8_t {
        kEverything,
        kCheck,  // the map stepped over, the frame count tested before the actions
        kCheckData,  // the same, the actions not decoded
    };

    LoadStatus LoadPath(const std::string& path, Depth depth, uint32_t minimumFrameCount);
    LoadStatus Parse(const uint8_t* data, size_t size, Depth depth, uint32_t minimumFrameCount);
    LoadStatus ParseSections(SectionSource& source, Depth depth, uint32_t minimumFrameCount);
    LoadStatus Fail(const char* reason);
    void DecodeHeader();
    // Replaces the slot names that the section's first `placed` bytes name.
    void TakePlayerNames(const uint8_t* names, uint32_t placed);
    void IndexMap();

    FileBytes fileBytes;  // the whole file as read; its room is kept
    std::string loadError;
};
