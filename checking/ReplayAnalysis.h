// The analysis of one loaded replay: follows every player's selection and
// hotkey groups, learns unit owners from commands, and finds the active players
// who never selected another player's unit on its own. Its tables are flat and
// keep their room from one replay to the next; each worker thread owns one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ActionFacts.h"
#include "BWrepFile.h"
#include "GameFacts.h"

// How one active player came out of a replay.
struct PlayerVerdict {
    int slot = 0;  // the header slot, 0 to 11
    bool suspicious = true;
    // When cleared: the frame of the clearing select (the first lone select of
    // a unit another player owns at the end of the game), that owner's player
    // id and the name of the first slot with that id (empty when none has it).
    uint32_t clearedAtFrame = 0;
    int clearedById = -1;
    std::string clearedBy;
};

// What one replay contributes to the run's player records.
struct ReplayOutcome {
    // Names of the slots in use whose player built or morphed, in slot order:
    // each counts one game.
    std::vector<std::string> activeNames;
    // One per entry of activeNames, in the same order.
    std::vector<PlayerVerdict> verdicts;
    // The replay is recorded as suspicious for each of these, in order (a name
    // may stand twice, and may belong to no record).
    std::vector<std::string> suspiciousNames;
    // Why the replay was not checked: the loader's reason, "too short" or
    // "outside the dates".
    std::string skipReason;
    // The game's facts, when the check was asked for them and the replay loaded.
    bool hasFacts = false;
    ReplayFormat format = ReplayFormat::kLegacy;
    GameFacts facts;

    void Clear()
    {
        hasFacts = false;
        activeNames.clear();
        verdicts.clear();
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

// A unit id as the action data stores it: 16 bits, little-endian.
constexpr uint32_t kUnitIdSize = 2;

inline uint16_t UnitIdAt(const uint8_t* ids, uint32_t index)
{
    const uint8_t* const id = ids + kUnitIdSize * index;
    return static_cast<uint16_t>(id[0] | id[1] << 8);
}

// Unit ids of a selection or a hotkey group, in order; duplicates allowed. A
// selection shows at most kSelectionIdsShown ids and a group holds no more than
// the game lets it, so the ids live in place, stored as the action data
// stores them: the analysis points at either alike.
class UnitIds {
public:
    static constexpr uint32_t kCapacity = kSelectionIdsShown;

    uint32_t size() const { return count; }
    uint16_t operator[](uint32_t index) const { return UnitIdAt(bytes.data(), index); }
    uint16_t front() const { return (*this)[0]; }
    const uint8_t* Bytes() const { return bytes.data(); }

    void clear() { count = 0; }
    // Callers keep the size within kCapacity.
    void push_back(uint16_t unit)
    {
        bytes[kUnitIdSize * count] = static_cast<uint8_t>(unit);
        bytes[kUnitIdSize * count + 1] = static_cast<uint8_t>(unit >> 8);
        ++count;
    }
    // The first size ids (at most kCapacity) stored at ids.
    void Assign(const uint8_t* ids, uint32_t size);
    // Removes the first id equal to unit, if any.
    void EraseFirst(uint16_t unit);

private:
    uint8_t count = 0;
    std::array<uint8_t, kUnitIdSize * kCapacity> bytes{};
};

// The units a selection action's text lists, read from its parameter bytes:
// the first ids up to the count byte (at most kSelectionIdsShown), or the
// single id 0 when the count is 0.
void ReadSelection(const ActionList& list, const ActionRecord& record, UnitIds& units);

struct HotkeyReading {
    uint8_t kind = 0;
    uint32_t group = 10;  // as the text shows it: 10 for key 0
    bool hasKey = false;  // the key byte is there
};
HotkeyReading ReadHotkey(const ActionList& list, const ActionRecord& record);

class ReplayAnalysis {
public:
    ReplayAnalysis();

    // Runs both passes over the replay's action data (the first pass as the
    // data is decoded, whether or not the replay holds records) and leaves the
    // tables empty again. False, with the loader's reason in the outcome, when
    // the actions do not decode.
    bool Analyse(const BWrepFile& replay, ReplayOutcome& outcome);

private:
    static constexpr size_t kPlayers = 256;  // every value of an action's player byte
    static constexpr uint32_t kFlatGroups = 16;  // groups 1 to 10 (and up to 15) per player
    static constexpr size_t kUnits = 65536;  // every 16-bit unit id

    struct LoneSelect {
        uint32_t frame;
        uint8_t player;
        uint16_t unit;
    };
    struct Candidate {
        int32_t playerId;
        uint32_t verdict;  // index into the outcome's verdicts
    };

    // What pass 1 follows of one player byte, in 16 bytes. The selection is
    // not copied: its ids are read where they lie, in the action data of a
    // select, in one of the player's groups after a recall, or in the
    // player's own copy once it was changed in place. None of these changes
    // under it: a group changes only by the player's own "Assign" or "Add"
    // from the current selection, which leaves a group that is the selection
    // as it was.
    struct PlayerState {
        const uint8_t* selection;
        uint8_t count;
        bool hasSelection;
        bool built;  // built or morphed: an active player
        // Every unit of the selection is still the player's: the player's last
        // marking stands, and a new command would mark nothing new.
        bool marksHold;
        uint16_t groupsSet;  // bit g: group g below kFlatGroups holds this replay's ids
    };
    static_assert(sizeof(PlayerState) == 16);

    // Pass 1 and its steps.
    WalkEnd FollowActions(const uint8_t* data, uint32_t size, ActionCodes codes);
    PlayerState& ChangeSelection(uint8_t player);
    void Select(uint8_t player, const ActionView& action);
    void ShiftDeselect(uint8_t player, const uint8_t* params, uint32_t length);
    void FollowHotkey(uint8_t player, const uint8_t* params, uint32_t length);
    // The group, or nullptr when it holds nothing of this replay.
    const UnitIds* FindGroup(uint8_t player, uint32_t group);
    UnitIds& GroupToWrite(uint8_t player, uint32_t group);
    void MarkSelection(uint8_t player);
    // Step by step after pass 1.
    void FindActivePlayers(const ReplayHeader& header, ReplayOutcome& outcome);
    void ClearByLoneSelects(const ReplayHeader& header, ReplayOutcome& outcome);
    void NameSuspicious(const ReplayHeader& header, ReplayOutcome& outcome);
    static const std::string& SlotName(const ReplayHeader& header, int32_t playerId);
    void Reset();

    bool Built(int64_t player) const;
    // The owner of a unit when it was marked in this replay, else -1.
    int Owner(uint16_t unit) const
    {
        const uint32_t entry = owners[unit];
        return entry >> 8 == stamp ? static_cast<int>(entry & 0xFF) : -1;
    }

    // All zero at the start of a replay: no selection, nothing built, no group.
    std::array<PlayerState, kPlayers> players{};
    // Each action code's role, a copy in reach of the analysis's own pointer.
    std::array<ActionRole, 256> roles{};
    // A player's selection once it was changed in place, or read from
    // parameters that last only as long as their action (a narrowed one).
    std::vector<UnitIds> ownSelections;
    std::vector<UnitIds> flatGroups;  // player * kFlatGroups + group; stale unless in groupsSet
    // player << 8 | group, for the larger numbers only damaged data has.
    std::unordered_map<uint32_t, UnitIds> otherGroups;
    // Per unit: the replay's stamp above the owner's player byte; entries of
    // earlier replays go stale with the stamp, without being cleared.
    std::vector<uint32_t> owners;
    uint32_t stamp = 0;  // below 2^24
    std::vector<LoneSelect> loneSelects;
    std::vector<Candidate> candidates;
};
