#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "ReplayBuilder.h"
#include "ReplayCheck.h"

namespace {

constexpr uint32_t kFifteenMinutes = 21420;
constexpr uint8_t kBob = 0;
constexpr uint8_t kEve = 1;
constexpr uint8_t kAnn = 2;

// Bob, Eve and Ann build at frame 1, so all three are active; Bob then owns
// units 40 and 41 (moved at frame 5) and Ann owns 60 (trained at frame 6).
ActionBlockBuilder AllBuild()
{
    ActionBlockBuilder actions;
    actions.At(1)
        .Build(kBob, kOrderBuild, 10, 10, 111)
        .Build(kEve, kOrderBuild, 20, 20, 111)
        .Build(kAnn, kOrderBuild, 30, 30, 111);
    actions.At(5).Select(kBob, {40, 41}).Move(kBob, 5, 5);
    actions.At(6).Select(kAnn, {60}).Train(kAnn, 0);
    return actions;
}

ReplayBuilder Game()
{
    return ReplayBuilder().Frames(kFifteenMinutes).Player(0, "Bob").Player(1, "Eve").Player(3, "Ann", kAnn);
}

struct Expected {
    bool suspicious;
    uint32_t frame;
    int ownerId;
    std::string owner;
};

// The checked replay's verdict of the active player in slot.
PlayerVerdict VerdictOf(const ReplayOutcome& outcome, int slot)
{
    for (const PlayerVerdict& verdict : outcome.verdicts) {
        if (verdict.slot == slot)
            return verdict;
    }
    ADD_FAILURE() << "no verdict for slot " << slot;
    return {};
}

ReplayOutcome CheckGame(const ActionBlockBuilder& actions, const ReplayBuilder& replay = Game())
{
    ReplayChecker checker;
    ReplayOutcome outcome;
    const Bytes file = ReplayBuilder(replay).Actions(actions.Bytes()).Build();
    EXPECT_EQ(checker.Check(file.data(), file.size(), DetectionSettings(), outcome), ReplayCheck::kChecked);
    return outcome;
}

}  // namespace

// What Eve does after the start decides her verdict; Bob and Ann do nothing
// that clears them.
TEST(ClearingMomentTest, EveIsClearedByHerFirstLoneSelectOfAnotherPlayersUnit)
{
    struct Case {
        const char* what;
        void (*eve)(ActionBlockBuilder&);
        Expected expected;
    };
    const Case cases[] = {
        {"nothing", [](ActionBlockBuilder&) {}, {true, 0, -1, ""}},
        {"alone", [](ActionBlockBuilder& a) { a.At(700).Select(kEve, {41}); }, {false, 700, kBob, "Bob"}},
        {"in a group",
            [](ActionBlockBuilder& a) {
                a.At(700).Select(kEve, {40, 41});
            },
            {true, 0, -1, ""}},
        {"a shift select of one", [](ActionBlockBuilder& a) { a.At(700).ShiftSelect(kEve, {41}); }, {true, 0, -1, ""}},
        {"recalling a group of one",
            [](ActionBlockBuilder& a) {
                a.At(700).Select(kEve, {41, 50}).ShiftDeselect(kEve, {50}).Hotkey(kEve, kHotkeyAssign, 2);
                a.At(800).Hotkey(kEve, kHotkeySelect, 2);
            },
            {true, 0, -1, ""}},
        {"cleared twice: the first counts",
            [](ActionBlockBuilder& a) { a.At(700).Select(kEve, {60}).At(900).Select(kEve, {40}); },
            {false, 700, kAnn, "Ann"}},
        {"her own unit first, then Bob's",
            [](ActionBlockBuilder& a) {
                a.At(700).Select(kEve, {50}).Stim(kEve).At(750).Select(kEve, {50}).At(900).Select(kEve, {40});
            },
            {false, 900, kBob, "Bob"}},
        // The owner is the one known at the end of the game: Eve looks at 70
        // before Ann ever orders it.
        {"before the owner's command",
            [](ActionBlockBuilder& a) { a.At(700).Select(kEve, {70}).At(800).Select(kAnn, {70}).Train(kAnn, 0); },
            {false, 700, kAnn, "Ann"}},
    };
    for (const Case& c : cases) {
        ActionBlockBuilder actions = AllBuild();
        c.eve(actions);
        const ReplayOutcome outcome = CheckGame(actions);
        ASSERT_EQ(outcome.verdicts.size(), 3u) << c.what;
        ASSERT_EQ(outcome.activeNames.size(), 3u) << c.what;
        const PlayerVerdict eve = VerdictOf(outcome, 1);
        EXPECT_EQ(eve.suspicious, c.expected.suspicious) << c.what;
        EXPECT_EQ(eve.clearedAtFrame, c.expected.frame) << c.what;
        EXPECT_EQ(eve.clearedById, c.expected.ownerId) << c.what;
        EXPECT_EQ(eve.clearedBy, c.expected.owner) << c.what;
        EXPECT_TRUE(VerdictOf(outcome, 0).suspicious) << c.what;
        // The verdicts agree with the names the run records.
        size_t suspicious = 0;
        for (const PlayerVerdict& verdict : outcome.verdicts)
            suspicious += verdict.suspicious ? 1 : 0;
        EXPECT_EQ(suspicious, outcome.suspiciousNames.size()) << c.what;
    }
}

