// The analysis of one loaded replay: follows every player's selection and
// hotkey groups, learns unit owners from commands, and finds the active players
// who never selected another player's unit on its own. Holds only per-replay
// working state, so each worker thread can own one.
#pragma once

#include <array>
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
    // Why the replay was not checked: the loader's reason or "too short".
    std::string skipReason;

    void Clear()
    {
        activeNames.clear();
        suspiciousNames.clear();
        skipReason.clear();
    }
};

// How the analysis treats an action, decided by its name.
enum class ActionRole : uint8_t {
    kIgnored,
    kSelect,
    kShiftSelect,
    kShiftDeselect,
    kHotkey,
    kBuildCommand,  // "Build", "Morph": counts the player as active, marks the selection
    kOwnershipCommand,  // "Train", "Move", ...: marks the selection as the player's
};

ActionRole RoleOfAction(std::string_view name);

// The units a selection action's text lists, as ParseUnitList makes of
// ActionText, read straight from its parameter bytes. False, with units left
// alone, when the record is not formatted as a selection.
bool ReadSelection(const ActionRecord& record, UnitList& units);
// A hotkey action's kind byte and the group number its text shows (10 for
// group 0), read straight from its parameter bytes; false when the record is
// not formatted as a hotkey.
bool ReadHotkey(const ActionRecord& record, uint8_t& kind, int& group);

class ReplayAnalysis {
public:
    // Runs both passes over the replay and leaves the maps empty again.
    void Analyse(const BWrepFile& replay, ReplayOutcome& outcome);
    // Counts "Build" and "Morph" and marks the units of the player's tracked
    // selection as the player's when the name is an ownership command. The text
    // plays no part.
    void RecordCommand(int player, std::string_view name, std::string_view text);
    void Clear();

    std::unordered_map<int, UnitList> selections;  // player id -> tracked selection
    std::unordered_map<std::string, UnitList> hotkeyGroups;  // "<player> <group>" -> units
    std::unordered_map<int, int> unitOwner;  // unit id -> player id
    std::unordered_map<int, int> buildCounts;  // player id -> "Build" and "Morph" commands

private:
    struct LoneSelect {
        int player;
        int unit;
    };

    // Per player during one Analyse; the maps are public, so nothing here
    // outlives the pass.
    struct PlayerCache {
        UnitList* selection = nullptr;  // the entry in selections, once known
        uint32_t markedAt = 0;  // markCount after the player's last marking; 0 after a change
    };

    // The player's selection, created when missing, for a change.
    UnitList& TrackedSelection(int player);
    UnitList* FindSelection(int player);
    // The group "<player> <group>" of hotkeyGroups, created when missing.
    UnitList& HotkeyGroup(int player, int group);
    void FollowHotkey(const ActionRecord& record, int player);
    // The same for a hotkey action whose text is read as text.
    void FollowHotkeyText(const ActionRecord& record, int player);
    void MarkTrackedSelection(int player);
    void MarkSelection(int player);
    int BuildCount(int player) const;

    // "Select" actions of a single unit (or none), in stream order: the only
    // actions the clearing pass looks at.
    std::vector<LoneSelect> loneSelects;
    std::vector<int> candidates;
    std::string groupKey;
    std::array<PlayerCache, 256> passCache{};
    uint32_t markCount = 0;
    std::unordered_map<uint32_t, UnitList*> groupCache;  // player << 8 | group -> entry in hotkeyGroups
    UnitList scratchUnits;
};
