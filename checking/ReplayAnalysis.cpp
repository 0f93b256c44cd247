#include "ReplayAnalysis.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ActionText.h"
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

// Hotkey kinds as the data stores them; the texts of the first two drive the
// following of groups, the others are read from the byte.
constexpr uint8_t kHotkeyKindAssign = 0;
constexpr uint8_t kHotkeyKindAdd = 2;

// A hotkey group holds at most this many units, as in the game.
constexpr size_t kGroupCapacity = 12;

// "Add": the selection's units the group does not hold yet, in order, while
// there is room.
void AddToGroup(UnitList& group, const UnitList& selection)
{
    for (int unit : selection) {
        if (group.size() >= kGroupCapacity)
            return;
        if (std::find(group.begin(), group.end(), unit) == group.end())
            group.push_back(unit);
    }
}

bool ParamByte(const ActionRecord& record, uint32_t index, uint8_t& value)
{
    if (record.list == nullptr || index >= record.paramLength)
        return false;
    const std::vector<uint8_t>& data = record.list->data;
    if (record.paramOffset > data.size() || index >= data.size() - record.paramOffset)
        return false;
    value = data[record.paramOffset + index];
    return true;
}

// The parameter bytes of a record as its formatter is handed them, when they
// lie inside the list's data (otherwise its text is empty).
bool FormatterParams(const ActionRecord& record, const uint8_t*& params, uint32_t& length)
{
    if (record.formatter == nullptr || record.list == nullptr || record.list->data.empty())
        return false;
    const std::vector<uint8_t>& data = record.list->data;
    if (record.paramOffset > data.size() || record.paramLength > data.size() - record.paramOffset)
        return false;
    params = data.data() + record.paramOffset;
    length = record.paramLength;
    return true;
}

// A parameter byte as the formatters read it: past the end it reads as 0.
uint8_t FormatterByte(const uint8_t* params, uint32_t length, uint32_t index)
{
    return index < length ? params[index] : 0;
}

}  // namespace

bool ReadSelection(const ActionRecord& record, UnitList& units)
{
    const uint8_t* params = nullptr;
    uint32_t length = 0;
    if (record.formatter != &FormatSelection || !FormatterParams(record, params, length))
        return false;
    units.clear();
    // No unit reads as the text "(lost vision on selected unit)", whose number is 0.
    const uint32_t count = FormatterByte(params, length, 0);
    if (count == 0) {
        units.push_back(0);
        return true;
    }
    // The text lists the first twelve ids.
    const uint32_t shown = std::min(count, 12u);
    for (uint32_t i = 0; i < shown; ++i) {
        const uint32_t at = 1 + 2 * i;
        units.push_back(FormatterByte(params, length, at) | FormatterByte(params, length, at + 1) << 8);
    }
    return true;
}

