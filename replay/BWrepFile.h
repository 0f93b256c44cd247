// One replay file: its header with the 12 player slots, its decoded actions and
// its map data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ActionList.h"
#include "SectionReader.h"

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

// How a load ended.
enum class LoadStatus : uint8_t {
    kLoaded,
    kTooShort,  // the header's frame count is below the minimum; nothing after the header was read
    kUnreadable,
};

// Limits no real replay meets. Larger files are not read. A frame's commands
// are written as a block of at most 255 bytes after a 5-byte block header; even
// with a block for each of the 12 slots in every frame, a game of F frames
// holds no more than (F + 1) * kMostActionBytesPerFrame bytes of action data,
// and at most half as many actions: action data past that fails the load, and
// the reason names the limit. Map data past its limit is cut (nothing reads it).
constexpr size_t kMaxReplayFileSize = size_t{256} << 20;
constexpr uint32_t kMostActionBytesPerFrame = 12 * (5 + 255);
constexpr uint32_t kMaxMapDataSize = uint32_t{32} << 20;

// The most action data a game of frameCount frames can hold (see above).
uint32_t MostActionData(uint32_t frameCount);

// Told of what a load left out of a file it still took: cut action data, a
// cut map, cut player names. One call for each, with a short phrase.
class LoadNotes {
public:
    virtual void Note(const std::string& what) = 0;

protected:
    ~LoadNotes() = default;
};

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
    // path is opened only when it names a regular file, and read only as far
    // as its sections are decoded.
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

    // Why the last load failed, as a short lower-case phrase with the
    // system's reason where it gave one ("cannot be opened: Permission
    // denied"); empty after a load that succeeded (kLoaded or kTooShort).
    const std::string& LoadError() const { return loadError; }
    // Where later loads tell what they left out; none when null.
    void SetNotes(LoadNotes* sink) { notes = sink; }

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
    LoadStatus Parse(SectionSource source, Depth depth, uint32_t minimumFrameCount);
    LoadStatus ParseSections(SectionSource& source, Depth depth, uint32_t minimumFrameCount);
    LoadStatus Fail(const std::string& reason);
    void Note(const std::string& what);
    // Reads a size section and the data section it announces into data, up
    // to limit; false when chunks past limit were refused for want of room.
    bool ReadSizedSection(
        SectionSource& source, ChunkCodecs codecs, uint32_t limit, std::vector<uint8_t>& data, const char* what);
    void NoteCutActionTail();
    void DecodeHeader();
    // Replaces the slot names that the section's first `placed` bytes name.
    void TakePlayerNames(const uint8_t* names, uint32_t placed);
    void IndexMap();

    FileWindow window;  // the file being read; its room is kept
    FileBytes streamBytes;  // a stream read whole; its room is kept
    std::string loadError;
    LoadNotes* notes = nullptr;
};
