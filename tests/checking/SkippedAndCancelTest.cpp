/*
 * Runs CheckResults over a small folder of good, damaged, short and special files, and tests what
 * a run lists as skipped and what is left of it after a cancel. The fixture builds the tree and
 * points the progress object back at the results, so a position reported during SearchAndCheck can
 * call Cancel on that same run. Two of the tests repeat their runs with 1, 2 and 5 jobs, since
 * order, counts and rows must not depend on the number of jobs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

constexpr uint32_t kFifteenMinutes = 21420;

// The single build action makes the named player active, so a game that gets checked gives one
// result row.
Bytes Game(const char* name, uint32_t frames = kFifteenMinutes)
{
    return ReplayBuilder()
        .Frames(frames)
        .Player(0, name)
        .Actions(ActionBlockBuilder().At(1).Build(0, kOrderBuild, 1, 1, 111).Bytes())
        .Build();
}

// Cancels the run it watches when the bar reaches a given position, as a
// window's Cancel button would between two files.
class CancellingProgress : public RecordingProgress {
public:
    void SetProgressPos(int pos) override
    {
        // Recorded before the cancel, so the position that triggers it is still the last "Pos" in
        // calls.
        RecordingProgress::SetProgressPos(pos);
        if (pos == cancelAt && results != nullptr)
            results->Cancel();
    }

    CheckResults* results = nullptr;
    // Reported positions start at 0, so -1 never cancels.
    int cancelAt = -1;
};

class SkippedAndCancelTest : public ::testing::Test {
protected:
    // The counts expected below rest on this mix: a, d, f and i are good, b, e and g unreadable,
    // and c too short at 100 frames. h.rep is a folder, so it is searched and not listed as a
    // replay, which leaves eight files.
    void SetUp() override
    {
        tree.File("a.rep", Game("Ann"))
            .File("b.rep", "not a replay")
            .File("c.rep", Game("Bob", 100))
            .File("d.rep", Game("Cid"))
            .File("e.rep")
            .File("f.rep", Game("Dan"));
#ifdef _WIN32
        GTEST_SKIP() << "the runs below take a named pipe as one of their files";
#endif
        tree.Pipe("g.rep");
        tree.Folder("h.rep");
        tree.File("i.rep", Game("Eve"));
        progress.results = &results;
    }

    TempTree tree;
    CancellingProgress progress;
    // Must stay below progress: members are constructed in declaration order, and this one is
    // built from it.
    CheckResults results{progress};
};

}  // namespace

TEST_F(SkippedAndCancelTest, EverySkippedReplayIsListedInOrderWithItsReason)
{
    for (unsigned jobs : {1u, 2u, 5u}) {
        results.jobs = jobs;
        results.SearchAndCheck({tree.Path(), tree.Path("c.rep")});
        EXPECT_FALSE(results.Cancelled());
        ASSERT_EQ(results.skippedReplays.size(), 5u) << jobs << " jobs";
        const struct {
            const char* file;
            ReplayCheck check;
            const char* reason;
        } expected[] = {
            // A file handed over as a folder is searched for nothing, and says so.
            {"c.rep", ReplayCheck::kFolderNotSearched, "not a folder"},
            {"b.rep", ReplayCheck::kUnreadable, "not a replay this reader can load"},
            {"c.rep", ReplayCheck::kTooShort, "too short"},
            {"e.rep", ReplayCheck::kUnreadable, "not a replay this reader can load"},
            {"g.rep", ReplayCheck::kUnreadable, "not a regular file"},
        };
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(results.skippedReplays[i].path, tree.Path(expected[i].file)) << jobs << " jobs";
            EXPECT_EQ(results.skippedReplays[i].check, expected[i].check) << expected[i].file;
            EXPECT_EQ(results.skippedReplays[i].reason, expected[i].reason) << expected[i].file;
        }
        EXPECT_EQ(results.runCounts.checked, 4);
        // The folder entry for c.rep is in none of these counts: 3 unreadable, 1 too short and
        // that entry make the five listed.
        EXPECT_EQ(results.runCounts.unreadable, 3);
        EXPECT_EQ(results.runCounts.tooShort, 1);
    }
    // A file checked on its own is listed the same way, and a new run starts
    // the list afresh.
    results.CheckReplay(tree.Path("missing.rep"));
    ASSERT_EQ(results.skippedReplays.size(), 6u);
    EXPECT_EQ(results.skippedReplays.back().reason, (FileReadResult{FileStatus::kCannotOpen, ENOENT}.Describe()));
    results.SearchAndCheck({tree.Path("a.rep")});
    ASSERT_EQ(results.skippedReplays.size(), 1u);
    EXPECT_EQ(results.skippedReplays[0].check, ReplayCheck::kFolderNotSearched);
}

TEST_F(SkippedAndCancelTest, CancelStopsBeforeTheNextReplayAndKeepsTheRowsSoFar)
{
    for (unsigned jobs : {1u, 2u, 5u}) {
        results.jobs = jobs;
        progress.calls.clear();
        progress.cancelAt = 3;  // while d.rep, the fourth file, is about to be checked
        results.SearchAndCheck({tree.Path()});
        EXPECT_TRUE(results.Cancelled()) << jobs << " jobs";
        // The search was over before the cancel came, so all eight paths stay listed although only
        // four were checked.
        EXPECT_EQ(results.replayFiles.size(), 8u);
        // a, b, c, d and nothing after.
        EXPECT_EQ(results.runCounts.checked, 2) << jobs << " jobs";
        EXPECT_EQ(results.runCounts.unreadable, 1) << jobs << " jobs";
        EXPECT_EQ(results.runCounts.tooShort, 1) << jobs << " jobs";
        const std::vector<ResultRow> rows = results.Rows();
        ASSERT_EQ(rows.size(), 2u) << jobs << " jobs";
        EXPECT_EQ(rows[0].name, "Ann");
        EXPECT_EQ(rows[1].name, "Cid");
        ASSERT_GE(progress.calls.size(), 2u);
        // d.rep is still finished after the cancel at its position, but e.rep is never announced:
        // "Hide" follows directly.
        EXPECT_EQ(progress.calls[progress.calls.size() - 2], "Pos 3");
        EXPECT_EQ(progress.calls.back(), "Hide");
    }
    // The next run is whole again.
    progress.cancelAt = -1;
    results.SearchAndCheck({tree.Path()});
    EXPECT_FALSE(results.Cancelled());
    EXPECT_EQ(results.runCounts.checked, 4);
}

TEST_F(SkippedAndCancelTest, CancelDuringTheSearchChecksNothing)
{
    // Position 0 is reported again for the first file, but by then replayFiles would be filled.
    progress.cancelAt = 0;  // the position set while the search starts
    results.SearchAndCheck({tree.Path(), tree.Path()});
    EXPECT_TRUE(results.Cancelled());
    EXPECT_TRUE(results.replayFiles.empty());
    EXPECT_EQ(results.runCounts.checked + results.runCounts.unreadable + results.runCounts.tooShort, 0);
    EXPECT_TRUE(results.Rows().empty());
}

TEST_F(SkippedAndCancelTest, ACancelBetweenRunsIsForgotten)
{
    // SearchAndCheck starts with the cancel cleared, so only one made during the run counts.
    results.Cancel();
    results.SearchAndCheck({tree.Path()});
    EXPECT_FALSE(results.Cancelled());
    EXPECT_EQ(results.runCounts.checked, 4);
}
