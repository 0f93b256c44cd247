// The analysis of one loaded replay: follows every player's selection and
// hotkey groups, learns unit owners from commands, and finds the active players
// who never selected another player's unit on its own. Holds only per-replay
// working state, so each worker thread can own one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BWrepFile.h"
#include "UnitList.h"

// What one replay contributes to the run's player records.
struct ReplayOutcome {
    // Names of the slots in use whose player built or morphed, in slot order:
    // each counts one game.
    std::vector<std::string> activeNames;
    // The replay is recorded as suspicious for each of these, in order (a name
    // may stand twice, and may belong to no record).
    std::vector<std::string> suspiciousNames;

    void Clear()
    {
        activeNames.clear();
        suspiciousNames.clear();
    }
};

// How the analysis treats an action, decided by its name.
enum class ActionRole : uint8_t {
    kIgnored,
    kSelect,
    kShiftSelect,
    kShiftDeselect,
    kHotkey,
    kBuildCommand,      // "Build", "Morph": counts the player as active, marks the selection
    kOwnershipCommand,  // "Train", "Move", ...: marks the selection as the player's
};

ActionRole RoleOfAction(std::string_view name);

// What became of one replay handed to the check.
enum class ReplayCheck : uint8_t {
    kChecked,
    kUnreadable,  // not a file, did not open or did not decode
    kTooShort,    // shorter than "MinimumGameTime"
};

// Loads a replay, refusing anything that is not a regular file (a named pipe
// would block).
bool LoadReplay(BWrepFile& replay, const std::string& path);
// Whether a game of frameCount frames lasts at least minimumMinutes whole minutes.
bool LongEnough(uint32_t frameCount, int minimumMinutes);

class ReplayAnalysis {
public:
    // Runs both passes over the replay and leaves the maps empty again.
    void Analyse(const BWrepFile& replay, ReplayOutcome& outcome);
    // Counts "Build" and "Morph" and marks the units of the player's tracked
    // selection as the player's when the name is an ownership command. The text
    // plays no part.
    void RecordCommand(int player, std::string_view name, std::string_view text);
    void Clear();

    std::unordered_map<int, UnitList> selections;       // player id -> tracked selection
    std::unordered_map<std::string, UnitList> hotkeyGroups;  // "<player> <group>" -> units
    std::unordered_map<int, int> unitOwner;             // unit id -> player id
    std::unordered_map<int, int> buildCounts;           // player id -> "Build" and "Morph" commands

private:
    struct LoneSelect {
        int player;
        int unit;
    };

    void FollowHotkey(const ActionRecord& record, int player);
    void MarkSelection(int player);
    int BuildCount(int player) const;

    // "Select" actions of a single unit (or none), in stream order: the only
    // actions the clearing pass looks at.
    std::vector<LoneSelect> loneSelects;
    std::vector<int> candidates;
    std::string groupKey;
};

// Loads, tests the length and analyses one replay with no shared state, so
// worker threads can check files side by side; outcome is filled only for
// kChecked. CheckResults::ApplyCheck records the result.
ReplayCheck CheckReplayFile(const std::string& path, int minimumGameTime, ReplayAnalysis& analysis,
                            ReplayOutcome& outcome);
