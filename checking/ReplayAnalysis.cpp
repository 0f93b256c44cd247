#include "ReplayAnalysis.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ActionFacts.h"
#include "Vocabulary.h"

namespace {

// Roles by action code, taken from the vocabulary's names once.
const std::array<ActionRole, 256>& RolesByCode()
{
    static const std::array<ActionRole, 256> roles = [] {
        std::array<ActionRole, 256> table{};
        for (int code = 0; code < 256; ++code)
            table[code] = RoleOfAction(ActionName(static_cast<uint8_t>(code)));
        return table;
    }();
    return roles;
}

// The analysis of one action is part of the walk's loop: a call costs more
// than what most actions need.
#if defined(__GNUC__)
#define INLINED_VISIT __attribute__((always_inline))
#define INLINED_STEP __attribute__((always_inline)) inline
#else
#define INLINED_VISIT
#define INLINED_STEP inline
#endif

// A hotkey group holds at most this many units, as in the game.
constexpr uint32_t kGroupCapacity = 12;
static_assert(kGroupCapacity <= UnitIds::kCapacity);

// "Add": the selection's units the group does not hold yet, in order, while
// there is room.
void AddToGroup(UnitIds& group, const UnitIds& selection)
{
    for (uint16_t unit : selection) {
        if (group.size() >= kGroupCapacity)
            return;
        if (std::find(group.begin(), group.end(), unit) == group.end())
            group.push_back(unit);
    }
}

// The record's parameter bytes, or none when they do not lie inside the
// list's data (its text is empty then, and reads as no parameters).
inline uint32_t Params(const ActionList& list, const ActionRecord& record, const uint8_t*& params)
{
    params = nullptr;
    if (!list.HoldsParams(record))
        return 0;
    params = list.Params(record);
    return record.paramLength;
}

inline void ReadSelectionInline(const uint8_t* params, uint32_t length, UnitIds& units)
{
    // No unit reads as the text "(lost vision on selected unit)", whose number is 0.
    const uint32_t count = ParamByte(params, length, 0);
    if (count == 0) {
        units.Resize(1)[0] = 0;
        return;
    }
    const uint32_t shown = std::min(count, kSelectionIdsShown);
    uint16_t* const ids = units.Resize(shown);
    if (length >= 1 + 2 * shown) {
        // The ids are stored little-endian: on such a machine they are copied as they are.
        if constexpr (std::endian::native == std::endian::little) {
            for (uint32_t i = 0; i < shown; ++i)
                std::memcpy(ids + i, params + 1 + 2 * i, 2);
        } else {
            for (uint32_t i = 0; i < shown; ++i)
                ids[i] = static_cast<uint16_t>(params[1 + 2 * i] | params[2 + 2 * i] << 8);
        }
        return;
    }
    for (uint32_t i = 0; i < shown; ++i)
        ids[i] = ParamWord(params, length, 1 + 2 * i);
}

inline HotkeyReading ReadHotkeyInline(const uint8_t* params, uint32_t length)
{
    HotkeyReading reading;
    reading.kind = ParamByte(params, length, 0);
    reading.group = HotkeyGroupNumber(ParamByte(params, length, 1));
    reading.hasKey = length >= 2;
    return reading;
}

}  // namespace

void ReadSelection(const ActionList& list, const ActionRecord& record, UnitIds& units)
{
    const uint8_t* params = nullptr;
    const uint32_t length = Params(list, record, params);
    ReadSelectionInline(params, length, units);
}

HotkeyReading ReadHotkey(const ActionList& list, const ActionRecord& record)
{
    const uint8_t* params = nullptr;
    const uint32_t length = Params(list, record, params);
    return ReadHotkeyInline(params, length);
}

ActionRole RoleOfAction(std::string_view name)
{
    struct Named {
        std::string_view name;
        ActionRole role;
    };
    static constexpr Named kRoles[] = {
        {"Select", ActionRole::kSelect},
        {"Shift Select", ActionRole::kShiftSelect},
        {"Shift Deselect", ActionRole::kShiftDeselect},
        {"Hotkey", ActionRole::kHotkey},
        {"Build", ActionRole::kBuildCommand},
        {"Morph", ActionRole::kBuildCommand},
        {"Train", ActionRole::kOwnershipCommand},
        {"Upgrade", ActionRole::kOwnershipCommand},
        {"Research", ActionRole::kOwnershipCommand},
        {"Move", ActionRole::kOwnershipCommand},
        {"Siege", ActionRole::kOwnershipCommand},
        {"Unsiege", ActionRole::kOwnershipCommand},
        {"Stim", ActionRole::kOwnershipCommand},
        {"Unload", ActionRole::kOwnershipCommand},
    };
    for (const Named& named : kRoles) {
        if (named.name == name)
            return named.role;
    }
    return ActionRole::kIgnored;
}

