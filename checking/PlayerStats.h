// One player's record over a check run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One game a player was active in: the run's replay and the header slot.
struct PlayerGame {
    uint32_t replay = 0;  // index into the run's replay details
    int slot = 0;
};

struct PlayerStats {
    std::string name;  // as first seen in the run
    std::vector<std::string> suspiciousReplays;  // in the order of checking; a path checked twice stands twice
    int gameCount = 0;  // replays in which the player built or morphed
    // Every game counted, in order of checking, when the run keeps details.
    std::vector<PlayerGame> games;
    // The names whose records this one joins, as first seen, when it stands for
    // one person under several names; empty otherwise.
    std::vector<std::string> joinedNames;

    int SuspiciousCount() const { return static_cast<int>(suspiciousReplays.size()); }
};
