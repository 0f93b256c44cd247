/*
 * Runs the check over a folder of real replays and compares the outcome with the list kept of
 * them. The list is first sorted into unreadable, too short and checked files, and the run's
 * counts, progress calls and player records are then held against that.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CheckResults.h"
#include "Corpus.h"
#include "RecordingProgress.h"
#include "Utf8Path.h"

// The whole run over the real replays, against the facts recorded about them.
TEST(CorpusRunTest, RunOverTheRealReplaysMatchesTheirRecordedFacts)
{
    if (!HaveCorpus())
        GTEST_SKIP() << "no replay corpus at " << CorpusDir();
    std::vector<CorpusEntry> corpus = ReadCorpus();
    int unreadable = 0;
    int tooShort = 0;
    std::set<std::string> checked;
    const std::string folder = Utf8FromPath(CorpusReplayDir());
    // The keys in checked are spelled folder, separator, file name, because the paths in the
    // records are looked up among them as whole strings.
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    for (const CorpusEntry& entry : corpus) {
        // Each entry falls into one group: a file that does not load is unreadable whatever its
        // minutes. Of the rest, 14 minutes is too short and 15 is checked.
        if (!entry.Loads())
            ++unreadable;
        else if (std::atoi(entry.columns.at("minutes").c_str()) < 15)
            ++tooShort;
        else
            checked.insert(folder + kSeparator + entry.file);
    }

    RecordingProgress progress;
    CheckResults results(progress);
    results.SearchAndCheck({folder});

    EXPECT_EQ(results.replayFiles.size(), corpus.size());
    EXPECT_EQ(results.runCounts.unreadable, unreadable);
    EXPECT_EQ(results.runCounts.tooShort, tooShort);
    EXPECT_EQ(results.runCounts.checked, static_cast<int>(checked.size()));
    ASSERT_GE(progress.calls.size(), 2u);
    // Positions count from zero, so a run over 200 files ends with Pos 199 and then Hide.
    EXPECT_EQ(progress.calls[progress.calls.size() - 2], "Pos " + std::to_string(corpus.size() - 1));
    EXPECT_EQ(progress.calls.back(), "Hide");

    const std::vector<ResultRow> rows = results.Rows();
    ASSERT_EQ(rows.size(), results.players.size());
    int games = 0;
    for (size_t i = 0; i < results.players.size(); ++i) {
        const PlayerStats& record = results.players[i];
        games += record.gameCount;
        EXPECT_EQ(rows[i].name, record.name);
        EXPECT_LE(record.SuspiciousCount(), record.gameCount) << record.name;
        for (const std::string& path : record.suspiciousReplays)
            EXPECT_EQ(checked.count(path), 1u) << record.name << " " << path;
    }
    // Every checked game has at most its players active.
    int slots = 0;
    for (const CorpusEntry& entry : corpus) {
        if (checked.count(folder + kSeparator + entry.file) != 0)
            slots += entry.playerCount;
    }
    // Zero games would let the checks in the loop above pass without testing a single record.
    EXPECT_GT(games, 0);
    EXPECT_LE(games, slots);
}
