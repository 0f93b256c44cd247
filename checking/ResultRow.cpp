/*
 * Grades players by their number of suspicious replays and turns their records into display rows.
 * MakeResultRows drops the records ShowsRow refuses, grades the others with LevelOf and copies
 * their data, so the rows don't depend on the records afterwards. A level's name and colour come
 * from one table.
 */
#include "ResultRow.h"

#include <cstdio>

namespace {

// The table's order must follow the Level enum: LevelName and LevelColor index it by level, and
// ParseLevel casts the index it finds back to a Level.
struct LevelLook {
    const char* name;
    uint32_t color;
};

// Indexed by Level.
constexpr LevelLook kLevels[] = {
    {"green", 0x00FF00},
    {"yellow", 0x00FFFF},
    {"red", 0x0000FF},
};

}  // namespace

// Both limits belong to the milder level. With limits of 2 and 5, a count of 2 is green, 3 to 5
// yellow and 6 red.
Level LevelOf(int suspicious, const DetectionSettings& settings)
{
    if (suspicious <= settings.LowSuspicious())
        return Level::kGreen;
    return suspicious > settings.MedSuspicious() ? Level::kRed : Level::kYellow;
}

const char* LevelName(Level level)
{
    return kLevels[static_cast<size_t>(level)].name;
}

bool ParseLevel(std::string_view name, Level& level)
{
    for (size_t i = 0; i < std::size(kLevels); ++i) {
        if (name == kLevels[i].name) {
            level = static_cast<Level>(i);
            return true;
        }
    }
    return false;
}

uint32_t LevelColor(Level level)
{
    return kLevels[static_cast<size_t>(level)].color;
}

std::string CountsText(int suspicious, int games)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d from %d replays", suspicious, games);
    return text;
}

bool ShowsRow(const PlayerStats& record, bool onlySuspicious)
{
    return !onlySuspicious || record.SuspiciousCount() != 0;
}

std::vector<ResultRow> MakeResultRows(
    const std::vector<PlayerStats>& records, bool onlySuspicious, const DetectionSettings& settings)
{
    std::vector<ResultRow> rows;
    for (const PlayerStats& record : records) {
        if (!ShowsRow(record, onlySuspicious))
            continue;
        ResultRow row;
        row.name = record.name;
        row.suspicious = record.SuspiciousCount();
        row.games = record.gameCount;
        row.level = LevelOf(row.suspicious, settings);
        row.suspiciousReplays = record.suspiciousReplays;
        row.gameList = record.games;
        row.joinedNames = record.joinedNames;
        rows.push_back(std::move(row));
    }
    return rows;
}
