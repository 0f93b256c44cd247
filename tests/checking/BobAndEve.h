// A game of Bob (player 0) and Eve (player 1), long enough to count, checked
// alone: the records one set of actions leaves.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

class BobAndEve {
public:
    // The run that checked the game, its records kept until the next game;
    // null (with the failure reported) when the game could not be written or
    // was not checked.
    const CheckResults* Check(const ActionBlockBuilder& actions)
    {
        const std::string path = tree.Path("game" + std::to_string(++games) + ".rep");
        const bool written =
            ReplayBuilder().Frames(21420).Player(0, "Bob").Player(1, "Eve").Actions(actions.Bytes()).WriteTo(path);
        EXPECT_TRUE(written);
        results = std::make_unique<CheckResults>(progress);
        if (!written || results->CheckReplay(path) != ReplayCheck::kChecked) {
            ADD_FAILURE() << path << " was not checked";
            return nullptr;
        }
        return results.get();
    }

private:
    TempTree tree;
    RecordingProgress progress;
    std::unique_ptr<CheckResults> results;
    int games = 0;
};
