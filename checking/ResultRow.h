// One player's row of a check run's result, as the window lists it and the
// reports write it. Made in one place from the records and the settings; the
// colour, the level's name and its rank all come from the level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DetectionSettings.h"
#include "PlayerStats.h"

// How suspicious a player's games are, worst last.
enum class Level : uint8_t {
    kGreen,
    kYellow,
    kRed,
};

// At most LowSuspicious suspicious replays is green; more than MedSuspicious red.
Level LevelOf(int suspicious, const DetectionSettings& settings);
// "green", "yellow" or "red".
const char* LevelName(Level level);
// The level named so; false, with level unchanged, for any other text.
bool ParseLevel(std::string_view name, Level& level);
// The row's background, 0x00BBGGRR.
uint32_t LevelColor(Level level);
// The rows' text colour, the same at every level.
constexpr uint32_t kRowTextColor = 0x000000;

struct ResultRow {
    std::string name;  // the bytes of the name as first seen in the run
    int suspicious = 0;
    int games = 0;
    Level level = Level::kGreen;
    std::vector<std::string> suspiciousReplays;  // in the order of checking; a path checked twice stands twice
    // Every game counted, when the run kept details (see PlayerStats::games).
    std::vector<PlayerGame> gameList;
    // The other names of one person's row, as first seen (see JoinPeople);
    // empty for a row of one name.
    std::vector<std::string> joinedNames;
};

// "k from n replays".
std::string CountsText(int suspicious, int games);
inline std::string CountsText(const ResultRow& row)
{
    return CountsText(row.suspicious, row.games);
}

// Whether a record gets a row when only suspicious players are shown or not.
bool ShowsRow(const PlayerStats& record, bool onlySuspicious);
// One row per record shown, in record order.
std::vector<ResultRow> MakeResultRows(
    const std::vector<PlayerStats>& records, bool onlySuspicious, const DetectionSettings& settings);
