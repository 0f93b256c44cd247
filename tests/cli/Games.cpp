/*
 * Builds a replay whose action blocks give each named player one build order at time 1 and nothing
 * else.
 */
#include "Games.h"

#include "ActionBlockBuilder.h"
#include "ReplayBuilder.h"

Bytes SuspiciousGame(const std::vector<std::string>& names, uint32_t frames)
{
    ReplayBuilder replay;
    replay.Frames(frames);
    ActionBlockBuilder actions;
    actions.At(1);
    for (size_t slot = 0; slot < names.size(); ++slot) {
        const auto player = static_cast<uint8_t>(slot);
        replay.Player(static_cast<int>(slot), names[slot]);
        // The third argument differs by slot, 10 for the first player and 11 for the second.
        actions.Build(player, kOrderBuild, static_cast<uint16_t>(10 + slot), 10, 111);
    }
    actions.At(2);
    return replay.Actions(actions.Bytes()).Build();
}