ReplayAnalysis::ReplayAnalysis()
    : roles(RolesByCode()), flatGroups(kPlayers * kFlatGroups), groupUsed(kPlayers * kFlatGroups), owners(kUnits)
{
}

bool ReplayAnalysis::Analyse(const BWrepFile& replay, ReplayOutcome& outcome)
{
    outcome.Clear();
    // Owners of the last replay go stale all at once.
    if (++stamp == 1u << 24) {
        std::fill(owners.begin(), owners.end(), 0);
        stamp = 1;
    }
    const ActionList& actions = replay.actions;
    if (FollowActions(actions.data.data(), actions.dataSize, ActionCodesOf(replay.format)) != WalkEnd::kEnd) {
        // The load that decodes records would have failed here.
        outcome.skipReason = ActionDataFault();
        Reset();
        return false;
    }
    FindActivePlayers(replay.header, outcome);
    ClearByLoneSelects(replay.header, outcome);
    NameSuspicious(replay.header, outcome);
    Reset();
    return true;
}

// The steps most actions take, inline: a call costs more than their work.
inline UnitIds& ReplayAnalysis::ChangeSelection(uint8_t player)
{
    PlayerState& state = players[player];
    if (!state.hasSelection) {
        state.hasSelection = true;
        if (!state.built)
            playersSeen.push_back(player);
    }
    // Whatever the caller does with it, the player's marks must be made again.
    state.markedAt = 0;
    return state.selection;
}

inline void ReplayAnalysis::MarkSelection(uint8_t player)
{
    PlayerState& state = players[player];
    // Owners change only here: when nobody marked since this player's last
    // marking and the selection is as it was, every unit is still the player's.
    // (markCount is never 0 after a marking, so 0 stands for "changed".)
    if (!state.hasSelection || state.markedAt == markCount)
        return;
    const uint32_t entry = stamp << 8 | player;
    uint32_t* const owner = owners.data();
    for (uint16_t unit : state.selection)
        owner[unit] = entry;
    state.markedAt = ++markCount;
}

// Pass 1, as the actions are decoded: follow selections and hotkey groups,
// learn unit owners, keep the lone selects for pass 2.
WalkEnd ReplayAnalysis::FollowActions(const uint8_t* data, uint32_t size, ActionCodes codes)
{
    // Starts above 0, so that a selection never marked (markedAt 0) is marked.
    markCount = 1;
    return WalkActions(data, size, codes, [this](const ActionView& action) INLINED_VISIT {
        const uint8_t player = action.playerId;
        switch (roles[action.actionId]) {
        case ActionRole::kIgnored:
            break;
        case ActionRole::kOwnershipCommand:
            MarkSelection(player);
            break;
        case ActionRole::kSelect: {
            UnitIds& selection = ChangeSelection(player);
            ReadSelectionInline(action.params, action.paramLength, selection);
            // One unit exactly when the text has no comma.
            if (selection.size() == 1)
                loneSelects.push_back({action.frame, player, selection.front()});
            break;
        }
        case ActionRole::kShiftSelect:
            // A shift select replaces the tracked selection too.
            ReadSelectionInline(action.params, action.paramLength, ChangeSelection(player));
            break;
        case ActionRole::kShiftDeselect:
            ShiftDeselect(player, action.params, action.paramLength);
            break;
        case ActionRole::kHotkey:
            FollowHotkey(player, action.params, action.paramLength);
            break;
        case ActionRole::kBuildCommand:
            if (!players[player].built) {
                players[player].built = true;
                if (!players[player].hasSelection)
                    playersSeen.push_back(player);
            }
            MarkSelection(player);
            break;
#if defined(__GNUC__)
        default:
            // The roles table holds the roles above only: no range check on the way in.
            __builtin_unreachable();
#endif
        }
    });
}

void ReplayAnalysis::ShiftDeselect(uint8_t player, const uint8_t* params, uint32_t length)
{
    UnitIds& selection = ChangeSelection(player);
    // The leading number of the text is the first id listed.
    ReadSelectionInline(params, length, scratch);
    selection.EraseFirst(scratch.front());
}

