/*
 * Builds synthetic replays from scripted actions, runs them through the checker and compares the
 * resulting player records and run counts with what the script must give. Most tests extend a
 * common opening in which both players build, write the replay to a temporary tree under a fresh
 * name, check it, and then ask whether that path stands in a player's record. Ownership is
 * observed only indirectly: one player gives a command with a selection, the other selects a unit
 * alone, and being cleared shows that the first player owned it. Records add up over the checks
 * within one test, so the path tells the replays apart, while each test starts with an empty set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

// This is 15 minutes at 1428 frames a minute, exactly the default minimum, so a replay of this
// length is just long enough to be checked.
constexpr uint32_t kFifteenMinutes = 21420;
constexpr uint8_t kBob = 0;
constexpr uint8_t kEve = 1;

// Replays of Bob (player 0) and Eve (player 1), checked one by one. Both build
// at the start, before any selection, so both are active and own nothing yet;
// each test then decides what Eve does and whether that clears her.
class CheckReplayTest : public ::testing::Test {
protected:
    // Building makes a player active, and with nothing selected yet it marks no unit as owned. The
    // builder is left at frame 2, so actions a test appends without its own At follow the builds.
    static ActionBlockBuilder BothBuild()
    {
        ActionBlockBuilder actions;
        actions.At(1).Build(kBob, kOrderBuild, 10, 10, 111).Build(kEve, kOrderBuild, 20, 20, 111).At(2);
        return actions;
    }
    static ReplayBuilder BobAndEve()
    {
        return ReplayBuilder().Frames(kFifteenMinutes).Player(0, "Bob").Player(1, "Eve");
    }

    // Writes the replay under a new name, checks it and returns its path.
    std::string Check(const ActionBlockBuilder& actions, ReplayBuilder replay = BobAndEve())
    {
        // The counter gives each replay its own path. Records list paths, so a reused name would
        // make two replays of one test indistinguishable.
        std::string path = tree.Path("game" + std::to_string(++replayCount) + ".rep");
        // The replay parameter is a copy, so setting its actions here leaves a builder that the
        // caller passes again untouched. EXPECT is used because the ASSERT macros cannot stand in
        // a function that returns a value.
        EXPECT_TRUE(replay.Actions(actions.Bytes()).WriteTo(path));
        lastCheck = results.CheckReplay(path);
        return path;
    }
    // The comparison is exact, unlike the checker's own matching of names, so a test must ask for
    // the spelling that was recorded first. The result is null when no counted replay had the
    // player; callers look the record up again after a Check, which can add records.
    const PlayerStats* Record(const std::string& name)
    {
        for (const PlayerStats& record : results.players) {
            if (record.name == name)
                return &record;
        }
        return nullptr;
    }
    // Whether the named player's record holds path (counted and not cleared).
    bool Suspicious(const std::string& name, const std::string& path)
    {
        // A missing record also gives false, so false means either cleared or never counted. Tests
        // that need to tell these apart look at gameCount or lastCheck as well.
        const PlayerStats* record = Record(name);
        if (record == nullptr)
            return false;
        const auto& paths = record->suspiciousReplays;
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    TempTree tree;
    RecordingProgress progress;
    // This holds on to progress, which is therefore declared above it: members are built in order
    // of declaration and destroyed in reverse.
    CheckResults results{progress};
    // Starts as a failure, so that a test expecting kChecked cannot pass before Check has run.
    ReplayCheck lastCheck = ReplayCheck::kUnreadable;
    int replayCount = 0;
};

}  // namespace

TEST_F(CheckReplayTest, LoneSelectOfAnotherPlayersUnitClears)
{
    // The Move makes Bob the owner of 40, so Eve's select of 40 alone clears her. Bob also
    // selected 40 alone, but it is his own unit, which is why he stays suspicious.
    auto actions = BothBuild().Select(kBob, {40}).Move(kBob, 5, 5).Select(kEve, {40});
    std::string path = Check(actions);
    EXPECT_EQ(lastCheck, ReplayCheck::kChecked);
    EXPECT_FALSE(Suspicious("Eve", path));
    EXPECT_TRUE(Suspicious("Bob", path));
    // The game counts for a cleared player too; clearing only keeps the path out of the record.
    EXPECT_EQ(Record("Eve")->gameCount, 1);
    EXPECT_EQ(Record("Bob")->gameCount, 1);
}

TEST_F(CheckReplayTest, OwnersAreThoseKnownAtTheEndOfTheGame)
{
    // Eve looks at unit 40 before Bob ever orders it.
    std::string path = Check(BothBuild().Select(kEve, {40}).At(500).Select(kBob, {40}).Train(kBob, 0));
    // Eve selects at frame 2 and Bob's Train comes at frame 500. Judging her select at the moment
    // it is read would find no owner and leave her suspicious.
    EXPECT_FALSE(Suspicious("Eve", path));
}

// Bob owns 40 and 41, Eve owns 50; then Eve does one thing.
TEST_F(CheckReplayTest, OnlyALoneSelectOfAForeignOwnedUnitClears)
{
    struct Case {
        const char* what;
        void (*eve)(ActionBlockBuilder&);
        bool cleared;
    };
    const Case cases[] = {
        {"control", [](ActionBlockBuilder& a) { a.Select(kEve, {41}); }, true},
        {"several units",
            [](ActionBlockBuilder& a) {
                // Bob owns both units, so only the number selected keeps this from clearing her.
                a.Select(kEve, {40, 41});
            },
            false},
        {"the same unit twice",
            [](ActionBlockBuilder& a) {
                // The entries are counted, not the distinct units: two entries of 40 are no lone
                // select.
                a.Select(kEve, {40, 40});
            },
            false},
        {"shift select of one", [](ActionBlockBuilder& a) { a.ShiftSelect(kEve, {40}); }, false},
        {"shift deselect to one",
            [](ActionBlockBuilder& a) {
                // This leaves 40 alone in her selection, yet what counts is a Select action naming
                // one unit, not a selection that shrinks to one.
                a.Select(kEve, {40, 41}).ShiftDeselect(kEve, {41});
            },
            false},
        {"her own unit", [](ActionBlockBuilder& a) { a.Select(kEve, {50}); }, false},
        {"a unit nobody ordered", [](ActionBlockBuilder& a) { a.Select(kEve, {60}); }, false},
        {"no unit at all", [](ActionBlockBuilder& a) { a.Select(kEve, {}); }, false},
        {"recalling a group of one", [](ActionBlockBuilder& a) { a.Hotkey(kEve, kHotkeySelect, 4); }, false},
    };
    for (const Case& c : cases) {
        // Eve's group 4 holds 41 alone, put there without a lone select.
        auto actions = BothBuild().Select(kBob, {40, 41}).Move(kBob, 5, 5);
        // Selecting 41 together with 50 and then dropping 50 leaves 41 alone without clearing her.
        // A plain select of 41 here would clear Eve in every case and hide what the case itself
        // does.
        actions.Select(kEve, {41, 50}).ShiftDeselect(kEve, {50}).Hotkey(kEve, kHotkeyAssign, 4);
        // The Stim is a command given with 50 selected, which makes 50 hers. Her lone select of it
        // just before therefore clears nobody.
        actions.Select(kEve, {50}).Stim(kEve).At(3);
        c.eve(actions);
        std::string path = Check(actions);
        EXPECT_EQ(!Suspicious("Eve", path), c.cleared) << c.what;
        // Bob does the same in each case and never selects a foreign unit, so a change in his
        // result would mean that Eve's actions had touched his.
        EXPECT_TRUE(Suspicious("Bob", path)) << c.what;
    }
}

// Bob's tracked selection at the moment he moves decides what he owns; Eve
// then selects unit probe alone and is cleared exactly when Bob owns it.
TEST_F(CheckReplayTest, SelectionsAndHotkeyGroupsAreFollowed)
{
    struct Case {
        const char* what;
        void (*bob)(ActionBlockBuilder&);
        // The unit Eve selects alone at the end, after Bob's move. It need not be one that Bob
        // selected last.
        uint16_t probe;
        bool owned;
    };
    const Case cases[] = {
        {"control", [](ActionBlockBuilder& a) { a.Select(kBob, {40}); }, 40, true},
        {"select replaces", [](ActionBlockBuilder& a) { a.Select(kBob, {40}).Select(kBob, {41}); }, 40, false},
        {"shift select replaces too", [](ActionBlockBuilder& a) { a.Select(kBob, {40}).ShiftSelect(kBob, {41}); }, 40,
            false},
        {"deselect removes the first match only",
            [](ActionBlockBuilder& a) {
                // Only the first id, 5, is taken, and only its first entry goes: 5, 7, 5 becomes
                // 7, 5. Unit 5 is thus still selected when Bob moves.
                a.Select(kBob, {5, 7, 5}).ShiftDeselect(kBob, {5, 7});
            },
            5, true},
        {"deselect takes only the first id",
            [](ActionBlockBuilder& a) {
                // The same actions as in the case before, probed with 7: the second id in the
                // deselect is ignored, so 7 stays selected as well.
                a.Select(kBob, {5, 7, 5}).ShiftDeselect(kBob, {5, 7});
            },
            7, true},
        {"deselect of the only unit", [](ActionBlockBuilder& a) { a.Select(kBob, {5}).ShiftDeselect(kBob, {5}); }, 5,
            false},
        {"deselect before any selection", [](ActionBlockBuilder& a) { a.ShiftDeselect(kBob, {5}); }, 5, false},
        {"recall of an assigned group",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 3).Select(kBob, {41}).Hotkey(kBob, kHotkeySelect, 3);
            },
            40, true},
        {"recall replaces the selection",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 3).Select(kBob, {41}).Hotkey(kBob, kHotkeySelect, 3);
            },
            41, false},
        {"group 0 is keyed as 10 both ways",
            [](ActionBlockBuilder& a) {
                // Assign and recall must map group 0 to the same key. If only one of them did, the
                // recall would find an empty group and 40 would not be owned.
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 0).Select(kBob, {41}).Hotkey(kBob, kHotkeySelect, 0);
            },
            40, true},
        {"groups are apart",
            [](ActionBlockBuilder& a) {
                // Group 4 was never assigned. Recalling it replaces the selection of 41 with
                // nothing, so the move that follows marks no unit.
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 3).Select(kBob, {41}).Hotkey(kBob, kHotkeySelect, 4);
            },
            41, false},
        {"groups are per player",
            [](ActionBlockBuilder& a) {
                // Eve takes two units so that this select cannot clear her by itself. Bob's own
                // group 3 is empty, so his recall drops 41.
                a.Select(kEve, {40, 42})
                    .Hotkey(kEve, kHotkeyAssign, 3)
                    .Select(kBob, {41})
                    .Hotkey(kBob, kHotkeySelect, 3);
            },
            41, false},
        {"recall before any selection changes nothing",
            [](ActionBlockBuilder& a) {
                // The first recall finds neither a group nor a selection. The second, with 40
                // selected, recalls the still empty group 3 and so leaves Bob nothing to move.
                a.Hotkey(kBob, kHotkeySelect, 3).Select(kBob, {40}).Hotkey(kBob, kHotkeySelect, 3);
            },
            40, false},
        {"assign before any selection leaves the group empty",
            [](ActionBlockBuilder& a) {
                // The group must be filled with what was selected at the assign, which is nothing.
                // Were it tied to the later selection, the recall would bring back 40.
                a.Hotkey(kBob, kHotkeyAssign, 3).Select(kBob, {40}).Hotkey(kBob, kHotkeySelect, 3);
            },
            40, false},
        {"no-unit select is unit 0", [](ActionBlockBuilder& a) { a.Select(kBob, {}); }, 0, true},
        {"add puts the selection into the group",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Select(kBob, {41}).Hotkey(kBob, kHotkeyAdd, 1);
                a.Select(kBob, {42}).Hotkey(kBob, kHotkeySelect, 1);
            },
            41, true},
        {"add keeps what the group held",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Select(kBob, {41}).Hotkey(kBob, kHotkeyAdd, 1);
                a.Select(kBob, {42}).Hotkey(kBob, kHotkeySelect, 1);
            },
            40, true},
        {"add leaves the selection alone",
            [](ActionBlockBuilder& a) {
                // The group now holds 40 and 41, but without a recall the selection is still 41
                // alone, so the move does not make 40 his.
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Select(kBob, {41}).Hotkey(kBob, kHotkeyAdd, 1);
            },
            40, false},
        {"add to group 0 meets its recall",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {41}).Hotkey(kBob, kHotkeyAdd, 0).Select(kBob, {42}).Hotkey(kBob, kHotkeySelect, 0);
            },
            41, true},
        {"add without a selection adds nothing",
            [](ActionBlockBuilder& a) {
                a.Hotkey(kBob, kHotkeyAdd, 1).Select(kBob, {42}).Hotkey(kBob, kHotkeySelect, 1);
            },
            42, false},
        {"add stops at twelve units",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).Hotkey(kBob, kHotkeyAssign, 1);
                // The group holds eleven units, so 50 takes the twelfth place and 51 is dropped.
                // The select of 60 in between makes sure that the move uses the recalled group and
                // not the old selection.
                a.Select(kBob, {50, 51}).Hotkey(kBob, kHotkeyAdd, 1).Select(kBob, {60}).Hotkey(kBob, kHotkeySelect, 1);
            },
            51, false},
        {"add fills the twelfth place",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).Hotkey(kBob, kHotkeyAssign, 1);
                a.Select(kBob, {50, 51}).Hotkey(kBob, kHotkeyAdd, 1).Select(kBob, {60}).Hotkey(kBob, kHotkeySelect, 1);
            },
            50, true},
        {"add skips units the group holds",
            [](ActionBlockBuilder& a) {
                // Adding 40, 41 to a group that already holds them must change nothing. Had it
                // become 40, 41, 40, 41, the deselect would remove only the first 41, and the
                // second would still be owned after the move.
                a.Select(kBob, {40, 41}).Hotkey(kBob, kHotkeyAssign, 1).Hotkey(kBob, kHotkeyAdd, 1);
                a.Hotkey(kBob, kHotkeySelect, 1).ShiftDeselect(kBob, {41});
            },
            41, false},
        {"later kinds change nothing",
            [](ActionBlockBuilder& a) {
                // Kind 3 is none of assign, select and add. Treated as a recall it would bring
                // back 40 and lose 41.
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Select(kBob, {41}).Hotkey(kBob, 3, 1);
            },
            41, true},
        // A recalled group is the selection: changing one must leave the other.
        {"deselect after a recall leaves the group",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40, 41}).Hotkey(kBob, kHotkeyAssign, 1).Hotkey(kBob, kHotkeySelect, 1);
                // If selection and group shared one list, the deselect would take 41 out of the
                // group too, and the second recall could not restore it.
                a.ShiftDeselect(kBob, {41}).Hotkey(kBob, kHotkeySelect, 1);
            },
            41, true},
        {"assigning another group from a recalled one copies it",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Hotkey(kBob, kHotkeySelect, 1);
                // Group 2 takes 40 from the recalled selection, and then group 1 is overwritten
                // with 41. Recalling group 2 must still give 40, so it may not refer back to group
                // 1.
                a.Hotkey(kBob, kHotkeyAssign, 2).Select(kBob, {41}).Hotkey(kBob, kHotkeyAssign, 1);
                a.Hotkey(kBob, kHotkeySelect, 2);
            },
            40, true},
        {"a group assigned anew after its recall is recalled anew",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Hotkey(kBob, kHotkeySelect, 1);
                // Group 1 goes from 40 to 41 after it has been recalled once. The last recall must
                // read the new contents, so Bob moves 41 and not 40.
                a.Select(kBob, {41}).Hotkey(kBob, kHotkeyAssign, 1).Select(kBob, {42}).Hotkey(kBob, kHotkeySelect, 1);
            },
            40, false},
        {"adding to another group after a recall",
            [](ActionBlockBuilder& a) {
                a.Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Select(kBob, {41}).Hotkey(kBob, kHotkeyAssign, 2);
                // The selection comes from group 1 while group 2 grows: 41 plus the recalled 40.
                // Recalling group 2 then gives both units to the move.
                a.Hotkey(kBob, kHotkeySelect, 1).Hotkey(kBob, kHotkeyAdd, 2).Hotkey(kBob, kHotkeySelect, 2);
            },
            40, true},
    };
    for (const Case& c : cases) {
        ActionBlockBuilder actions = BothBuild();
        c.bob(actions);
        // The move turns Bob's current selection into owned units, and an empty selection marks
        // none. It also has to come after the case's actions, since a selection alone gives no
        // ownership.
        actions.Move(kBob, 5, 5).At(900).Select(kEve, {c.probe});
        std::string path = Check(actions);
        ASSERT_EQ(lastCheck, ReplayCheck::kChecked) << c.what;
        EXPECT_EQ(!Suspicious("Eve", path), c.owned) << c.what;
    }
}

// Each add and recall of the same group would double it if adding were not
// bounded: forty pairs would need terabytes.
TEST_F(CheckReplayTest, AddingAGroupToItselfOverAndOverStaysBounded)
{
    ActionBlockBuilder actions = BothBuild();
    actions.Select(kBob, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Hotkey(kBob, kHotkeyAssign, 1);
    for (int i = 0; i < 40; ++i)
        actions.Hotkey(kBob, kHotkeyAdd, 1).Hotkey(kBob, kHotkeySelect, 1);
    // Removing 12 works only if the adds left no second entry of it. Eve then tries 12, which
    // should do nothing, and 11, which should clear her.
    actions.ShiftDeselect(kBob, {12}).Move(kBob, 5, 5).At(900).Select(kEve, {12}).Select(kEve, {11});
    const std::string path = Check(actions);
    ASSERT_EQ(lastCheck, ReplayCheck::kChecked);
    // Eve is cleared by unit 11, Bob's; unit 12 left his selection before he moved.
    EXPECT_FALSE(Suspicious("Eve", path));
    EXPECT_TRUE(Suspicious("Bob", path));

    // The replay above cannot show that 12 is unowned, because 11 clears Eve in either case. Here
    // she selects only 12, so staying suspicious proves that a single deselect removed it from the
    // recalled group.
    const std::string lone = Check(BothBuild()
                                       .Select(kBob, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
                                       .Hotkey(kBob, kHotkeyAssign, 1)
                                       .Hotkey(kBob, kHotkeyAdd, 1)
                                       .Hotkey(kBob, kHotkeySelect, 1)
                                       .ShiftDeselect(kBob, {12})
                                       .Move(kBob, 5, 5)
                                       .At(900)
                                       .Select(kEve, {12}));
    EXPECT_TRUE(Suspicious("Eve", lone));
}

// One checker reads every replay with the same tables: nothing of one replay
// may reach the next.
TEST_F(CheckReplayTest, NothingOfOneReplayReachesTheNext)
{
    // Bob owns 40, his group 1 holds 40, Eve's selection is 40 and both built.
    auto first = BothBuild().Select(kBob, {40}).Hotkey(kBob, kHotkeyAssign, 1).Move(kBob, 1, 1);
    // Eve selects two units so that she is not cleared here. Groups 15 and 200 lie outside the
    // usual ten, so their contents must be dropped between replays as well.
    first.Select(kEve, {40, 41}).Hotkey(kEve, kHotkeyAssign, 15).Hotkey(kEve, kHotkeyAssign, 200);
    Check(first);
    // Eve's lone select of 40 finds no owner, Bob's recalls find empty
    // groups, and Eve's command without a selection marks nothing.
    ActionBlockBuilder second;
    second.At(1).Build(kBob, kOrderBuild, 1, 1, 111).Build(kEve, kOrderBuild, 2, 2, 111);
    // Had group 15 kept its units, this move would make 40 and 41 Eve's, and Bob's lone select of
    // 41 would clear him. The recall must come up empty and the move mark nothing.
    second.Select(kEve, {60}).Hotkey(kEve, kHotkeySelect, 15).Move(kEve, 1, 1);
    second.Select(kEve, {60}).Hotkey(kEve, kHotkeySelect, 200).Move(kEve, 1, 1);
    second.Hotkey(kBob, kHotkeySelect, 1).Select(kBob, {41}).Hotkey(kBob, kHotkeySelect, 1).Move(kBob, 1, 1);
    // Each of them selects a unit that the other would own only through leftovers of the first
    // replay, so both must stay suspicious.
    second.At(900).Select(kEve, {40}).Select(kBob, {41});
    const std::string path = Check(second);
    EXPECT_TRUE(Suspicious("Eve", path));
    EXPECT_TRUE(Suspicious("Bob", path));
    // Only who builds in a replay is active in it.
    const std::string third = Check(ActionBlockBuilder().Select(kBob, {40}).Move(kBob, 1, 1));
    // The two earlier games are counted. The third is not, because Bob only selects and moves in
    // it.
    EXPECT_EQ(Record("Bob")->gameCount, 2);
    EXPECT_FALSE(Suspicious("Bob", third));
}

TEST_F(CheckReplayTest, OnlyPlayersWhoBuildOrMorphCount)
{
    std::string path = Check(ActionBlockBuilder().Select(kBob, {40}).Train(kBob, 0).Move(kEve, 1, 1));
    EXPECT_EQ(lastCheck, ReplayCheck::kChecked);
    // The replay counts as checked even though nobody in it was active; it just leaves no record.
    EXPECT_TRUE(results.players.empty());

    path = Check(ActionBlockBuilder().Morph(kEve, 103).Select(kBob, {40}).Train(kBob, 0));
    // Only Eve is recorded, for her Morph. Bob's Train makes 40 his but does not make him active.
    ASSERT_EQ(results.players.size(), 1u);
    EXPECT_TRUE(Suspicious("Eve", path));
}

TEST_F(CheckReplayTest, MinimumGameTimeDecidesWhichReplaysCount)
{
    struct Case {
        const char* config;
        uint32_t frames;
        bool checked;
    };
    // At 1428 frames a minute, 10 minutes are 14280 frames and the limit itself still counts, so
    // 14280 passes and 14279 does not. With no setting the limit is 15 minutes. Zero, a negative
    // number and a word that is no number each let very short games through.
    const Case cases[] = {
        {"", 21420, true},
        {"", 21419, false},
        {"[Main]\nMinimumGameTime = 10\n\n", 14280, true},
        {"[Main]\nMinimumGameTime = 10\n\n", 14279, false},
        {"[Main]\nMinimumGameTime = 0\n\n", 0, true},
        {"[Main]\nMinimumGameTime = -3\n\n", 0, true},
        {"[Main]\nMinimumGameTime = soon\n\n", 5, true},
    };
    for (const Case& c : cases) {
        TempTree files;
        files.File("Config.ini", c.config);
        // A fresh set of results for each case keeps the number of players below from including
        // those of earlier cases.
        CheckResults run(progress);
        run.settings = ReadSettingsFile(files.Path("Config.ini")).settings;
        std::string path = files.Path("game.rep");
        // The actions are the same for each case, so only the frame count given here decides, not
        // the frame of the last action.
        ASSERT_TRUE(BobAndEve().Frames(c.frames).Actions(BothBuild().Bytes()).WriteTo(path));
        EXPECT_EQ(run.CheckReplay(path), c.checked ? ReplayCheck::kChecked : ReplayCheck::kTooShort)
            << c.config << c.frames;
        EXPECT_EQ(run.players.size(), c.checked ? 2u : 0u) << c.config << c.frames;
    }
}

TEST_F(CheckReplayTest, FilesThatAreNotReplaysAreSkipped)
{
    // A named pipe would block a reader until someone writes to it.
    tree.File("text.rep", "hello").Folder("folder.rep").Pipe("pipe.rep");
    EXPECT_EQ(results.CheckReplay(tree.Path("text.rep")), ReplayCheck::kUnreadable);
    EXPECT_EQ(results.CheckReplay(tree.Path("folder.rep")), ReplayCheck::kUnreadable);
    EXPECT_EQ(results.CheckReplay(tree.Path("missing.rep")), ReplayCheck::kUnreadable);
    EXPECT_EQ(results.CheckReplay(tree.Path("pipe.rep")), ReplayCheck::kUnreadable);
    EXPECT_TRUE(results.players.empty());
    EXPECT_EQ(results.runCounts.unreadable, 4);
}

TEST_F(CheckReplayTest, NamesMeetWithoutRegardToAsciiCase)
{
    std::string first = Check(BothBuild());
    std::string second = Check(BothBuild(), ReplayBuilder().Frames(kFifteenMinutes).Player(0, "BOB").Player(1, "eve"));
    ASSERT_EQ(results.players.size(), 2u);
    // The spelling seen first is kept: "BOB" in the second replay adds to this record and does not
    // rename it.
    EXPECT_EQ(results.players[0].name, "Bob");
    EXPECT_EQ(results.players[0].gameCount, 2);
    EXPECT_EQ(results.players[0].suspiciousReplays, (std::vector<std::string>{first, second}));
    EXPECT_EQ(results.players[1].name, "Eve");
}

TEST_F(CheckReplayTest, ReplayCheckedTwiceCountsTwice)
{
    std::string path = Check(BothBuild());
    // Neither the count nor the list of paths looks for repeats, so checking a path again adds to
    // both.
    results.CheckReplay(path);
    EXPECT_EQ(Record("Bob")->gameCount, 2);
    EXPECT_EQ(Record("Bob")->suspiciousReplays, (std::vector<std::string>{path, path}));
}

TEST_F(CheckReplayTest, SlotsSharingAnIdShareTheCandidate)
{
    // Ann plays under Bob's id: both are counted; the path goes to the first
    // slot's record, once per occurrence left.
    auto replay = BobAndEve().Player(2, "Ann", kBob);
    std::string kept = Check(BothBuild(), replay);
    EXPECT_EQ(Record("Ann")->gameCount, 1);
    EXPECT_TRUE(Record("Ann")->suspiciousReplays.empty());
    // Bob's id is a candidate twice, once for each slot that uses it, and both go to slot 0, which
    // is found first.
    EXPECT_EQ(Record("Bob")->suspiciousReplays, (std::vector<std::string>{kept, kept}));

    // Eve owns 40 by her move, so Bob's lone select of it takes away one of the two candidates and
    // one path is left. The second such select in the next replay takes away the other.
    std::string once = Check(BothBuild().Select(kEve, {40}).Move(kEve, 1, 1).Select(kBob, {40}), replay);
    EXPECT_EQ(std::count(Record("Bob")->suspiciousReplays.begin(), Record("Bob")->suspiciousReplays.end(), once), 1);

    std::string none =
        Check(BothBuild().Select(kEve, {40}).Move(kEve, 1, 1).Select(kBob, {40}).Select(kBob, {40}), replay);
    EXPECT_EQ(std::count(Record("Bob")->suspiciousReplays.begin(), Record("Bob")->suspiciousReplays.end(), none), 0);
}

TEST_F(CheckReplayTest, CandidateIsNamedByTheFirstSlotWithItsId)
{
    // Slot 0 is empty but carries Eve's id: her path is looked up under its name.
    auto replay = ReplayBuilder()
                      .Frames(kFifteenMinutes)
                      .Slot(0, kEve, kSlotEmpty, "Ghost")
                      .Player(1, "Eve")
                      .Player(2, "Bob", kBob);
    Check(BothBuild(), replay);
    ASSERT_NE(Record("Eve"), nullptr);
    EXPECT_EQ(Record("Eve")->gameCount, 1);
    // Her id leads to slot 0 and so to the name Ghost, which has no record because the slot is
    // empty. The path is dropped, though Eve's game is still counted.
    EXPECT_TRUE(Record("Eve")->suspiciousReplays.empty());
    EXPECT_EQ(Record("Bob")->suspiciousReplays.size(), 1u);

    // An id beyond the twelve slots names nobody.
    Check(ActionBlockBuilder().Build(12, kOrderBuild, 1, 1, 111),
        ReplayBuilder().Frames(kFifteenMinutes).Player(3, "Zed", 12));
    ASSERT_NE(Record("Zed"), nullptr);
    EXPECT_EQ(Record("Zed")->gameCount, 1);
    EXPECT_TRUE(Record("Zed")->suspiciousReplays.empty());
}

TEST_F(CheckReplayTest, CheckingApartAndApplyingInOrderGivesTheSameRecords)
{
    // Braced initializers run from left to right, so the fixture checks these replays in list
    // order. That matters, because the order decides both the order of the records and which
    // spelling of a name is kept.
    std::vector<std::string> paths = {
        Check(BothBuild().Select(kBob, {40}).Move(kBob, 1, 1).Select(kEve, {40})),
        Check(BothBuild(), ReplayBuilder().Frames(kFifteenMinutes).Player(0, "BOB").Player(1, "Ann")),
        Check(BothBuild(), BobAndEve().Frames(100)),
        tree.Path("missing.rep"),
    };
    // The last entry is only a path, without a file. It is checked here so that the fixture goes
    // through the same four steps as the loop below.
    results.CheckReplay(paths.back());

    CheckResults apart(progress);
    ReplayChecker checker;
    ReplayOutcome outcome;
    // One checker and one outcome serve the four paths, so data left over from a replay would show
    // up as a difference. Check fills the outcome while the arguments are evaluated, before the
    // body of ApplyCheck runs.
    for (const std::string& path : paths)
        apart.ApplyCheck(checker.Check(path, DetectionSettings(), outcome), outcome, path);

    ASSERT_EQ(apart.players.size(), results.players.size());
    for (size_t i = 0; i < results.players.size(); ++i) {
        EXPECT_EQ(apart.players[i].name, results.players[i].name);
        EXPECT_EQ(apart.players[i].gameCount, results.players[i].gameCount);
        EXPECT_EQ(apart.players[i].suspiciousReplays, results.players[i].suspiciousReplays);
    }
    EXPECT_EQ(apart.runCounts.checked, 2);
    EXPECT_EQ(apart.runCounts.tooShort, 1);
    EXPECT_EQ(apart.runCounts.unreadable, 1);
}

// Long games are checked like short ones. Bob moves unit 40 all game long and
// Eve selects it alone at its very end: a 51-minute game of 4.4 MB of action
// data, and a 17-minute one of over 524,288 actions (more than a fixed cap of
// 2^19 records let through) in 2.1 MB.
TEST_F(CheckReplayTest, LongGamesAreChecked)
{
    struct Case {
        uint32_t frames;
        uint32_t movesPerFrame;  // a Move takes 11 bytes
        uint32_t cancelsPerFrame;  // a Cancel takes 2
    };
    // The second case has 24 actions in each of 24273 frames, 582,552 in all, which is what takes
    // it past 524,288. The first has fewer actions but about twice the data.
    const Case cases[] = {{72828, 5, 0}, {24276, 4, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        auto actions = BothBuild().Select(kBob, {40});
        for (uint32_t frame = 3; frame < c.frames; ++frame) {
            actions.At(frame);
            // The x coordinate wraps past 65535 in the longer game. That does no harm, as
            // ownership comes from the selection and not from where the units go.
            for (uint32_t i = 0; i < c.movesPerFrame; ++i)
                actions.Move(kBob, static_cast<uint16_t>(frame), 5);
            for (uint32_t i = 0; i < c.cancelsPerFrame; ++i)
                actions.Raw(kBob, 0x18, {});
        }
        // The clearing select is in the very last frame, so Eve is cleared only if the action data
        // is read to its end.
        actions.At(c.frames).Select(kEve, {40});
        const size_t actionBytes = actions.Bytes().size();
        // Guards the test itself: should the builder write less data than intended, this fails
        // instead of letting the test pass on a smaller replay.
        EXPECT_GT(actionBytes, c.cancelsPerFrame > 0 ? size_t{2100000} : size_t{4300000});
        std::string path = Check(actions, BobAndEve().Frames(c.frames));
        ASSERT_EQ(lastCheck, ReplayCheck::kChecked);
        EXPECT_FALSE(Suspicious("Eve", path));
        EXPECT_TRUE(Suspicious("Bob", path));
    }
}