// A unit becomes Bob's through a recall of the group he assigned it to; Eve's
// lone select of it clears her, by Bob.
TEST(ClearingMomentTest, AUnitOwnedThroughAHotkeyRecallClears)
{
    ActionBlockBuilder actions = AllBuild();
    actions.At(10).Select(kBob, {80}).Hotkey(kBob, kHotkeyAssign, 5).Select(kBob, {81});
    actions.At(20).Hotkey(kBob, kHotkeySelect, 5).Move(kBob, 1, 1);
    actions.At(400).Select(kEve, {81}).At(500).Select(kEve, {80});
    const ReplayOutcome outcome = CheckGame(actions);
    const PlayerVerdict eve = VerdictOf(outcome, 1);
    // 81 was only selected, never ordered: the select at 400 clears nobody.
    EXPECT_FALSE(eve.suspicious);
    EXPECT_EQ(eve.clearedAtFrame, 500u);
    EXPECT_EQ(eve.clearedBy, "Bob");
}

// Verdicts follow the active slots in slot order, with the slot's index.
TEST(ClearingMomentTest, VerdictsFollowTheActiveSlots)
{
    ActionBlockBuilder actions = AllBuild();
    actions.At(700).Select(kAnn, {40});
    const ReplayOutcome outcome = CheckGame(actions);
    ASSERT_EQ(outcome.verdicts.size(), 3u);
    EXPECT_EQ(outcome.verdicts[0].slot, 0);
    EXPECT_EQ(outcome.verdicts[1].slot, 1);
    EXPECT_EQ(outcome.verdicts[2].slot, 3);
    EXPECT_EQ(outcome.activeNames[2], "Ann");
    EXPECT_FALSE(outcome.verdicts[2].suspicious);
    EXPECT_EQ(outcome.verdicts[2].clearedAtFrame, 700u);
    EXPECT_EQ(outcome.verdicts[2].clearedBy, "Bob");
}

// Two slots with one id share the candidate: each clearing select clears one
// of them, the earlier slot first.
TEST(ClearingMomentTest, SlotsSharingAnIdAreClearedOneSelectEach)
{
    ReplayBuilder twins = Game().Player(4, "Twin", kEve);
    ActionBlockBuilder actions = AllBuild();
    actions.At(700).Select(kEve, {40}).At(800).Select(kEve, {60});
    const ReplayOutcome outcome = CheckGame(actions, twins);
    ASSERT_EQ(outcome.verdicts.size(), 4u);
    const PlayerVerdict eve = VerdictOf(outcome, 1);
    const PlayerVerdict twin = VerdictOf(outcome, 4);
    EXPECT_EQ(eve.clearedAtFrame, 700u);
    EXPECT_EQ(eve.clearedBy, "Bob");
    EXPECT_EQ(twin.clearedAtFrame, 800u);
    EXPECT_EQ(twin.clearedBy, "Ann");

    // One select clears only the first.
    ActionBlockBuilder once = AllBuild();
    once.At(700).Select(kEve, {40});
    const ReplayOutcome onceOutcome = CheckGame(once, twins);
    EXPECT_FALSE(VerdictOf(onceOutcome, 1).suspicious);
    EXPECT_TRUE(VerdictOf(onceOutcome, 4).suspicious);
}

// The outcome is emptied from one replay to the next.
TEST(ClearingMomentTest, NothingCarriesToTheNextReplay)
{
    ReplayChecker checker;
    ReplayOutcome outcome;
    ActionBlockBuilder cleared = AllBuild();
    cleared.At(700).Select(kEve, {40});
    const Bytes first = Game().Actions(cleared.Bytes()).Build();
    const Bytes second = Game().Actions(AllBuild().Bytes()).Build();
    ASSERT_EQ(checker.Check(first.data(), first.size(), DetectionSettings(), outcome), ReplayCheck::kChecked);
    EXPECT_FALSE(VerdictOf(outcome, 1).suspicious);
    ASSERT_EQ(checker.Check(second.data(), second.size(), DetectionSettings(), outcome), ReplayCheck::kChecked);
    ASSERT_EQ(outcome.verdicts.size(), 3u);
    EXPECT_TRUE(VerdictOf(outcome, 1).suspicious);
    EXPECT_EQ(VerdictOf(outcome, 1).clearedBy, "");
    const Bytes tooShort = ReplayBuilder(Game()).Frames(100).Actions(cleared.Bytes()).Build();
    EXPECT_EQ(checker.Check(tooShort.data(), tooShort.size(), DetectionSettings(), outcome), ReplayCheck::kTooShort);
    EXPECT_TRUE(outcome.verdicts.empty());
}
