#include "ReplayAnalysis.h"

#include <algorithm>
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

// The one id of a select that lists no unit: the text "(lost vision on
// selected unit)", whose number is 0.
constexpr uint8_t kNoUnit[kUnitIdSize] = {0, 0};

bool HoldsUnit(const UnitIds& units, uint16_t unit)
{
    for (uint32_t i = 0; i < units.size(); ++i) {
        if (units[i] == unit)
            return true;
    }
    return false;
}

// "Add": the selection's units the group does not hold yet, in order, while
// there is room.
void AddToGroup(UnitIds& group, const uint8_t* selection, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (group.size() >= kGroupCapacity)
            return;
        const uint16_t unit = UnitIdAt(selection, i);
        if (!HoldsUnit(group, unit))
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

// How many ids a select lists, at most kSelectionIdsShown, when all of them
// lie in its parameters (at params + 1); 0 when it lists none or they do not.
inline uint32_t IdsInPlace(const uint8_t* params, uint32_t length)
{
    const uint32_t shown = std::min<uint32_t>(ParamByte(params, length, 0), kSelectionIdsShown);
    return length >= 1 + kUnitIdSize * shown ? shown : 0;
}

void ReadSelectionInto(const uint8_t* params, uint32_t length, UnitIds& units)
{
    if (const uint32_t shown = IdsInPlace(params, length)) {
        units.Assign(params + 1, shown);
        return;
    }
    const uint32_t count = ParamByte(params, length, 0);
    if (count == 0) {
        units.Assign(kNoUnit, 1);
        return;
    }
    // Ids past the parameters read as 0.
    units.clear();
    const uint32_t shown = std::min(count, kSelectionIdsShown);
    for (uint32_t i = 0; i < shown; ++i)
        units.push_back(ParamWord(params, length, 1 + kUnitIdSize * i));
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

void UnitIds::Assign(const uint8_t* ids, uint32_t size)
{
    count = static_cast<uint8_t>(std::min(size, kCapacity));
    // The same ids when a group is assigned from itself: nothing to copy.
    if (ids != bytes.data())
        std::memmove(bytes.data(), ids, kUnitIdSize * count);
}

void UnitIds::EraseFirst(uint16_t unit)
{
    for (uint32_t i = 0; i < count; ++i) {
        if ((*this)[i] == unit) {
            std::memmove(
                bytes.data() + kUnitIdSize * i, bytes.data() + kUnitIdSize * (i + 1), kUnitIdSize * (count - i - 1));
            --count;
            return;
        }
    }
}

void ReadSelection(const ActionList& list, const ActionRecord& record, UnitIds& units)
{
    const uint8_t* params = nullptr;
    const uint32_t length = Params(list, record, params);
    ReadSelectionInto(params, length, units);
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
    : roles(RolesByCode()), ownSelections(kPlayers), flatGroups(kPlayers * kFlatGroups), owners(kUnits)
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
inline ReplayAnalysis::PlayerState& ReplayAnalysis::ChangeSelection(uint8_t player)
{
    PlayerState& state = players[player];
    state.hasSelection = true;
    state.marksHold = false;
    return state;
}

INLINED_STEP void ReplayAnalysis::Select(uint8_t player, const ActionView& action)
{
    PlayerState& state = ChangeSelection(player);
    // The walk hands over a select with all its ids; they are read where they
    // lie unless the action's parameters are the walk's, which do not last.
    if (!action.narrowed) [[likely]] {
        if (const uint32_t shown = IdsInPlace(action.params, action.paramLength)) [[likely]] {
            state.selection = action.params + 1;
            state.count = static_cast<uint8_t>(shown);
            return;
        }
    }
    UnitIds& own = ownSelections[player];
    ReadSelectionInto(action.params, action.paramLength, own);
    state.selection = own.Bytes();
    state.count = static_cast<uint8_t>(own.size());
}

inline void ReplayAnalysis::MarkSelection(uint8_t player)
{
    PlayerState& state = players[player];
    // Owners change only here: while nobody took one of the selection's units
    // since this player's last marking, marking again changes nothing.
    // Without a selection the count is 0: nothing to mark.
    if (state.marksHold)
        return;
    const uint32_t entry = stamp << 8 | player;
    uint32_t* const owner = owners.data();
    const uint8_t* const ids = state.selection;
    for (uint32_t i = 0; i < state.count; ++i) {
        const uint16_t unit = UnitIdAt(ids, i);
        // The unit's last owner no longer holds all of its selection. An
        // entry of an earlier replay names some player too: that player
        // marks once more than needed, which changes nothing.
        players[owner[unit] & 0xFF].marksHold = false;
        owner[unit] = entry;
    }
    state.marksHold = true;
}

// Pass 1, as the actions are decoded: follow selections and hotkey groups,
// learn unit owners, keep the lone selects for pass 2.
WalkEnd ReplayAnalysis::FollowActions(const uint8_t* data, uint32_t size, ActionCodes codes)
{
    return WalkActions(data, size, codes, [this](const ActionView& action) INLINED_VISIT {
        const uint8_t player = action.playerId;
        switch (roles[action.actionId]) {
        case ActionRole::kIgnored:
            break;
        case ActionRole::kOwnershipCommand:
            MarkSelection(player);
            break;
        case ActionRole::kSelect:
            Select(player, action);
            // One unit exactly when the text has no comma.
            if (players[player].count == 1)
                loneSelects.push_back({action.frame, player, UnitIdAt(players[player].selection, 0)});
            break;
        case ActionRole::kShiftSelect:
            // A shift select replaces the tracked selection too.
            Select(player, action);
            break;
        case ActionRole::kShiftDeselect:
            ShiftDeselect(player, action.params, action.paramLength);
            break;
        case ActionRole::kHotkey:
            FollowHotkey(player, action.params, action.paramLength);
            break;
        case ActionRole::kBuildCommand:
            players[player].built = true;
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
    const bool had = players[player].hasSelection;
    PlayerState& state = ChangeSelection(player);
    // The selection changes in place: in the player's own copy.
    UnitIds& own = ownSelections[player];
    if (!had)
        own.clear();
    else if (state.selection != own.Bytes())
        own.Assign(state.selection, state.count);
    // The leading number of the text is the first id listed.
    UnitIds listed;
    ReadSelectionInto(params, length, listed);
    own.EraseFirst(listed.front());
    state.selection = own.Bytes();
    state.count = static_cast<uint8_t>(own.size());
}

INLINED_STEP const UnitIds* ReplayAnalysis::FindGroup(uint8_t player, uint32_t group)
{
    if (group < kFlatGroups) {
        if ((players[player].groupsSet >> group & 1) == 0)
            return nullptr;
        return &flatGroups[player * kFlatGroups + group];
    }
    const auto found = otherGroups.find(static_cast<uint32_t>(player) << 8 | group);
    return found == otherGroups.end() ? nullptr : &found->second;
}

UnitIds& ReplayAnalysis::GroupToWrite(uint8_t player, uint32_t group)
{
    if (group < kFlatGroups) {
        UnitIds& ids = flatGroups[player * kFlatGroups + group];
        uint16_t& set = players[player].groupsSet;
        if ((set >> group & 1) == 0) {
            set = static_cast<uint16_t>(set | 1u << group);
            ids.clear();
        }
        return ids;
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
    if (hotkey.kind == kHotkeyKindSelect) {
        // The selection is the group's ids from now on, read where they lie.
        const UnitIds* group = FindGroup(player, hotkey.group);
        state.selection = group != nullptr ? group->Bytes() : kNoUnit;
        state.count = static_cast<uint8_t>(group != nullptr ? group->size() : 0);
        state.marksHold = false;
        return;
    }
    UnitIds& group = GroupToWrite(player, hotkey.group);
    if (hotkey.kind == kHotkeyKindAssign)
        group.Assign(state.selection, state.count);
    else
        AddToGroup(group, state.selection, state.count);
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
    players.fill(PlayerState{});
    if (!otherGroups.empty())
        otherGroups.clear();
    loneSelects.clear();
    candidates.clear();
}

bool ReplayAnalysis::Built(int64_t player) const
{
    return player >= 0 && player < static_cast<int64_t>(kPlayers) && players[static_cast<size_t>(player)].built;
}
