// A player's games as people read them: when, where, how long, against whom,
// and how the player came out, from the details a run keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CheckResults.h"
#include "PlayerStats.h"

struct PlayerGameRow {
    int64_t start = 0;  // Unix seconds, UTC
    std::string date;  // "2003-10-13 17:44", UTC
    std::string map;  // shown text
    uint32_t frames = 0;
    std::string length;  // the game's clock: "m:ss" or "h:mm:ss"
    std::string opponents;  // the other players' shown names, in slot order, joined by ", "
    bool suspicious = false;
    // "suspicious", or "cleared at 4:31 by selecting Eve's unit"
    std::string result;
    std::string path;
};

// One row per game, in the order given (the order the games were counted).
std::vector<PlayerGameRow> PlayerGameRows(
    const std::vector<PlayerGame>& games, const std::vector<ReplayDetails>& replays);

// "suspicious", or how the player was cleared, with the time on the game's clock.
std::string VerdictText(const PlayerVerdict& verdict);
