/*
 * Builds a two-player replay in memory: ActionBlockBuilder supplies the actions of frames 1 and 2,
 * and ReplayBuilder adds the header fields and encodes the sections.
 */
#include "ClearingGame.h"

#include "ActionBlockBuilder.h"
#include "ReplayBuilder.h"

Bytes ClearingGame(std::string_view first, std::string_view second, uint32_t start)
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 10, 10, 111).Build(1, kOrderBuild, 20, 20, 111).At(2);
    actions.Select(0, {40}).Move(0, 5, 5).Select(1, {40});
    return ReplayBuilder()
        .Frames(21420)
        .StartTime(start)
        .Player(0, first)
        .Player(1, second)
        .Actions(actions.Bytes())
        .Build();
}
