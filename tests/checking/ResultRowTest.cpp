/*
 * Checks what CheckResults hands to a display and the rules behind it: rows with a name, counts
 * and a level, the lookup of players by name, the settings that set the thresholds, and the game
 * length limit. RowsTest adds finished records directly, so most of its tests need no replay.
 * FromText writes a settings file and reads it back, which lets the level and settings tests run
 * from tables of file texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckResults.h"
#include "DetectionSettings.h"
#include "RecordingProgress.h"
#include "ResultRow.h"
#include "TempTree.h"

namespace {

class RowsTest : public ::testing::Test {
protected:
    void AddPlayer(const std::string& name, int suspicious, int games)
    {
        PlayerStats record;
        record.name = name;
        record.gameCount = games;
        // Only the number of paths matters here, so the same one is repeated.
        record.suspiciousReplays.assign(static_cast<size_t>(suspicious), "x.rep");
        results.AddPlayer(record);
    }

    TempTree tree;
    RecordingProgress progress;
    // Initialised from progress, which therefore has to be declared before it.
    CheckResults results{progress};
};

// The settings a file with this text gives; nullptr: no file at all.
SettingsFile FromText(const char* text)
{
    TempTree files;
    // With nullptr nothing is written, and the path below names a file that does not exist.
    if (text != nullptr)
        files.File("Config.ini", text);
    return ReadSettingsFile(files.Path("Config.ini"));
}

}  // namespace

TEST_F(RowsTest, RowHoldsNameCountsLevelAndSuspiciousReplays)
{
    AddPlayer("Bob", 4, 5);
    const std::vector<ResultRow> rows = results.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Bob");
    EXPECT_EQ(rows[0].suspicious, 4);
    EXPECT_EQ(rows[0].games, 5);
    // With the default thresholds 3 and 6, a count of 4 is above the low one but not above the
    // medium one.
    EXPECT_EQ(rows[0].level, Level::kYellow);
    EXPECT_EQ(rows[0].suspiciousReplays, std::vector<std::string>(4, "x.rep"));
    EXPECT_EQ(CountsText(rows[0]), "4 from 5 replays");
}

TEST_F(RowsTest, FilterSkipsRecordsWithoutSuspiciousReplays)
{
    AddPlayer("Clean", 0, 5);
    AddPlayer("Dirty", 2, 5);
    AddPlayer("Other", 1, 1);
    results.showOnlySuspicious = true;
    std::vector<ResultRow> rows = results.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Dirty");
    EXPECT_EQ(rows[1].name, "Other");

    // The filter is applied when the rows are asked for, so turning it off brings back all three
    // records without another run.
    results.showOnlySuspicious = false;
    EXPECT_EQ(results.Rows().size(), 3u);
}

TEST(LevelTest, NameColourAndRankComeFromTheLevel)
{
    struct Case {
        Level level;
        const char* name;
        // Red sits in the low byte, so yellow, which is red plus green, is 0x00FFFF.
        uint32_t color;  // 0x00BBGGRR
    };
    const Case cases[] = {
        {Level::kGreen, "green", 0x00FF00},
        {Level::kYellow, "yellow", 0x00FFFF},
        {Level::kRed, "red", 0x0000FF},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(LevelName(c.level), c.name);
        EXPECT_EQ(LevelColor(c.level), c.color) << c.name;
        Level parsed = Level::kGreen;
        EXPECT_TRUE(ParseLevel(c.name, parsed));
        EXPECT_EQ(parsed, c.level);
    }
    EXPECT_LT(Level::kGreen, Level::kYellow);
    EXPECT_LT(Level::kYellow, Level::kRed);
    // A name that does not parse must leave the caller's level as it was. Names are matched by
    // case, so "Red" fails.
    Level unchanged = Level::kYellow;
    EXPECT_FALSE(ParseLevel("Red", unchanged));
    EXPECT_FALSE(ParseLevel("", unchanged));
    EXPECT_EQ(unchanged, Level::kYellow);
}

TEST(LevelTest, LevelsFollowTheThresholds)
{
    const Level G = Level::kGreen, Y = Level::kYellow, R = Level::kRed;
    struct Case {
        const char* config;  // nullptr: no file at all
        std::vector<Level> expected;  // for counts 0, 3, 4, 6, 7
    };
    // A count up to the low threshold is green, then one up to the medium threshold is yellow, and
    // the rest is red. The low one decides first: with low 6 and medium 3, a count of 4 is green
    // although it exceeds 3. A value without digits such as "none" reads as 0, while an empty
    // value or a section spelled "[main]" leaves the defaults.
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
        const DetectionSettings settings = FromText(c.config).settings;
        std::vector<Level> levels;
        for (int count : {0, 3, 4, 6, 7})
            levels.push_back(LevelOf(count, settings));
        EXPECT_EQ(levels, c.expected) << (c.config ? c.config : "(no file)");
    }
}

TEST(LevelTest, CountsTextIsWrittenInOnePlace)
{
    EXPECT_EQ(CountsText(0, 0), "0 from 0 replays");
    EXPECT_EQ(CountsText(12, 2147483647), "12 from 2147483647 replays");
}

TEST_F(RowsTest, ClearResultsEmptiesEverything)
{
    AddPlayer("Bob", 1, 1);
    results.replayFiles.push_back("a.rep");
    // A file that does not exist counts as unreadable and is listed as skipped, which gives the
    // clear below something to remove.
    results.CheckReplay(tree.Path("missing.rep"));
    ASSERT_EQ(results.skippedReplays.size(), 1u);
    results.ClearResults();
    EXPECT_TRUE(results.Rows().empty());
    EXPECT_TRUE(results.replayFiles.empty());
    EXPECT_TRUE(results.players.empty());
    EXPECT_TRUE(results.skippedReplays.empty());
    EXPECT_EQ(results.runCounts.unreadable, 0);
    // The lookup by name has to forget its entries along with the records.
    EXPECT_EQ(results.FindPlayer("bob"), nullptr);
}

TEST_F(RowsTest, FindPlayerFindsRecordsAppendedAfterAClear)
{
    AddPlayer("Bob", 0, 1);
    AddPlayer("Cid", 0, 1);
    ASSERT_NE(results.FindPlayer("cid"), nullptr);
    results.ClearResults();
    // Ann now takes index 1, where Cid was before the clear. A lookup that kept old positions
    // would find her under "cid".
    AddPlayer("Bob", 0, 1);
    AddPlayer("Ann", 0, 1);
    ASSERT_NE(results.FindPlayer("Ann"), nullptr);
    EXPECT_EQ(results.FindPlayer("Ann")->name, "Ann");
    // FindPlayer points into players itself, so the pointer is good only until that vector grows
    // or is cleared.
    EXPECT_EQ(results.FindPlayer("Ann"), &results.players[1]);
    EXPECT_EQ(results.FindPlayer("cid"), nullptr);

    // The same through the records of checked replays.
    ReplayOutcome game;
    game.activeNames = {"Eve", "Dan"};
    game.suspiciousNames = {"dan"};
    results.ClearResults();
    results.RecordOutcome(game, "one.rep");
    // The suspicious name stays "dan" for the second game as well. DAN joins Dan's record at index
    // 1, and ann opens the third.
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
    // Equal to the first record once letters are folded; the lookup has to return the earlier one.
    AddPlayer("bob[x]", 0, 1);
    ASSERT_NE(results.FindPlayer("BOB[x]"), nullptr);
    EXPECT_EQ(results.FindPlayer("BOB[x]")->name, "Bob[X]");
    EXPECT_EQ(results.FindPlayer("\xC4RGER"), &results.players[1]);
    // 0xC4 and 0xE4 differ by 0x20, just as ASCII capitals and small letters do, so a fold applied
    // to every byte would match them.
    EXPECT_EQ(results.FindPlayer("\xE4rger"), nullptr);
    EXPECT_EQ(results.FindPlayer("Bob"), nullptr);
}

TEST(SettingsTest, DefaultAndReadWithAtoiRules)
{
    struct Case {
        const char* config;
        int minimum;
        int low;
        int med;
    };
    // Leading digits count ("12abc" is 12), text without digits is 0, the first of two equal keys
    // wins, and a key in other letter case is ignored.
    const Case cases[] = {
        {"", 15, 3, 6},
        {"[Main]\nMinimumGameTime = 10\nLowSuspicious = 12abc\nMedSuspicious = x\n\n", 10, 12, 0},
        {"[Main]\nMinimumGameTime = -4\nLowSuspicious = 1\nLowSuspicious = 2\n\n", -4, 1, 6},
        {"[Main]\nminimumgametime = 10\n\n", 15, 3, 6},
    };
    for (const Case& c : cases) {
        const SettingsFile file = FromText(c.config);
        ASSERT_TRUE(file.read) << c.config;
        EXPECT_EQ(file.settings.MinimumGameTime(), c.minimum) << c.config;
        EXPECT_EQ(file.settings.LowSuspicious(), c.low) << c.config;
        EXPECT_EQ(file.settings.MedSuspicious(), c.med) << c.config;
        EXPECT_EQ(file.settings.MinimumFrames(), MinimumFrameCount(c.minimum)) << c.config;
    }
}

TEST(SettingsTest, ValuesNotUsedAsWrittenAreNoted)
{
    // A note does not mean that the value was rejected: -4 and 12 are still used. A plus sign, a
    // trailing space or an empty value, as in the last check, gives no note.
    const SettingsFile file = FromText("[Main]\nMinimumGameTime = -4\nLowSuspicious = 12abc\nMedSuspicious = 7\n\n");
    ASSERT_EQ(file.notes.size(), 2u);
    EXPECT_STREQ(file.notes[0].key, "MinimumGameTime");
    EXPECT_EQ(file.notes[0].text, "-4");
    EXPECT_STREQ(file.notes[0].problem, "negative");
    EXPECT_EQ(file.notes[0].used, -4);
    EXPECT_STREQ(file.notes[1].key, "LowSuspicious");
    EXPECT_STREQ(file.notes[1].problem, "not a number");
    EXPECT_EQ(file.notes[1].used, 12);
    EXPECT_TRUE(FromText("[Main]\nMinimumGameTime = +10 \nLowSuspicious =\n\n").notes.empty());
}

TEST(SettingsTest, AFileThatIsNotThereOrNotReadableGivesTheDefaultsAndWhy)
{
    const SettingsFile missing = FromText(nullptr);
    EXPECT_FALSE(missing.read);
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.settings, DetectionSettings());

    TempTree files;
    // A folder under the file's name makes the path exist without being readable as settings,
    // which has to be told apart from a missing file.
    files.Folder("Config.ini");
    const SettingsFile folder = ReadSettingsFile(files.Path("Config.ini"));
    EXPECT_FALSE(folder.read);
    EXPECT_FALSE(folder.missing);
    EXPECT_EQ(folder.error, "not a regular file");
    EXPECT_EQ(folder.settings, DetectionSettings());
}

TEST(GameLengthTest, WholeMinutesAtTwentyThreePointEightFramesPerSecond)
{
    // One minute is 60 * 23.8 = 1428 frames, so 15 minutes are 21420 and 10 are 14280.
    EXPECT_TRUE(LongEnough(21420, 15));
    EXPECT_FALSE(LongEnough(21419, 15));
    EXPECT_TRUE(LongEnough(14280, 10));
    EXPECT_FALSE(LongEnough(14279, 10));
    EXPECT_TRUE(LongEnough(0, 0));
    EXPECT_TRUE(LongEnough(0, -3));
    // 3000000 * 1428 = 4284000000, just below the largest uint32_t but beyond a signed 32-bit int.
    EXPECT_TRUE(LongEnough(0xFFFFFFFFu, 3000000));
}

TEST(GameLengthTest, TheFewestFramesLongEnough)
{
    EXPECT_EQ(MinimumFrameCount(15), 21420u);
    EXPECT_EQ(MinimumFrameCount(10), 14280u);
    EXPECT_EQ(MinimumFrameCount(0), 0u);
    EXPECT_EQ(MinimumFrameCount(-3), 0u);
    // The true product does not fit 32 bits, so the result stops at the largest value.
    EXPECT_EQ(MinimumFrameCount(2147483647), 0xFFFFFFFFu);
    // Starts at 1 because 0 minutes need 0 frames, and frames - 1 would then wrap round. Both
    // sides of the limit are tried: 8 minutes need 11424 frames, and 11423 are too few.
    for (int minutes = 1; minutes < 5000; minutes += 7) {
        const uint32_t frames = MinimumFrameCount(minutes);
        EXPECT_TRUE(LongEnough(frames, minutes)) << minutes;
        EXPECT_FALSE(LongEnough(frames - 1, minutes)) << minutes;
    }
}
