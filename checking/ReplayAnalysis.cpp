#include "ReplayAnalysis.h"

#include <sys/stat.h>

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
constexpr uint8_t kHotkeyKindAdd = 2;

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

}  // namespace

bool LoadReplay(BWrepFile& replay, const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return replay.Load(path.c_str());
}

bool LongEnough(uint32_t frameCount, int minimumMinutes)
{
    // The game runs at 23.8 frames per second, taken in single precision.
    const double framesPerSecond = static_cast<double>(23.8f);
    const int64_t seconds = static_cast<int64_t>(frameCount / framesPerSecond);
    return seconds / 60 >= minimumMinutes;
}

ReplayCheck CheckReplayFile(const std::string& path, int minimumGameTime, ReplayAnalysis& analysis,
                            ReplayOutcome& outcome)
{
    BWrepFile replay;
    if (!LoadReplay(replay, path))
        return ReplayCheck::kUnreadable;
    if (!LongEnough(replay.header.frameCount, minimumGameTime))
        return ReplayCheck::kTooShort;
    analysis.Analyse(replay, outcome);
    return ReplayCheck::kChecked;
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

    // Pass 1: follow selections and hotkey groups, learn unit owners.
    for (const ActionRecord& record : replay.actions.records) {
        const int player = record.playerId;
        switch (roles[record.actionId]) {
        case ActionRole::kSelect: {
            std::string text = ActionText(record);
            UnitList& selection = selections[player];
            ParseUnitList(selection, text);
            if (text.find(',') == std::string::npos)
                loneSelects.push_back({player, selection.front()});
            break;
        }
        case ActionRole::kShiftSelect:
            // A shift select replaces the tracked selection too.
            ParseUnitList(selections[player], ActionText(record));
            break;
        case ActionRole::kShiftDeselect:
            RemoveUnit(selections[player], ActionText(record));
            break;
        case ActionRole::kHotkey:
            FollowHotkey(record, player);
            break;
        case ActionRole::kBuildCommand:
            ++buildCounts[player];
            MarkSelection(player);
            break;
        case ActionRole::kOwnershipCommand:
            MarkSelection(player);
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

void ReplayAnalysis::FollowHotkey(const ActionRecord& record, int player)
{
    auto selection = selections.find(player);
    uint8_t kind = 0;
    if (ParamByte(record, 0, kind) && kind >= kHotkeyKindAdd) {
        // "Add" puts the tracked selection into the group on top of what it
        // holds and leaves the selection alone; later kinds do nothing.
        uint8_t group = 0;
        if (kind != kHotkeyKindAdd || !ParamByte(record, 1, group))
            return;
        char key[24];
        std::snprintf(key, sizeof key, "%d %d", player, group == 0 ? 10 : group);
        UnitList& units = hotkeyGroups[key];
        if (selection != selections.end())
            units.insert(units.end(), selection->second.begin(), selection->second.end());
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
    if (text.compare(0, 6, "Assign") == 0)
        CopyUnitList(units, selection->second);
    else
        CopyUnitList(selection->second, units);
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
