// The facts of a game that its header gives beyond what the check reads: when
// it was played, its title and map, its length and who sat in which slot.
// Read from the header's bytes as loaded; the load itself is not touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BWrepFile.h"

// Where the header keeps the facts (little-endian).
constexpr uint32_t kHeaderStartTime = 0x08;  // u32, Unix seconds (UTC)
constexpr uint32_t kHeaderTitle = 0x18;  // 24 bytes, up to the first NUL
constexpr uint32_t kHeaderTitleSize = 24;
constexpr uint32_t kHeaderMapName = 0x61;  // 32 bytes, up to the first NUL
constexpr uint32_t kHeaderMapNameSize = 32;
constexpr uint32_t kSlotRace = 9;  // u8
constexpr uint32_t kSlotTeam = 10;  // u8

// Slot types and races as the header stores them.
constexpr uint8_t kSlotTypeComputer = 1;
constexpr uint8_t kRaceZerg = 0;
constexpr uint8_t kRaceTerran = 1;
constexpr uint8_t kRaceProtoss = 2;

struct SlotFacts {
    int slot = 0;  // 0 to 11
    int32_t playerId = 0;
    uint8_t type = 0;
    uint8_t race = 0;
    uint8_t team = 0;
    bool computer = false;
    std::string name;  // bytes, as the analysis names the slot
};

struct GameFacts {
    uint32_t startTime = 0;  // Unix seconds, UTC
    std::string title;  // bytes as stored, colour codes and all
    std::string map;
    uint32_t frames = 0;
    std::vector<SlotFacts> players;  // the slots whose type is not 0, in slot order
};

// The header's start time alone.
uint32_t GameStartTime(const ReplayHeader& header);
// Fills facts from a loaded header; facts keeps its room from game to game.
void ReadGameFacts(const ReplayHeader& header, GameFacts& facts);
GameFacts ReadGameFacts(const ReplayHeader& header);

// Text of a title or map name as shown: the colour-code bytes (below 0x20)
// left out, then decoded as player names are (DisplayName).
std::string ShownText(std::string_view bytes);

// The game's clock at its fastest speed (42 ms a frame): "m:ss" below an hour,
// "h:mm:ss" from an hour on.
std::string GameTime(uint32_t frames);
// The time as ISO 8601 UTC: "2003-10-13T17:44:11Z".
std::string IsoTime(int64_t unixSeconds);
// "2003-10-13", the day of IsoTime.
std::string IsoDate(int64_t unixSeconds);
// An ISO date "YYYY-MM-DD" (a real day of the Gregorian calendar) as the
// Unix time of its first second, UTC; false for any other text.
bool ParseIsoDate(std::string_view text, int64_t& dayStart);
// "zerg", "terran", "protoss", or the number as text for any other race.
std::string RaceName(uint8_t race);
