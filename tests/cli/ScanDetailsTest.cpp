/*
 * Runs the scan command over small replays built in memory and checks what --details, the date
 * limits and the name aliases do to the JSON, CSV and text output. Before each test the fixture
 * writes a full game, a game of 100 frames, a full game with the second player renamed, and a file
 * that is no replay. Scan builds the command line around a test's own options, and ScanJson adds
 * the JSON format and parses the result. The expected values follow from Game and the start times,
 * so a change to either moves expectations in several tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "GameFacts.h"
#include "Games.h"
#include "Readers.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

// Stores the time with its lowest byte first. The start of a.rep, 1066006800 or 0x3F89F910, goes
// into the header as 10 f9 89 3f.
void SetStart(ReplayBuilder& replay, uint32_t start)
{
    for (uint32_t i = 0; i < 4; ++i)
        replay.HeaderByte(kHeaderStartTime + i, static_cast<uint8_t>(start >> (8 * i)));
}

// Bob (terran) against Eve (zerg) and a computer on the map "Gorky Park" with
// its colour codes; Eve selects Bob's unit alone at frame 6476 (4:31).
Bytes Game(uint32_t start, uint32_t frames = kFifteenMinutes, const char* eve = "Eve")
{
    ReplayBuilder replay;
    replay.Frames(frames).Player(0, "Bob").Player(1, eve).Computer(2, "Tiamat Brood");
    SetStart(replay, start);
    // Bob's race and Eve's team are the two slot values set by hand; the tests take Eve's zerg and
    // Bob's team 0 from what the builder puts there.
    replay.HeaderByte(kHeaderSlots + kSlotRace, kRaceTerran).HeaderByte(kHeaderSlots + kSlotSize + kSlotTeam, 2);
    // The literal is split because "a" is a hex digit: "\x06ark" in one piece would be read as the
    // byte 6a followed by "rk".
    const std::string map = "\x02G\x06orky \x02P\x06"
                            "ark";
    for (size_t i = 0; i < map.size(); ++i)
        replay.HeaderByte(kHeaderMapName + static_cast<uint32_t>(i), static_cast<uint8_t>(map[i]));
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 1, 1, 111).Build(1, kOrderBuild, 2, 2, 111);
    // Bob selects and moves unit 40 at frame 5, long before Eve selects it. That later selection
    // clears her with Bob named as the owner, while Bob selects nothing of hers and stays
    // suspicious.
    actions.At(5).Select(0, {40}).Move(0, 1, 1).At(6476).Select(1, {40});
    return replay.Actions(actions.Bytes()).Build();
}

constexpr uint32_t kOctober13 = 1066003200;  // 2003-10-13T00:00:00Z
constexpr uint32_t kDay = 86400;

class ScanDetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The games start on the 13th at 01:00, the 14th at 00:00 and the 15th at 00:00. b.rep
        // loads but is too short to be judged, so a.rep and c.rep are the two replays that count
        // for a player.
        tree.File("a.rep", Game(kOctober13 + 3600))
            .File("b.rep", Game(kOctober13 + kDay, 100))
            .File("c.rep", Game(kOctober13 + 2 * kDay, kFifteenMinutes, "eve2"))
            .File("d.rep", "not a replay");
    }

    // The folder goes last, after the test's options, so an option that takes a value must bring
    // it along or it would swallow the folder. The status is not checked here, which lets tests
    // use this for runs that are meant to fail.
    CliRun Scan(std::vector<std::string> arguments)
    {
        std::vector<std::string> line = {"scan", "-j1"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        line.push_back(tree.Path());
        return RunCommandLine(line);
    }

    // Uses EXPECT because the fatal ASSERT macros need a function that returns void. After a
    // failed run or parse the caller goes on with whatever document there is.
    JsonValue ScanJson(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--format", "json"});
        const CliRun run = Scan(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        JsonValue document;
        std::string error;
        EXPECT_TRUE(ParseJson(run.out, document, error)) << error << "\n" << run.out;
        return document;
    }

    // Its root is the folder scanned, so alias and settings files that a test adds lie among the
    // replays and must not be counted as such.
    TempTree tree;
};

}  // namespace

TEST_F(ScanDetailsTest, JsonHoldsEveryLoadedReplayWithItsFactsAndVerdicts)
{
    const JsonValue document = ScanJson({"--details"});
    const JsonValue& replays = document["replays"];
    ASSERT_EQ(replays.items.size(), 3u);  // the one that did not load is only skipped
    const JsonValue& a = replays[0];
    EXPECT_EQ(a["path"].text, tree.Path("a.rep"));
    EXPECT_EQ(a["format"].text, "legacy");
    EXPECT_TRUE(a["checked"].boolean);
    EXPECT_EQ(a["start"].text, "2003-10-13T01:00:00Z");
    EXPECT_EQ(a["title"].text, "");
    EXPECT_EQ(a["map"].text, "Gorky Park");
    EXPECT_EQ(a["frames"].number, kFifteenMinutes);
    const JsonValue& players = a["players"];
    ASSERT_EQ(players.items.size(), 3u);
    EXPECT_EQ(players[0]["name"].text, "Bob");
    EXPECT_EQ(players[0]["race"].text, "terran");
    EXPECT_EQ(players[0]["team"].number, 0);
    EXPECT_FALSE(players[0]["computer"].boolean);
    EXPECT_TRUE(players[0]["active"].boolean);
    EXPECT_TRUE(players[0]["suspicious"].boolean);
    // In a checked replay the key is there with null when nothing cleared the player. In an
    // unchecked one, as b.rep below, the key itself is missing.
    EXPECT_EQ(players[0]["clearedAtFrame"].kind, JsonValue::Kind::kNull);
    EXPECT_EQ(players[0]["clearedBy"].kind, JsonValue::Kind::kNull);
    EXPECT_EQ(players[1]["race"].text, "zerg");
    EXPECT_EQ(players[1]["team"].number, 2);
    EXPECT_FALSE(players[1]["suspicious"].boolean);
    EXPECT_EQ(players[1]["clearedAtFrame"].number, 6476);
    EXPECT_EQ(players[1]["clearedBy"].text, "Bob");
    // A computer is neither suspicious nor cleared, so "suspicious" being false does not mean that
    // clearedBy holds a name.
    EXPECT_TRUE(players[2]["computer"].boolean);
    EXPECT_FALSE(players[2]["active"].boolean);
    EXPECT_FALSE(players[2]["suspicious"].boolean);
    EXPECT_EQ(players[2]["clearedBy"].kind, JsonValue::Kind::kNull);

    // Too short: facts, no verdicts.
    const JsonValue& b = replays[1];
    EXPECT_FALSE(b["checked"].boolean);
    EXPECT_FALSE(b["players"][0].Has("active"));
    EXPECT_FALSE(b["players"][0].Has("clearedBy"));

    // Without --details, no replays.
    EXPECT_FALSE(ScanJson({}).Has("replays"));
}

TEST_F(ScanDetailsTest, CsvHasOneLinePerPlayerPerReplay)
{
    const CliRun run = Scan({"--details", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> records;
    std::string error;
    ASSERT_TRUE(ParseCsv(run.out, records, error)) << error;
    // One header, then three slots for each of the three replays that load; d.rep adds no line.
    ASSERT_EQ(records.size(), 1u + 3 * 3);
    EXPECT_EQ(records[0],
        (std::vector<std::string>{"path", "format", "checked", "start", "title", "map", "frames", "name", "race",
            "team", "computer", "active", "suspicious", "clearedAtFrame", "clearedBy"}));
    EXPECT_EQ(records[2],
        (std::vector<std::string>{tree.Path("a.rep"), "legacy", "true", "2003-10-13T01:00:00Z", "", "Gorky Park",
            "21420", "Eve", "zerg", "2", "false", "true", "false", "6476", "Bob"}));
    // Record 4 is the first slot of b.rep: the header is record 0 and a.rep fills 1 to 3. CSV
    // cannot leave out a column, so the missing verdict in column 11 is an empty cell.
    EXPECT_EQ(records[4][7], "Bob");
    EXPECT_EQ(records[4][2], "false");
    EXPECT_EQ(records[4][11], "");
}

TEST_F(ScanDetailsTest, TextIndentsEachPlayersGamesNewestFirst)
{
    const CliRun run = Scan({"--details"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The times fit 42 ms a frame with the fraction dropped: 6476 frames are 271.99 seconds, shown
    // as 4:31, and 21420 frames are 899.64 seconds, shown as 14:59.
    const std::string eve = "    2003-10-13 01:00  Gorky Park  14:59  vs Bob, Tiamat Brood  cleared at 4:31 by "
                            "selecting Bob's unit  " +
        tree.Path("a.rep") + "\n";
    // Both games are in one string so that their order, c.rep before a.rep, is checked too. The
    // name is padded to the longest one, "eve2", plus two blanks. b.rep has no line, as it was too
    // short to count.
    const std::string bob = "Bob   2 from 2 replays  green\n"
                            "    2003-10-15 00:00  Gorky Park  14:59  vs eve2, Tiamat Brood  suspicious  " +
        tree.Path("c.rep") + "\n    2003-10-13 01:00  Gorky Park  14:59  vs Eve, Tiamat Brood  suspicious  " +
        tree.Path("a.rep") + "\n";
    EXPECT_NE(run.out.find(bob), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(eve), std::string::npos) << run.out;
}

TEST_F(ScanDetailsTest, DatesKeepTheGamesPlayedInThemAndCountTheRest)
{
    // c.rep starts in the first second of the 15th and is still checked, so the day given to
    // --until belongs to the range. The four files split into one checked, one unreadable, one too
    // short and one outside the dates.
    const CliRun run = Scan({"--since", "2003-10-14", "--until", "2003-10-15", "-v"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("skipped " + tree.Path("a.rep") + ": outside the dates\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("4 found, 1 checked, 1 skipped as unreadable, 1 skipped as too short, 1 skipped as "
                           "outside the dates\n"),
        std::string::npos)
        << run.err;
    const JsonValue document = ScanJson({"--since", "2003-10-14"});
    EXPECT_EQ(document["summary"]["outsideDates"].number, 1);
    bool listed = false;
    for (const JsonValue& skipped : document["skipped"].items)
        listed =
            listed || (skipped["path"].text == tree.Path("a.rep") && skipped["reason"].text == "outside the dates");
    EXPECT_TRUE(listed);
    // Without a date option the count is left out of the summary instead of being 0.
    EXPECT_FALSE(ScanJson({})["summary"].Has("outsideDates"));

    // The first has the right form but names no day of the calendar, the second has the wrong
    // form, and the third is empty. Each ends the run with status 2.
    for (const char* wrong : {"2003-10-32", "13.10.2003", ""}) {
        const CliRun bad = Scan({"--until", wrong});
        EXPECT_EQ(bad.status, 2) << wrong;
        EXPECT_NE(bad.err.find("--until takes a date as YYYY-MM-DD"), std::string::npos) << bad.err;
    }
}

TEST_F(ScanDetailsTest, AliasesJoinAPersonsRows)
{
    // Names joined by | become one row under the first of them. Eve plays in a.rep and eve2 in
    // c.rep, so the joined row has 2 games, and two rows remain with Bob's two suspicious games
    // first.
    tree.File("people.txt", "# one person\nEve | eve2\n");
    const JsonValue document = ScanJson({"--aliases", tree.Path("people.txt")});
    const JsonValue& players = document["players"];
    ASSERT_EQ(players.items.size(), 2u);
    EXPECT_EQ(players[1]["name"].text, "Eve");
    EXPECT_EQ(players[1]["games"].number, 2);
    EXPECT_EQ(players[1]["suspicious"].number, 0);
    ASSERT_EQ(players[1]["joins"].items.size(), 2u);
    EXPECT_EQ(players[1]["joins"][1].text, "eve2");
    EXPECT_EQ(players[0]["suspiciousReplays"].items.size(), 2u);
    EXPECT_FALSE(players[0].Has("joins"));

    const CliRun text = Scan({"--aliases", tree.Path("people.txt")});
    EXPECT_NE(text.out.find("Eve (Eve, eve2)  0 from 2 replays  green\n"), std::string::npos) << text.out;

    // An alias file named on the command line has to exist; the one looked up beside the settings,
    // tested below, may be missing.
    const CliRun missing = Scan({"--aliases", tree.Path("missing.txt")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.txt"), std::string::npos);
}

TEST_F(ScanDetailsTest, TheAliasesBesideTheSettingsCountByDefault)
{
    // Two rows instead of three show that Aliases.txt was found through the folder of the settings
    // file, with no --aliases given.
    tree.File("settings/Config.ini", "[Main]\n").File("settings/Aliases.txt", "Eve | eve2\n");
    const JsonValue joined = ScanJson({"--config", tree.Path("settings/Config.ini")});
    EXPECT_EQ(joined["players"].items.size(), 2u);
    // Without the file beside the settings, every name is its own row.
    tree.File("other/Config.ini", "[Main]\n");
    EXPECT_EQ(ScanJson({"--config", tree.Path("other/Config.ini")})["players"].items.size(), 3u);
}
