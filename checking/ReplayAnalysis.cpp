#include "ReplayAnalysis.h"

#include <algorithm>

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
#else
#define INLINED_VISIT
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
        for (uint32_t i = 0; i < shown; ++i)
            ids[i] = static_cast<uint16_t>(params[1 + 2 * i] | params[2 + 2 * i] << 8);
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

ReplayAnalysis::ReplayAnalysis() : flatGroups(kPlayers * kFlatGroups), groupUsed(kPlayers * kFlatGroups), owners(kUnits)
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
    if (!hasSelection[player]) {
        hasSelection[player] = true;
        if (buildCounts[player] == 0)
            playersSeen.push_back(player);
    }
    // Whatever the caller does with it, the player's marks must be made again.
    markedAt[player] = 0;
    return selections[player];
}

inline void ReplayAnalysis::MarkSelection(uint8_t player)
{
    if (!hasSelection[player])
        return;
    // Owners change only here: when nobody marked since this player's last
    // marking and the selection is as it was, every unit is still the player's.
    if (markedAt[player] != 0 && markedAt[player] == markCount)
        return;
    const uint32_t entry = stamp << 8 | player;
    for (uint16_t unit : selections[player])
        owners[unit] = entry;
    markedAt[player] = ++markCount;
}

// Pass 1, as the actions are decoded: follow selections and hotkey groups,
// learn unit owners, keep the lone selects for pass 2.
WalkEnd ReplayAnalysis::FollowActions(const uint8_t* data, uint32_t size, ActionCodes codes)
{
    const ActionRole* const roles = RolesByCode().data();
    markCount = 0;
    // As many actions as the record list takes (two bytes each at least), and no more.
    const WalkResult walk =
        WalkActions(data, size, codes, size / 2, [this, roles](const ActionView& action) INLINED_VISIT {
            const uint8_t player = action.playerId;
            switch (roles[action.actionId]) {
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
                ShiftDeselect(player, action);
                break;
            case ActionRole::kHotkey:
                FollowHotkey(player, action);
                break;
            case ActionRole::kBuildCommand:
                if (buildCounts[player]++ == 0 && !hasSelection[player])
                    playersSeen.push_back(player);
                MarkSelection(player);
                break;
            case ActionRole::kOwnershipCommand:
                MarkSelection(player);
                break;
            case ActionRole::kIgnored:
                break;
            }
        });
    actionCount = walk.actions;
    return walk.end;
}

void ReplayAnalysis::ShiftDeselect(uint8_t player, const ActionView& action)
{
    UnitIds& selection = ChangeSelection(player);
    // The leading number of the text is the first id listed.
    ReadSelectionInline(action.params, action.paramLength, scratch);
    selection.EraseFirst(scratch.front());
}

inline UnitIds& ReplayAnalysis::Group(uint8_t player, uint32_t group)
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

inline void ReplayAnalysis::FollowHotkey(uint8_t player, const ActionView& action)
{
    const HotkeyReading hotkey = ReadHotkeyInline(action.params, action.paramLength);
    // "Add" puts the selection's new units into the group while it has room
    // and leaves the selection alone; later kinds do nothing. "Assign" and
    // "Select" copy one way or the other. "Add" without its key adds to no group.
    if (hotkey.kind > kHotkeyKindAdd || (hotkey.kind == kHotkeyKindAdd && !hotkey.hasKey))
        return;
    if (!hasSelection[player])
        return;
    UnitIds& group = Group(player, hotkey.group);
    if (hotkey.kind == kHotkeyKindAdd)
        AddToGroup(group, selections[player]);
    else if (hotkey.kind == kHotkeyKindAssign)
        group = selections[player];
    else
        ChangeSelection(player) = group;
}

// Every slot in use whose player built or morphed is active and suspicious
// until cleared.
void ReplayAnalysis::FindActivePlayers(const ReplayHeader& header, ReplayOutcome& outcome)
{
    for (int index = 0; index < kSlotCount; ++index) {
        const PlayerSlot& slot = header.slots[index];
        if (slot.type == 0 || BuildCount(slot.playerId) == 0)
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
        if (BuildCount(select.player) <= 0)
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
    for (uint8_t player : playersSeen) {
        selections[player].clear();
        hasSelection[player] = false;
        markedAt[player] = 0;
        buildCounts[player] = 0;
    }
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

int ReplayAnalysis::BuildCount(int64_t player) const
{
    return player >= 0 && player < static_cast<int64_t>(kPlayers) ? buildCounts[static_cast<size_t>(player)] : 0;
}
