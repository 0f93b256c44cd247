/*
 * Runs the same folders of generated replays through CheckResults with one job and with several,
 * and expects no visible difference. RunWith builds a fresh checker for each run and copies what
 * it leaves behind into a RunSnapshot; ExpectSameRun then compares two snapshots item by item,
 * order included. The one-job run is the reference throughout. The fixture's tree mixes spellings,
 * outcomes and bad files, so results merged in another order would show up. A last test repeats
 * the comparison over a corpus of real replays where one is present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "Corpus.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

// 15 minutes at 23.8 frames a second: 15 * 60 * 23.8 = 21420, the fewest frames that still count
// as long enough.
constexpr uint32_t kFifteenMinutes = 21420;

// Everything a run leaves behind that anyone can see.
struct RunSnapshot {
    std::vector<std::string> replayFiles;
    std::vector<PlayerStats> players;
    RunCounts counts;
    std::vector<ResultRow> rows;
    std::vector<std::string> progressCalls;
};

RunSnapshot RunWith(const std::vector<std::string>& folders, unsigned jobs, bool onlySuspicious = false)
{
    RecordingProgress progress;
    CheckResults results(progress);
    results.jobs = jobs;
    results.showOnlySuspicious = onlySuspicious;
    results.SearchAndCheck(folders);
    return {results.replayFiles, results.players, results.runCounts, results.Rows(), progress.calls};
}

void ExpectSameRun(const RunSnapshot& expected, const RunSnapshot& actual, unsigned jobs)
{
    EXPECT_EQ(actual.replayFiles, expected.replayFiles) << jobs << " jobs";
    EXPECT_EQ(actual.counts.checked, expected.counts.checked) << jobs << " jobs";
    EXPECT_EQ(actual.counts.unreadable, expected.counts.unreadable) << jobs << " jobs";
    EXPECT_EQ(actual.counts.tooShort, expected.counts.tooShort) << jobs << " jobs";
    // The loop below indexes both vectors by the expected size, so a differing size has to stop
    // here. ASSERT leaves only this function; the caller goes on to its next comparison.
    ASSERT_EQ(actual.players.size(), expected.players.size()) << jobs << " jobs";
    for (size_t i = 0; i < expected.players.size(); ++i) {
        EXPECT_EQ(actual.players[i].name, expected.players[i].name) << jobs << " jobs, record " << i;
        EXPECT_EQ(actual.players[i].gameCount, expected.players[i].gameCount) << expected.players[i].name;
        EXPECT_EQ(actual.players[i].suspiciousReplays, expected.players[i].suspiciousReplays)
            << expected.players[i].name << ", " << jobs << " jobs";
    }
    ASSERT_EQ(actual.rows.size(), expected.rows.size()) << jobs << " jobs";
    for (size_t i = 0; i < expected.rows.size(); ++i) {
        EXPECT_EQ(actual.rows[i].name, expected.rows[i].name) << jobs << " jobs";
        EXPECT_EQ(actual.rows[i].suspicious, expected.rows[i].suspicious) << jobs << " jobs";
        EXPECT_EQ(actual.rows[i].games, expected.rows[i].games) << jobs << " jobs";
        EXPECT_EQ(actual.rows[i].level, expected.rows[i].level) << jobs << " jobs";
        EXPECT_EQ(actual.rows[i].suspiciousReplays, expected.rows[i].suspiciousReplays) << jobs << " jobs";
    }
    // Progress must arrive as the same calls in the same order, however many jobs share the work.
    EXPECT_EQ(actual.progressCalls, expected.progressCalls) << jobs << " jobs";
}

// A folder where the order of results matters: the same players in many
// replays, under names that differ in letter case (the first form seen names
// the record), cleared in some games and not in others, next to copies,
// unreadable files, short games and a named pipe.
class ParallelRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Eight spellings of four people. Entries i and i + 3 are always different people, as in
        // game 0 (Bob, Eve) and game 7 (EVE, BOB), so nobody plays against himself.
        const char* const names[] = {"Bob", "eve", "BOB", "Eve", "ann", "Zed", "bOb", "EVE"};
        for (int i = 0; i < 40; ++i) {
            ActionBlockBuilder actions;
            actions.At(1).Build(0, kOrderBuild, 1, 1, 111).Build(1, kOrderBuild, 2, 2, 111).At(2);
            actions.Select(0, {static_cast<uint16_t>(40 + i % 3)}).Move(0, 5, 5);
            // Every third game player 1 looks at player 0's unit alone.
            actions.Select(1, {static_cast<uint16_t>(i % 3 == 0 ? 40 + i % 3 : 90)});
            ReplayBuilder replay;
            // Games 6, 13, 20, 27 and 34 get 100 frames and count as too short.
            replay.Frames(i % 7 == 6 ? 100 : kFifteenMinutes)
                .Player(0, names[i % 8])
                .Player(1, names[(i + 3) % 8])
                .Actions(actions.Bytes());
            if (i % 2 == 0)
                replay.Chunks(DclChunks());
            char file[32];
            // The folder follows i % 3 like the selection above, so the games where player 1 looks
            // at unit 40 all land in a/.
            std::snprintf(file, sizeof file, "%c/game%02d.rep", 'a' + i % 3, i);
            tree.File(file, replay.Build());
            if (i % 10 == 4)
                tree.File(std::string(file) + ".copy.rep", replay.Build());
        }
        tree.File("a/empty.rep").File("b/text.rep", "not a replay").File("c/zz.rep", Bytes(700, 0x5A));
        // A plain blocking open of a pipe without a writer would hang the run.
        tree.Pipe("b/pipe.rep");
    }

    TempTree tree;
};

}  // namespace

TEST_F(ParallelRunTest, AnyNumberOfJobsGivesTheSequentialRun)
{
    // The same folder twice lists every file twice.
    const std::vector<std::string> folders = {tree.Path("a"), tree.Path(), tree.Path("c/")};
    const RunSnapshot sequential = RunWith(folders, 1);
    // These guard against comparing runs in which nothing happened. The tree has 38 long replays
    // (40 games less 5 short ones, plus 3 long copies), so more than 40 checked also proves that
    // files were listed twice.
    ASSERT_GT(sequential.counts.checked, 40);
    ASSERT_GT(sequential.counts.unreadable, 0);
    ASSERT_GT(sequential.counts.tooShort, 0);
    ASSERT_FALSE(sequential.players.empty());
    // 500 is more jobs than there are files listed.
    for (unsigned jobs : {2u, 3u, 8u, 500u})
        ExpectSameRun(sequential, RunWith(folders, jobs), jobs);
}

TEST_F(ParallelRunTest, FilteredAndTinyRunsMatchToo)
{
    const RunSnapshot filtered = RunWith({tree.Path()}, 1, true);
    ExpectSameRun(filtered, RunWith({tree.Path()}, 4, true), 4);

    // Added only after the filtered runs. It gives four jobs a single file to share, and "none"
    // below, a folder that is never created, gives them no file.
    tree.File("one/only.rep",
        ReplayBuilder()
            .Frames(kFifteenMinutes)
            .Player(0, "Solo")
            .Actions(ActionBlockBuilder().Morph(0, 103).Bytes())
            .Build());
    const RunSnapshot single = RunWith({tree.Path("one")}, 1);
    ASSERT_EQ(single.counts.checked, 1);
    ExpectSameRun(single, RunWith({tree.Path("one")}, 4), 4);
    ExpectSameRun(RunWith({tree.Path("none")}, 1), RunWith({tree.Path("none")}, 4), 4);
}

TEST(ParallelCorpusRunTest, TwoJobsGiveTheSequentialRunOverTheRealReplays)
{
    if (!HaveCorpus())
        GTEST_SKIP() << "no replay corpus at " << CorpusDir();
    const std::vector<std::string> folders = {CorpusReplayDir().string()};
    const RunSnapshot sequential = RunWith(folders, 1);
    ASSERT_GT(sequential.counts.checked, 0);
    ExpectSameRun(sequential, RunWith(folders, 2), 2);
    ExpectSameRun(sequential, RunWith(folders, 5), 5);
}