INLINED_STEP UnitIds& ReplayAnalysis::Group(uint8_t player, uint32_t group)
{
    if (group < kFlatGroups) {
        const uint32_t index = player * kFlatGroups + group;
        if (groupUsed[index] == 0) {
            groupUsed[index] = 1;
            groupsUsed.push_back(index);
        }
        return flatGroups[index];
    }
    return otherGroups[static_cast<uint32_t>(player) << 8 | group];
}

INLINED_STEP void ReplayAnalysis::FollowHotkey(uint8_t player, const uint8_t* params, uint32_t length)
{
    const HotkeyReading hotkey = ReadHotkeyInline(params, length);
    // "Add" puts the selection's new units into the group while it has room
    // and leaves the selection alone; later kinds do nothing. "Assign" and
    // "Select" copy one way or the other. "Add" without its key adds to no group.
    if (hotkey.kind > kHotkeyKindAdd || (hotkey.kind == kHotkeyKindAdd && !hotkey.hasKey))
        return;
    PlayerState& state = players[player];
    if (!state.hasSelection)
        return;
    UnitIds& group = Group(player, hotkey.group);
    if (hotkey.kind == kHotkeyKindAssign) {
        group = state.selection;
    } else if (hotkey.kind == kHotkeyKindSelect) {
        state.selection = group;
        state.markedAt = 0;
    } else {
        AddToGroup(group, state.selection);
    }
}

// Every slot in use whose player built or morphed is active and suspicious
// until cleared.
void ReplayAnalysis::FindActivePlayers(const ReplayHeader& header, ReplayOutcome& outcome)
{
    for (int index = 0; index < kSlotCount; ++index) {
        const PlayerSlot& slot = header.slots[index];
        if (slot.type == 0 || !Built(slot.playerId))
            continue;
        candidates.push_back({slot.playerId, static_cast<uint32_t>(outcome.verdicts.size())});
        outcome.activeNames.push_back(slot.name);
        outcome.verdicts.emplace_back().slot = index;
    }
}

// Pass 2: selecting another player's unit on its own clears the player.
// Owners are those known at the end of the game.
// The first clearing select of a candidate is the moment kept: the lone
// selects are in stream order and a cleared candidate leaves the list.
void ReplayAnalysis::ClearByLoneSelects(const ReplayHeader& header, ReplayOutcome& outcome)
{
    for (const LoneSelect& select : loneSelects) {
        if (candidates.empty())
            return;
        if (!Built(select.player))
            continue;
        const int owner = Owner(select.unit);
        if (owner < 0 || owner == select.player)
            continue;
        auto found = std::find_if(candidates.begin(), candidates.end(),
            [&](const Candidate& candidate) { return candidate.playerId == select.player; });
        if (found == candidates.end())
            continue;
        PlayerVerdict& verdict = outcome.verdicts[found->verdict];
        verdict.suspicious = false;
        verdict.clearedAtFrame = select.frame;
        verdict.clearedById = owner;
        verdict.clearedBy = SlotName(header, owner);
        candidates.erase(found);
    }
}

// A player id is named by the first slot with that id, used or not; only the
// twelve slots' ids are looked up.
const std::string& ReplayAnalysis::SlotName(const ReplayHeader& header, int32_t playerId)
{
    static const std::string kNone;
    if (playerId >= 0 && playerId < kSlotCount) {
        for (const PlayerSlot& slot : header.slots) {
            if (slot.playerId == playerId)
                return slot.name;
        }
    }
    return kNone;
}

void ReplayAnalysis::NameSuspicious(const ReplayHeader& header, ReplayOutcome& outcome)
{
    for (const Candidate& candidate : candidates)
        outcome.suspiciousNames.push_back(SlotName(header, candidate.playerId));
}

void ReplayAnalysis::Reset()
{
    for (uint8_t player : playersSeen)
        players[player] = PlayerState();
    playersSeen.clear();
    for (uint32_t index : groupsUsed) {
        flatGroups[index].clear();
        groupUsed[index] = 0;
    }
    groupsUsed.clear();
    if (!otherGroups.empty())
        otherGroups.clear();
    loneSelects.clear();
    candidates.clear();
}

bool ReplayAnalysis::Built(int64_t player) const
{
    return player >= 0 && player < static_cast<int64_t>(kPlayers) && players[static_cast<size_t>(player)].built;
}
