/*
 * Checks the path from player records to a displayed list: CheckResults takes its thresholds from
 * a configuration document, and FillList writes coloured rows to a RecordingRows that stands for
 * the list. Records are mostly added directly and FillList is called before the rows are read,
 * since adding a record does not by itself show it. Further tests cover the lookup of players by
 * name, the reading of settings from the document, and the frame count at which a game is long
 * enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckResults.h"
#include "DetectionSettings.h"
#include "RecordingProgress.h"
#include "RecordingRows.h"
#include "TempTree.h"

namespace {

// A run over a configuration document read from the given text.
class RowsTest : public ::testing::Test {
protected:
    void UseConfig(const std::string& text)
    {
        tree.File("Config.ini", text);
        ASSERT_TRUE(config.LoadExisting(tree.Path("Config.ini").c_str()));
    }
    void AddPlayer(const std::string& name, int suspicious, int games)
    {
        PlayerStats record;
        record.name = name;
        record.gameCount = games;
        record.suspiciousReplays.assign(static_cast<size_t>(suspicious), "x.rep");
        results.AddPlayer(record);
    }
    std::vector<uint32_t> Colors() const
    {
        std::vector<uint32_t> colors;
        for (const auto& row : rows.rows)
            colors.push_back(row.backColor);
        return colors;
    }

    TempTree tree;
    // Stays unloaded unless a test loads it, and the thresholds are then the defaults.
    OKIni config;
    RecordingProgress progress;
    RecordingRows rows;
    // Built from the three members above, so they have to be declared before it.
    CheckResults results{config, progress, rows};
};

}  // namespace

TEST_F(RowsTest, RowShowsNameCountsTextAndBlackOnLevelColor)
{
    AddPlayer("Bob", 0, 5);
    results.FillList();
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].name, "Bob");
    EXPECT_EQ(rows.rows[0].counts, "0 from 5 replays");
    EXPECT_EQ(rows.rows[0].textColor, kColorBlack);
    EXPECT_EQ(rows.rows[0].backColor, kColorGreen);
    // One fill lays the list out once and repaints it once, not once for each row.
    EXPECT_EQ(rows.layouts, 1);
    EXPECT_EQ(rows.repaints, 1);
}

TEST_F(RowsTest, NoRecordLeavesTheListEmptyAndStillRepaints)
{
    // A leftover row put straight into the list, with no record behind it. FillList has to remove
    // it and repaint even though it adds nothing.
    rows.rows.push_back({"old", "1 from 1 replays", 0, 0});
    results.FillList();
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(rows.repaints, 1);
}

TEST_F(RowsTest, FilterSkipsRecordsWithoutSuspiciousReplays)
{
    AddPlayer("Clean", 0, 5);
    AddPlayer("Dirty", 2, 5);
    AddPlayer("Other", 1, 1);
    results.showOnlySuspicious = true;
    results.FillList();
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].name, "Dirty");
    EXPECT_EQ(rows.rows[1].name, "Other");
    EXPECT_EQ(rows.rows[1].counts, "1 from 1 replays");

    results.showOnlySuspicious = false;
    results.FillList();
    // Three rows and not five: a second fill replaces the two rows of the first instead of adding
    // to them.
    EXPECT_EQ(rows.rows.size(), 3u);
}

TEST_F(RowsTest, LevelColorsFollowTheThresholds)
{
    const uint32_t G = kColorGreen, Y = kColorYellow, R = kColorRed;
    struct Case {
        const char* config;  // nullptr: no document at all
        std::vector<uint32_t> expected;  // for counts 0, 3, 4, 6, 7
    };
    // The low threshold is tested before the medium one, which shows where they are reversed: with
    // low 6 and medium 3, counts 4 and 6 stay green and 7 goes straight to red. In the row with
    // low 0 and medium 4, 3 and 4 are yellow and 6 is red.
    const Case cases[] = {
        {nullptr, {G, G, Y, Y, R}},
        {"", {G, G, Y, Y, R}},
        {"[Main]\nLowSuspicious = 6\nMedSuspicious = 3\n\n", {G, G, G, G, R}},
        {"[Main]\nLowSuspicious = none\n\n", {G, Y, Y, Y, R}},
        {"[Main]\nLowSuspicious = 0\nMedSuspicious = 4\n\n", {G, Y, Y, R, R}},
        {"[main]\nLowSuspicious = 0\n\n", {G, G, Y, Y, R}},
        {"[Main]\nLowSuspicious = \n\n", {G, G, Y, Y, R}},
    };
    for (const Case& c : cases) {
        TempTree files;
        OKIni document;
        // For nullptr the document is never loaded, unlike the empty text, which is loaded and
        // holds no keys. Both have to give the default colours.
        if (c.config != nullptr) {
            files.File("Config.ini", c.config);
            ASSERT_TRUE(document.LoadExisting(files.Path("Config.ini").c_str()));
        }
        // A list and checker of their own keep the rows of one case out of the next.
        RecordingRows list;
        CheckResults run(document, progress, list);
        for (int count : {0, 3, 4, 6, 7}) {
            PlayerStats record;
            // Each count gets its own name, and the rows come back in the order added, so the
            // colours line up with the expected list.
            record.name = "p" + std::to_string(count);
            record.gameCount = 9;
            record.suspiciousReplays.assign(static_cast<size_t>(count), "x.rep");
            run.AddPlayer(record);
        }
        run.FillList();
        std::vector<uint32_t> colors;
        for (const auto& row : list.rows)
            colors.push_back(row.backColor);
        EXPECT_EQ(colors, c.expected) << (c.config ? c.config : "(no document)");
    }
}

TEST_F(RowsTest, ClearResultsEmptiesEverything)
{
    AddPlayer("Bob", 1, 1);
    results.FillList();
    results.replayFiles.push_back("a.rep");
    // Nothing exists at this path, so the check leaves one skipped replay and one unreadable count
    // to be cleared.
    results.CheckReplay(tree.Path("missing.rep"));
    ASSERT_EQ(results.skippedReplays.size(), 1u);
    results.ClearResults();
    // The displayed rows go as well, without another call to FillList.
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_TRUE(results.replayFiles.empty());
    EXPECT_TRUE(results.players.empty());
    EXPECT_TRUE(results.skippedReplays.empty());
    EXPECT_EQ(results.runCounts.unreadable, 0);
    EXPECT_EQ(results.FindPlayer("bob"), nullptr);
}

TEST_F(RowsTest, FindPlayerFindsRecordsAppendedAfterAClear)
{
    AddPlayer("Bob", 0, 1);
    AddPlayer("Cid", 0, 1);
    ASSERT_NE(results.FindPlayer("cid"), nullptr);
    results.ClearResults();
    // Bob and Ann refill the two places that Bob and Cid held. The lookup must follow the new
    // records, so "cid" finds nothing although index 1 is taken again.
    AddPlayer("Bob", 0, 1);
    AddPlayer("Ann", 0, 1);
    ASSERT_NE(results.FindPlayer("Ann"), nullptr);
    EXPECT_EQ(results.FindPlayer("Ann")->name, "Ann");
    EXPECT_EQ(results.FindPlayer("Ann"), &results.players[1]);
    EXPECT_EQ(results.FindPlayer("cid"), nullptr);

    // The same through the records of checked replays.
    ReplayOutcome game;
    game.activeNames = {"Eve", "Dan"};
    game.suspiciousNames = {"dan"};
    results.ClearResults();
    results.RecordOutcome(game, "one.rep");
    // Only the active names change; "dan" is still the suspicious one. His second game is added to
    // the record made by the first, whatever the letter case, which gives 2 games and both paths.
    game.activeNames = {"ann", "DAN"};
    results.RecordOutcome(game, "two.rep");
    ASSERT_EQ(results.players.size(), 3u);
    EXPECT_EQ(results.FindPlayer("ANN"), &results.players[2]);
    EXPECT_EQ(results.FindPlayer("dan")->gameCount, 2);
    EXPECT_EQ(results.FindPlayer("dan")->suspiciousReplays, (std::vector<std::string>{"one.rep", "two.rep"}));
}

TEST_F(RowsTest, FindPlayerFoldsAsciiLettersOnly)
{
    EXPECT_EQ(results.FindPlayer("Bob"), nullptr);
    AddPlayer("Bob[X]", 0, 1);
    AddPlayer("\xC4rger", 0, 1);  // Latin-1 capital A with diaeresis
    // Differs from the first record only in letter case. AddPlayer keeps both, and the lookup
    // answers with the first.
    AddPlayer("bob[x]", 0, 1);
    ASSERT_NE(results.FindPlayer("BOB[x]"), nullptr);
    EXPECT_EQ(results.FindPlayer("BOB[x]")->name, "Bob[X]");
    EXPECT_EQ(results.FindPlayer("\xC4RGER"), &results.players[1]);
    // Bytes outside ASCII have to match exactly, so the small form of the same Latin-1 letter is a
    // different name.
    EXPECT_EQ(results.FindPlayer("\xE4rger"), nullptr);
    EXPECT_EQ(results.FindPlayer("Bob"), nullptr);
}

TEST_F(RowsTest, SettingsDefaultAndReadWithAtoiRules)
{
    struct Case {
        const char* config;
        int minimum;
        int low;
        int med;
    };
    // Values are read up to the first character that is not part of a number: "12abc" gives 12 and
    // "x" gives 0. A repeated key keeps its first value, a negative one is passed on unchanged,
    // and a key in the wrong letter case leaves the default.
    const Case cases[] = {
        {"", 15, 3, 6},
        {"[Main]\nMinimumGameTime = 10\nLowSuspicious = 12abc\nMedSuspicious = x\n\n", 10, 12, 0},
        {"[Main]\nMinimumGameTime = -4\nLowSuspicious = 1\nLowSuspicious = 2\n\n", -4, 1, 6},
        {"[Main]\nminimumgametime = 10\n\n", 15, 3, 6},
    };
    for (const Case& c : cases) {
        TempTree files;
        files.File("Config.ini", c.config);
        OKIni document;
        ASSERT_TRUE(document.LoadExisting(files.Path("Config.ini").c_str()));
        EXPECT_EQ(ReadSetting(document, kMinimumGameTime), c.minimum) << c.config;
        EXPECT_EQ(ReadSetting(document, kLowSuspicious), c.low) << c.config;
        EXPECT_EQ(ReadSetting(document, kMedSuspicious), c.med) << c.config;
    }
}

TEST(GameLengthTest, WholeMinutesAtTwentyThreePointEightFramesPerSecond)
{
    // At 1428 frames a minute, 21420 is exactly 15 minutes, and one frame less is too short.
    EXPECT_TRUE(LongEnough(21420, 15));
    EXPECT_FALSE(LongEnough(21419, 15));
    EXPECT_TRUE(LongEnough(14280, 10));
    EXPECT_FALSE(LongEnough(14279, 10));
    // A minimum of zero or below lets even an empty game pass.
    EXPECT_TRUE(LongEnough(0, 0));
    EXPECT_TRUE(LongEnough(0, -3));
    EXPECT_TRUE(LongEnough(0xFFFFFFFFu, 3000000));
}

TEST(GameLengthTest, TheFewestFramesLongEnough)
{
    EXPECT_EQ(MinimumFrameCount(15), 21420u);
    EXPECT_EQ(MinimumFrameCount(10), 14280u);
    EXPECT_EQ(MinimumFrameCount(0), 0u);
    EXPECT_EQ(MinimumFrameCount(-3), 0u);
    // 2147483647 * 1428 is far beyond 32 bits; the result is capped and must not wrap to a small
    // limit.
    EXPECT_EQ(MinimumFrameCount(2147483647), 0xFFFFFFFFu);
    for (int minutes = 1; minutes < 5000; minutes += 7) {
        const uint32_t frames = MinimumFrameCount(minutes);
        EXPECT_TRUE(LongEnough(frames, minutes)) << minutes;
        // The loop leaves out 0 minutes, where this subtraction would wrap to the largest
        // uint32_t.
        EXPECT_FALSE(LongEnough(frames - 1, minutes)) << minutes;
    }
}
