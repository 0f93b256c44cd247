// The check decodes the actions as it analyses them, from the action data its
// load leaves undecoded. Whatever the data, it must come to what a load that
// decodes the records first comes to.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "Bytes.h"
#include "ReplayBuilder.h"
#include "ReplayCheck.h"

namespace {

constexpr uint32_t kFifteenMinutes = 21420;

Bytes GoodActions()
{
    return ActionBlockBuilder().At(1).Build(0, kOrderBuild, 10, 10, 111).At(2).Select(0, {40}).Move(0, 5, 5).Bytes();
}

// A block far past the frame gap allowed, after a good one.
Bytes GappedActions()
{
    return ActionBlockBuilder().At(1).Build(0, kOrderBuild, 10, 10, 111).At(20000).Train(0, 0).Bytes();
}

// Empty blocks at frame 0, five bytes each, and a cut one when size is not a multiple of five.
Bytes EmptyBlocks(uint32_t size)
{
    return Bytes(size, 0);
}

constexpr uint32_t kFewFrames = 10;

struct DecodingCase {
    const char* why;
    uint32_t frames;
    int minimumGameTime;
    Bytes actions;
    ReplayCheck check;
    const char* reason;
    size_t active;  // players counted
};

TEST(DecodingCheckTest, ActionsThatDoNotDecodeMakeTheReplayUnreadableAsALoadWould)
{
    const uint32_t most = MostActionData(kFewFrames);
    ASSERT_EQ(most % 5, 0u);
    const std::string tooMuch = "too large to be a replay: action data past " + std::to_string(most) +
        " bytes, the most a game of 10 frames holds";
    const DecodingCase cases[] = {
        {"good actions", kFifteenMinutes, 15, GoodActions(), ReplayCheck::kChecked, "", 1},
        {"a frame gap", kFifteenMinutes, 15, GappedActions(), ReplayCheck::kUnreadable, "damaged action data", 0},
        // The frame count is tested before the actions are decoded.
        {"a frame gap in a short game", kFifteenMinutes - 1, 15, GappedActions(), ReplayCheck::kTooShort, "too short",
            0},
        // The most frames a header holds pass the early test whatever the
        // minimum, so the actions are decoded before the length is decided.
        {"a frame gap in the longest game, too short", UINT32_MAX, INT_MAX, GappedActions(), ReplayCheck::kUnreadable,
            "damaged action data", 0},
        {"good actions in the longest game, too short", UINT32_MAX, INT_MAX, GoodActions(), ReplayCheck::kTooShort,
            "too short", 0},
        {"as much action data as the frames hold", kFewFrames, 0, EmptyBlocks(most), ReplayCheck::kChecked, "", 0},
        {"one byte more", kFewFrames, 0, EmptyBlocks(most + 1), ReplayCheck::kUnreadable, tooMuch.c_str(), 0},
    };
    ReplayChecker checker;
    for (const DecodingCase& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes file = ReplayBuilder().Frames(c.frames).Player(0, "Bob").Actions(c.actions).Build();
        ReplayOutcome outcome;
        EXPECT_EQ(
            checker.Check(file.data(), file.size(), DetectionSettings(c.minimumGameTime, 3, 6), outcome), c.check);
        EXPECT_EQ(outcome.skipReason, c.reason);

        // What the check's load that decodes the records says of the same bytes.
        BWrepFile loaded;
        const LoadStatus status = loaded.LoadForCheck(file.data(), file.size(), MinimumFrameCount(c.minimumGameTime));
        EXPECT_EQ(status == LoadStatus::kUnreadable, c.check == ReplayCheck::kUnreadable);
        if (status == LoadStatus::kUnreadable) {
            EXPECT_EQ(loaded.LoadError(), c.reason);
        }
        EXPECT_EQ(outcome.activeNames.size(), c.active);
    }
}

// A failed decoding leaves nothing behind for the next replay.
TEST(DecodingCheckTest, AFailedDecodingLeavesNoStateBehind)
{
    ReplayChecker checker;
    ReplayOutcome outcome;
    const Bytes gapped = ReplayBuilder().Frames(kFifteenMinutes).Player(0, "Bob").Actions(GappedActions()).Build();
    ASSERT_EQ(checker.Check(gapped.data(), gapped.size(), DetectionSettings(), outcome), ReplayCheck::kUnreadable);

    // Eve never builds: had Bob's build of the failed replay stayed counted,
    // Bob would be active here.
    const Bytes quiet = ReplayBuilder()
                            .Frames(kFifteenMinutes)
                            .Player(0, "Bob")
                            .Player(1, "Eve")
                            .Actions(ActionBlockBuilder().At(1).Build(1, kOrderBuild, 1, 1, 111).Bytes())
                            .Build();
    ASSERT_EQ(checker.Check(quiet.data(), quiet.size(), DetectionSettings(), outcome), ReplayCheck::kChecked);
    EXPECT_EQ(outcome.activeNames, std::vector<std::string>{"Eve"});
}

}  // namespace
