/*
 * Runs CheckResults over seven small files whose start times sit on the edges of a date range, and
 * checks which are skipped, why, and what details are kept. Game writes a replay with a chosen
 * start and length in which Eve is cleared and Bob is not. The suite runs with one job and with
 * two, so both ways of working have to give the same answers. PlayerGameRows and VerdictText then
 * turn the kept details into the text of a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "GameFacts.h"
#include "PlayerGames.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

constexpr uint32_t kFifteenMinutes = 21420;
// In seconds, like the start times.
constexpr int64_t kDay = 86400;

int64_t Day(const char* iso)
{
    int64_t start = 0;
    EXPECT_TRUE(ParseIsoDate(iso, start)) << iso;
    return start;
}

// Bob and Eve both build; Eve then selects Bob's unit alone at frame 700.
Bytes Game(int64_t start, uint32_t frames = kFifteenMinutes, const char* eve = "Eve")
{
    ReplayBuilder replay;
    replay.Frames(frames).Player(0, "Bob").Player(1, eve);
    // Stores the start time as four bytes, lowest first.
    for (uint32_t i = 0; i < 4; ++i)
        replay.HeaderByte(kHeaderStartTime + i, static_cast<uint8_t>(static_cast<uint64_t>(start) >> (8 * i)));
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 1, 1, 111).Build(1, kOrderBuild, 2, 2, 111);
    // The move makes unit 40 Bob's, so Eve's selection of it clears her. Bob never selects a unit
    // of hers and stays suspicious.
    actions.At(5).Select(0, {40}).Move(0, 1, 1).At(700).Select(1, {40});
    return replay.Actions(actions.Bytes()).Build();
}

class RunDetailsTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        // The range meant is the 13th to the 18th. Adding 6 days gives the first second of the
        // 19th, so one second less is the last one inside.
        const int64_t october = Day("2003-10-13");
        tree.File("a.rep", Game(october - 1))  // the last second of the day before
            .File("b.rep", Game(october))  // the first second of the first day
            .File("c.rep", Game(october + 5 * kDay, 100))  // too short, inside
            .File("d.rep", "not a replay")
            .File("e.rep", Game(october + 6 * kDay - 1, kFifteenMinutes, "eve"))  // the last second
            .File("f.rep", Game(october + 6 * kDay, 100))  // too short and after the dates
            .File("g.rep", Game(october + 6 * kDay));
        results.jobs = GetParam();
    }

    std::string Path(const char* name) { return tree.Path(name); }

    TempTree tree;
    RecordingProgress progress;
    CheckResults results{progress};
};

}  // namespace

TEST_P(RunDetailsTest, ReplaysOutsideTheDatesAreSkippedWithTheirReason)
{
    results.since = Day("2003-10-13");
    // Both ends are included, so the end is the last second of the 18th: the start of that day
    // plus 86400 - 1.
    results.until = Day("2003-10-18") + kDay - 1;
    results.SearchAndCheck({tree.Path()});

    EXPECT_EQ(results.runCounts.checked, 2);
    EXPECT_EQ(results.runCounts.tooShort, 1);
    EXPECT_EQ(results.runCounts.unreadable, 1);
    // a, f and g. f is also too short, but the dates are looked at first and give the reason.
    EXPECT_EQ(results.runCounts.outsideDates, 3);
    std::vector<std::string> skipped;
    // The last five characters are the file name, such as "a.rep".
    for (const SkippedReplay& replay : results.skippedReplays)
        skipped.push_back(replay.path.substr(replay.path.size() - 5) + " " + replay.reason);
    EXPECT_EQ(skipped,
        (std::vector<std::string>{"a.rep outside the dates", "c.rep too short",
            "d.rep not a replay this reader can load", "f.rep outside the dates", "g.rep outside the dates"}));
    EXPECT_EQ(results.skippedReplays[0].check, ReplayCheck::kOutsideDates);
    ASSERT_NE(results.FindPlayer("Eve"), nullptr);
    // From b and e; the "eve" of e.rep counts towards the same record.
    EXPECT_EQ(results.FindPlayer("Eve")->gameCount, 2);
    // Without details none are kept.
    EXPECT_TRUE(results.replayDetails.empty());
    EXPECT_TRUE(results.FindPlayer("Eve")->games.empty());
}

TEST_P(RunDetailsTest, WithoutDatesEveryReplayIsChecked)
{
    results.SearchAndCheck({tree.Path()});
    EXPECT_EQ(results.runCounts.checked, 4);
    EXPECT_EQ(results.runCounts.tooShort, 2);
    EXPECT_EQ(results.runCounts.outsideDates, 0);
}

TEST_P(RunDetailsTest, DetailsHoldEveryReplayThatLoadedAndEachPlayersGames)
{
    results.keepDetails = true;
    // With no start date set, a.rep is inside, while f and g still fall outside.
    results.until = Day("2003-10-18") + kDay - 1;
    results.SearchAndCheck({tree.Path()});

    std::vector<std::string> kept;
    for (const ReplayDetails& details : results.replayDetails)
        kept.push_back(details.path.substr(details.path.size() - 5) + (details.checked ? " checked" : " too short"));
    EXPECT_EQ(kept, (std::vector<std::string>{"a.rep checked", "b.rep checked", "c.rep too short", "e.rep checked"}));

    ASSERT_EQ(results.replayDetails.size(), 4u);
    const ReplayDetails& b = results.replayDetails[1];
    EXPECT_EQ(IsoTime(b.facts.startTime), "2003-10-13T00:00:00Z");
    EXPECT_EQ(b.facts.frames, kFifteenMinutes);
    ASSERT_EQ(b.facts.players.size(), 2u);
    EXPECT_EQ(b.facts.players[1].name, "Eve");
    ASSERT_EQ(b.verdicts.size(), 2u);
    EXPECT_TRUE(b.verdicts[0].suspicious);
    EXPECT_FALSE(b.verdicts[1].suspicious);
    EXPECT_EQ(b.verdicts[1].clearedAtFrame, 700u);
    EXPECT_EQ(b.verdicts[1].clearedBy, "Bob");
    // c.rep loaded but was too short to be checked, so it has details and no verdicts.
    EXPECT_TRUE(results.replayDetails[2].verdicts.empty());

    // "eve" in e.rep is Eve's record: her games point at a, b and e.
    const PlayerStats* eve = results.FindPlayer("Eve");
    ASSERT_NE(eve, nullptr);
    ASSERT_EQ(eve->games.size(), 3u);
    EXPECT_EQ(eve->games[0].replay, 0u);
    EXPECT_EQ(eve->games[1].replay, 1u);
    // These numbers are indexes into replayDetails. e.rep is at 3 because the short c.rep takes 2
    // without giving Eve a game.
    EXPECT_EQ(eve->games[2].replay, 3u);
    EXPECT_EQ(eve->games[2].slot, 1);
    EXPECT_EQ(results.FindPlayer("Bob")->games.size(), 3u);

    // A new run starts afresh.
    results.SearchAndCheck({tree.Path()});
    EXPECT_EQ(results.replayDetails.size(), 4u);
    // Asks for the record again, since the new run rebuilds players and the pointer above may no
    // longer be good.
    EXPECT_EQ(results.FindPlayer("Eve")->games.size(), 3u);
}

// Applies to the whole suite, including the TEST_P that follows it.
INSTANTIATE_TEST_SUITE_P(Jobs, RunDetailsTest, ::testing::Values(1u, 2u));

TEST_P(RunDetailsTest, APlayersGamesReadAsTheListShowsThem)
{
    // The rows are built from each player's games and replayDetails, and both stay empty without
    // this.
    results.keepDetails = true;
    results.SearchAndCheck({tree.Path()});
    const PlayerStats* bob = results.FindPlayer("Bob");
    ASSERT_NE(bob, nullptr);
    std::vector<std::string> shown;
    for (const PlayerGameRow& row : PlayerGameRows(bob->games, results.replayDetails))
        shown.push_back(row.date + "|" + row.length + "|" + row.opponents + "|" + row.result + "|" +
            row.path.substr(row.path.size() - 5) + (row.suspicious ? "|!" : ""));
    // Lengths fit 42 ms a frame, rounded down: 21420 * 42 ms = 899.64 s, shown as 14:59. Opponents
    // appear as spelled in that game, hence "eve" for e.rep.
    EXPECT_EQ(shown,
        (std::vector<std::string>{
            "2003-10-12 23:59|14:59|Eve|suspicious|a.rep|!",
            "2003-10-13 00:00|14:59|Eve|suspicious|b.rep|!",
            "2003-10-18 23:59|14:59|eve|suspicious|e.rep|!",
            "2003-10-19 00:00|14:59|Eve|suspicious|g.rep|!",
        }));
    const std::vector<PlayerGameRow> eve = PlayerGameRows(results.FindPlayer("Eve")->games, results.replayDetails);
    ASSERT_EQ(eve.size(), 4u);
    EXPECT_FALSE(eve[0].suspicious);
    // Frame 700 * 42 ms = 29.4 s.
    EXPECT_EQ(eve[0].result, "cleared at 0:29 by selecting Bob's unit");
    EXPECT_EQ(eve[0].opponents, "Bob");
    EXPECT_EQ(eve[0].frames, kFifteenMinutes);
}

TEST(VerdictTextTest, SaysHowThePlayerCameOut)
{
    // A verdict starts out as suspicious until something clears it.
    PlayerVerdict verdict;
    EXPECT_EQ(VerdictText(verdict), "suspicious");
    verdict.suspicious = false;
    // 6476 * 42 ms = 271.99 s, which is rounded down to 4:31.
    verdict.clearedAtFrame = 6476;
    verdict.clearedBy = "Eve";
    EXPECT_EQ(VerdictText(verdict), "cleared at 4:31 by selecting Eve's unit");
    verdict.clearedBy = "\xBB\xA7";  // CP949
    // The two CP949 bytes come out as one Korean letter, so the name is converted before it goes
    // into the text.
    EXPECT_EQ(VerdictText(verdict), "cleared at 4:31 by selecting 빵's unit");
    verdict.clearedBy.clear();
    EXPECT_EQ(VerdictText(verdict), "cleared at 4:31 by selecting another player's unit");
}
