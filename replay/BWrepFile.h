// One replay file: its header with the 12 player slots, its decoded actions and
// its map data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ActionList.h"

constexpr uint32_t kReplayMagic = 0x53526572;  // "reRS"
constexpr uint32_t kHeaderSize = 633;
constexpr int kSlotCount = 12;

// Results of ReadSection.
constexpr int kSectionRead = 0;
constexpr int kSectionFailed = 4;

// Reads one stored section of decoded size `size` from the stream's current
// position into dest, which has room for `capacity` bytes (bytes that would land
// beyond it make the section fail). Returns kSectionRead or kSectionFailed. When
// placed is given it receives the number of decoded bytes written to dest.
int ReadSection(std::FILE* stream, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed = nullptr);

struct PlayerSlot {
    int32_t playerId = 0;   // the player byte of this player's actions
    uint8_t type = 0;       // 0: empty slot
    std::string name;       // bytes up to the NUL of the 25-byte field
};

struct ReplayHeader {
    uint8_t raw[kHeaderSize] = {};  // the header as read; the fields below are decoded from it
    uint32_t frameCount = 0;
    uint16_t mapWidth = 0;
    uint16_t mapHeight = 0;
    PlayerSlot slots[kSlotCount];
};

struct MapChunk {
    char tag[5] = {};
    uint32_t length = 0;
    uint32_t data = 0;  // offset of the chunk's bytes in MapSection::data
};

struct MapSection {
    static constexpr int kMaxChunks = 36;
    std::vector<uint8_t> data;
    uint32_t size = 0;
    MapChunk chunks[kMaxChunks];
    int chunkCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

class BWrepFile {
public:
    BWrepFile() = default;
    BWrepFile(const BWrepFile&) = delete;
    BWrepFile& operator=(const BWrepFile&) = delete;
    virtual ~BWrepFile();

    // True when magic, header, action data and map data were all taken.
    bool Load(const char* path);
    // The same from an open stream's current position; the stream is not closed.
    bool Load(std::FILE* stream);

    int PlayerCount() const;
    void MakePlayerNamesUnique();

    std::FILE* file = nullptr;  // open only while Load(path) runs
    ReplayHeader header;
    ActionList actions;
    MapSection map;
};