bool ReadHotkey(const ActionRecord& record, uint8_t& kind, int& group)
{
    const uint8_t* params = nullptr;
    uint32_t length = 0;
    if (record.formatter != &FormatHotkey || !FormatterParams(record, params, length))
        return false;
    kind = FormatterByte(params, length, 0);
    const uint8_t key = FormatterByte(params, length, 1);
    group = key == 0 ? 10 : key;
    return true;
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

void ReplayAnalysis::Analyse(const BWrepFile& replay, ReplayOutcome& outcome)
{
    outcome.Clear();
    const auto& roles = RolesByCode();

    // Pass 1: follow selections and hotkey groups, learn unit owners. Texts
    // are read straight from the bytes where that gives the same units and
    // groups; the cache spares a map lookup per action.
    passCache.fill(PlayerCache{});
    groupCache.clear();
    markCount = 0;
    for (const ActionRecord& record : replay.actions.records) {
        const int player = record.playerId;
        switch (roles[record.actionId]) {
        case ActionRole::kSelect: {
            UnitList& selection = TrackedSelection(player);
            if (!ReadSelection(record, selection))
                ParseUnitList(selection, ActionText(record));
            // One unit exactly when the text has no comma.
            if (selection.size() == 1)
                loneSelects.push_back({player, selection.front()});
            break;
        }
        case ActionRole::kShiftSelect: {
            // A shift select replaces the tracked selection too.
            UnitList& selection = TrackedSelection(player);
            if (!ReadSelection(record, selection))
                ParseUnitList(selection, ActionText(record));
            break;
        }
        case ActionRole::kShiftDeselect: {
            UnitList& selection = TrackedSelection(player);
            // The leading number of the text is the first id listed.
            if (ReadSelection(record, scratchUnits)) {
                auto found = std::find(selection.begin(), selection.end(), scratchUnits.front());
                if (found != selection.end())
                    selection.erase(found);
            } else {
                RemoveUnit(selection, ActionText(record));
            }
            break;
        }
        case ActionRole::kHotkey:
            FollowHotkey(record, player);
            break;
        case ActionRole::kBuildCommand:
            ++buildCounts[player];
            MarkTrackedSelection(player);
            break;
        case ActionRole::kOwnershipCommand:
            MarkTrackedSelection(player);
            break;
        case ActionRole::kIgnored:
            break;
        }
    }

    // Every slot in use whose player built or morphed is active and suspicious
    // until cleared.
    for (const PlayerSlot& slot : replay.header.slots) {
        if (slot.type == 0 || BuildCount(slot.playerId) == 0)
            continue;
        candidates.push_back(slot.playerId);
        outcome.activeNames.push_back(slot.name);
    }

    // Pass 2: selecting another player's unit on its own clears the player.
    // Owners are those known at the end of the game.
    for (const LoneSelect& select : loneSelects) {
        if (candidates.empty())
            break;
        if (BuildCount(select.player) <= 0)
            continue;
        auto owner = unitOwner.find(select.unit);
        if (owner == unitOwner.end() || owner->second == select.player)
            continue;
        auto found = std::find(candidates.begin(), candidates.end(), select.player);
        if (found != candidates.end())
            candidates.erase(found);
    }

    // A candidate is named by the first slot with its id, used or not.
    for (int pid : candidates) {
        const std::string* name = nullptr;
        if (pid >= 0 && pid < kSlotCount) {
            for (const PlayerSlot& slot : replay.header.slots) {
                if (slot.playerId == pid) {
                    name = &slot.name;
                    break;
                }
            }
        }
        outcome.suspiciousNames.push_back(name != nullptr ? *name : std::string());
    }
    Clear();
}

void ReplayAnalysis::RecordCommand(int player, std::string_view name, std::string_view /*text*/)
{
    ActionRole role = RoleOfAction(name);
    if (role == ActionRole::kBuildCommand)
        ++buildCounts[player];
    if (role == ActionRole::kBuildCommand || role == ActionRole::kOwnershipCommand)
        MarkSelection(player);
}

void ReplayAnalysis::Clear()
{
    selections.clear();
    hotkeyGroups.clear();
    unitOwner.clear();
    buildCounts.clear();
    loneSelects.clear();
    candidates.clear();
}

UnitList& ReplayAnalysis::TrackedSelection(int player)
{
    PlayerCache& cached = passCache[static_cast<uint8_t>(player)];
    if (cached.selection == nullptr)
        cached.selection = &selections[player];
    // Whatever the caller does with it, the player's marks must be made again.
    cached.markedAt = 0;
    return *cached.selection;
}

UnitList* ReplayAnalysis::FindSelection(int player)
{
    PlayerCache& cached = passCache[static_cast<uint8_t>(player)];
    if (cached.selection == nullptr) {
        auto found = selections.find(player);
        if (found != selections.end())
            cached.selection = &found->second;
    }
    return cached.selection;
}

UnitList& ReplayAnalysis::HotkeyGroup(int player, int group)
{
    // Both numbers are below 256 here.
    UnitList*& cached = groupCache[static_cast<uint32_t>(player) << 8 | static_cast<uint32_t>(group)];
    if (cached == nullptr) {
        char key[24];
        std::snprintf(key, sizeof key, "%d %d", player, group);
        cached = &hotkeyGroups[key];
    }
    return *cached;
}

void ReplayAnalysis::FollowHotkey(const ActionRecord& record, int player)
{
    uint8_t kind = 0;
    int group = 0;
    if (!ReadHotkey(record, kind, group)) {
        FollowHotkeyText(record, player);
        return;
    }
    // "Add" puts the selection's new units into the group while it has room
    // and leaves the selection alone; later kinds do nothing. "Assign" and
    // "Select" copy one way or the other.
    // "Add" without its group byte adds to no group.
    if (kind > kHotkeyKindAdd || (kind == kHotkeyKindAdd && record.paramLength < 2))
        return;
    UnitList& units = HotkeyGroup(player, group);
    UnitList* selection = FindSelection(player);
    if (selection == nullptr)
        return;
    if (kind == kHotkeyKindAdd) {
        AddToGroup(units, *selection);
    } else if (kind == kHotkeyKindAssign) {
        CopyUnitList(units, *selection);
    } else {
        CopyUnitList(TrackedSelection(player), units);
    }
}

void ReplayAnalysis::FollowHotkeyText(const ActionRecord& record, int player)
{
    auto selection = selections.find(player);
    uint8_t kind = 0;
    if (ParamByte(record, 0, kind) && kind >= kHotkeyKindAdd) {
        uint8_t group = 0;
        if (kind != kHotkeyKindAdd || !ParamByte(record, 1, group))
            return;
        char key[24];
        std::snprintf(key, sizeof key, "%d %d", player, group == 0 ? 10 : group);
        UnitList& units = hotkeyGroups[key];
        if (selection != selections.end())
            AddToGroup(units, selection->second);
        return;
    }

    // "Assign,3", "Select,10": the kind is the first six characters, the group
    // whatever follows the comma after it.
    std::string text = ActionText(record);
    groupKey = std::to_string(player);
    groupKey += ' ';
    if (text.size() > 7)
        groupKey.append(text, 7);
    UnitList& units = hotkeyGroups[groupKey];
    if (selection == selections.end())
        return;
    if (text.compare(0, 6, "Assign") == 0) {
        CopyUnitList(units, selection->second);
    } else {
        passCache[static_cast<uint8_t>(player)].markedAt = 0;
        CopyUnitList(selection->second, units);
    }
}

void ReplayAnalysis::MarkTrackedSelection(int player)
{
    UnitList* selection = FindSelection(player);
    if (selection == nullptr)
        return;
    // Owners change only here: when nobody marked since this player's last
    // marking and the selection is as it was, every unit is still the player's.
    PlayerCache& cached = passCache[static_cast<uint8_t>(player)];
    if (cached.markedAt != 0 && cached.markedAt == markCount)
        return;
    for (int unit : *selection)
        unitOwner[unit] = player;
    cached.markedAt = ++markCount;
}

void ReplayAnalysis::MarkSelection(int player)
{
    auto selection = selections.find(player);
    if (selection == selections.end())
        return;
    for (int unit : selection->second)
        unitOwner[unit] = player;
}

int ReplayAnalysis::BuildCount(int player) const
{
    auto found = buildCounts.find(player);
    return found != buildCounts.end() ? found->second : 0;
}
