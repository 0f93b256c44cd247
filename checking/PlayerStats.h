// One player's record over a check run.
#pragma once

#include <string>
#include <vector>

struct PlayerStats {
    std::string name;  // as first seen in the run
    std::vector<std::string> suspiciousReplays;  // in the order of checking; a path checked twice stands twice
    int gameCount = 0;  // replays in which the player built or morphed

    int SuspiciousCount() const { return static_cast<int>(suspiciousReplays.size()); }
};
