/*
 * Checks how a replay's header becomes the facts shown for a game: start time, title, map, length
 * and players. The headers come either from recorded replays in a corpus or from ReplayBuilder,
 * where single bytes are set at known offsets. Both go through BWrepFile into ReadGameFacts, and
 * the players are then flattened to strings so that one comparison covers name, race, team and
 * computer flag. Titles and map names stay raw bytes in the facts, and ShownText makes them
 * readable. The last tests call the time, date and race helpers directly, without a replay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BWrepFile.h"
#include "Corpus.h"
#include "DisplayName.h"
#include "GameFacts.h"
#include "ReplayBuilder.h"

namespace {

// A player's facts as shown: "name race team" and " computer" for computers.
std::string Shown(const SlotFacts& player)
{
    // A race without a name comes out as its number, so race 6 on team 1 reads "Eve 6 1".
    return DisplayName(player.name) + " " + RaceName(player.race) + " " + std::to_string(player.team) +
        (player.computer ? " computer" : "");
}

// Keeps the order of facts.players, so comparing the result also checks how many players there are
// and in which order.
std::vector<std::string> ShownPlayers(const GameFacts& facts)
{
    std::vector<std::string> shown;
    for (const SlotFacts& player : facts.players)
        shown.push_back(Shown(player));
    return shown;
}

// The load is checked with EXPECT because a fatal assertion needs a function that returns void;
// after a failed load the caller still gets facts, read from whatever the header holds. The facts
// outlive the local file, so they must own their text.
GameFacts FactsOf(const ReplayBuilder& replay)
{
    BWrepFile file;
    EXPECT_TRUE(LoadReplayBytes(file, replay.Build()));
    return ReadGameFacts(file.header);
}

// Overwrites two bytes of the slot's record in the built header: for slot 2 the race lies at
// kHeaderSlots + 2 * kSlotSize + kSlotRace. The slot's name and type are left as the builder set
// them.
void SetSlot(ReplayBuilder& replay, int slot, uint8_t race, uint8_t team)
{
    replay.HeaderByte(kHeaderSlots + kSlotSize * slot + kSlotRace, race);
    replay.HeaderByte(kHeaderSlots + kSlotSize * slot + kSlotTeam, team);
}

// Writes just the given bytes, embedded NULs included, and adds no terminator. Where the text ends
// for a reader depends on the header bytes behind it.
void SetText(ReplayBuilder& replay, uint32_t offset, const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        replay.HeaderByte(offset + static_cast<uint32_t>(i), static_cast<uint8_t>(bytes[i]));
}

}  // namespace

TEST(GameFactsTest, RealReplaysGiveTheirRecordedFacts)
{
    if (!HaveCorpus())
        GTEST_SKIP() << "no replay corpus at " << CorpusDir();
    struct Case {
        const char* file;
        const char* start;
        const char* title;
        const char* map;
        uint32_t frames;
        std::vector<std::string> players;
    };
    // The first frame count is above 2^31, so it must pass through unsigned and unclamped, however
    // unlikely it is as a game length.
    const Case cases[] = {
        // Colour codes in the map name.
        {"r001.rep", "2003-10-13T17:44:11Z", "A3", "Gorky Park", 3758342264u, {"A3 zerg 0", "A4 terran 0"}},
        // CP949 title and map name.
        {"r218.rep", "2014-03-26T04:29:17Z", "빵#l1", "투혼 1.3", 14790, {"7heh protoss 0", "nopark terran 0"}},
        {"r233.rep", "1980-01-03T10:10:42Z", "1v1 К ", "WGT12 -- Lost Temple 2.4 (Ob)", 12436,
            {"PeleaDor terran 1", "mercuree protoss 1"}},
        // Computers, teams and Windows-1252 names.
        {"r304.rep", "2012-07-30T19:55:11Z", "Alexander", "the Arenoso", 102806,
            {"Cría Grendel zerg 2 computer", "Alexander zerg 1", "Cría Garm zerg 1 computer",
                "Cría Leviathan zerg 2 computer", "Cría Surtur zerg 2 computer", "Cría Baelrog zerg 1 computer",
                "Cría Tiamat zerg 2 computer", "Cría Jormungand zerg 1 computer"}},
        {"r348.rep", "2025-04-04T04:22:45Z", "supergentle", "Bottleneck", 13936,
            {"supergentle terran 1", "Alpha Squadron terran 1 computer"}},
        {"r367.rep", "2017-04-07T14:18:11Z", "u", "Bottleneck", 4791,
            {"Jormungand Brood zerg 1 computer", "u terran 1"}},
    };
    for (const Case& c : cases) {
        BWrepFile replay;
        // A file that does not load ends the whole test here, and the cases after it are not
        // checked.
        ASSERT_TRUE(replay.Load((CorpusReplayDir() / c.file).string())) << c.file;
        const GameFacts facts = ReadGameFacts(replay.header);
        EXPECT_EQ(IsoTime(facts.startTime), c.start) << c.file;
        EXPECT_EQ(ShownText(facts.title), c.title) << c.file;
        EXPECT_EQ(ShownText(facts.map), c.map) << c.file;
        EXPECT_EQ(facts.frames, c.frames) << c.file;
        EXPECT_EQ(ShownPlayers(facts), c.players) << c.file;
    }
}

TEST(GameFactsTest, TheHeaderFieldsAreReadWhereTheyLie)
{
    ReplayBuilder replay = ReplayBuilder().Frames(25200).Player(0, "Bob").Computer(2, "Tiamat Brood");
    replay.Player(5, "Eve", 1);
    SetSlot(replay, 0, kRaceTerran, 1);
    SetSlot(replay, 2, kRaceZerg, 2);
    SetSlot(replay, 5, 6, 1);  // "random", as chosen before the game
    // 2003-10-13T17:44:11Z
    for (uint32_t i = 0; i < 4; ++i)
        replay.HeaderByte(kHeaderStartTime + i, static_cast<uint8_t>(1066067051u >> (8 * i)));
    // The length of 15 keeps what follows the NUL: 10 characters, the NUL and "junk". Without it
    // the string would end at the NUL, and the test would not show that reading stops there.
    SetText(replay, kHeaderTitle, std::string("Bob's game\0junk", 15));
    SetText(replay, kHeaderMapName, "Lost Temple");

    const GameFacts facts = FactsOf(replay);
    EXPECT_EQ(IsoTime(facts.startTime), "2003-10-13T17:44:11Z");
    EXPECT_EQ(facts.title, "Bob's game");
    EXPECT_EQ(facts.map, "Lost Temple");
    EXPECT_EQ(facts.frames, 25200u);
    EXPECT_EQ(
        ShownPlayers(facts), (std::vector<std::string>{"Bob terran 1", "Tiamat Brood zerg 2 computer", "Eve 6 1"}));
    // Slots 1, 3 and 4 are empty and leave no entry, so index 1 is slot 2 and index 2 is slot 5.
    // Eve has index 2, slot 5 and player id 1, which tells the three numbers apart.
    ASSERT_EQ(facts.players.size(), 3u);
    EXPECT_EQ(facts.players[1].slot, 2);
    EXPECT_EQ(facts.players[2].slot, 5);
    EXPECT_EQ(facts.players[2].playerId, 1);
}

TEST(GameFactsTest, TitlesAndMapNamesAreShownWithoutColourCodes)
{
    struct Case {
        const char* what;
        std::string titleBytes;
        std::string mapBytes;
        std::string title;
        std::string map;
    };
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\x03Bob" would start with \x03B.
    const Case cases[] = {
        {"colour codes",
            "\x03"
            "Bob\x04 vs Eve",
            "\x02G\x06orky \x02P\x06"
            "ark",
            "Bob vs Eve", "Gorky Park"},
        // 투혼 and 빵 in CP949.
        {"CP949", "\xBB\xA7#l1", "\xC5\xF5\xC8\xA5 1.3", "빵#l1", "투혼 1.3"},
        {"UTF-8 with a colour code", "\x06\xEB\xB9\xB5", "\xED\x88\xAC\xED\x98\xBC", "빵", "투혼"},
        {"Windows-1252", "h\xF6m",
            "Cr\xED"
            "a",
            "höm", "Cría"},
        // All 24 bytes, no end: the field stops where the title's room does.
        {"a title of 24 bytes without an end", "ABCDEFGHIJKLMNOPQRSTUVWX", std::string(32, 'm'),
            "ABCDEFGHIJKLMNOPQRSTUVWX", std::string(32, 'm')},
    };
    for (const Case& c : cases) {
        ReplayBuilder replay = ReplayBuilder().Frames(100).Player(0, "Bob");
        SetText(replay, kHeaderTitle, c.titleBytes);
        SetText(replay, kHeaderMapName, c.mapBytes);
        // The byte after each field is not NUL.
        replay.HeaderByte(kHeaderTitle + kHeaderTitleSize, 'Z');
        // The 24-byte title reaches right up to its guard: read one byte too far, it would end in
        // "WXZ".
        replay.HeaderByte(kHeaderMapName + kHeaderMapNameSize, 'Z');
        const GameFacts facts = FactsOf(replay);
        EXPECT_EQ(facts.title, c.titleBytes) << c.what;
        EXPECT_EQ(ShownText(facts.title), c.title) << c.what;
        EXPECT_EQ(ShownText(facts.map), c.map) << c.what;
    }
}

TEST(GameFactsTest, NewerReplaysNameThePlayersFromTheirNamesSection)
{
    const std::string longName = "Bob the Builder of Many Long Names";  // past the header's 24 bytes
    ReplayBuilder replay = ReplayBuilder()
                               .Format(ReplayFormat::k121)
                               .Frames(100)
                               .Player(0, "Bob")
                               .Player(1, "Eve")
                               .PlayerName(0, longName)
                               .PlayerName(1, "\xEB\xB9\xB5");
    // Bob's race and team are not set, so the "zerg 0" expected for him is what the builder puts
    // into a slot.
    SetSlot(replay, 1, kRaceProtoss, 0);
    const GameFacts facts = FactsOf(replay);
    EXPECT_EQ(ShownPlayers(facts), (std::vector<std::string>{longName + " zerg 0", "빵 protoss 0"}));
}

// A frame lasts 42 ms, and the sum is cut to whole seconds, not rounded.
TEST(GameFactsTest, GameTimeIsTheGamesClockAtTheFastestSpeed)
{
    struct Case {
        uint32_t frames;
        const char* shown;
    };
    // The hour appears once it is reached: 85714 frames are 3599.988 s, 85715 are 3600.030 s. The
    // last case needs 64-bit arithmetic, since 4294967295 * 42 ms does not fit in 32 bits; the
    // hours are not wrapped into days.
    const Case cases[] = {
        {0, "0:00"},
        {23, "0:00"},  // 966 ms
        {24, "0:01"},  // 1008 ms
        {6476, "4:31"},  // 271.992 s
        {21420, "14:59"},
        {85714, "59:59"},
        {85715, "1:00:00"},
        {102806, "1:11:57"},
        {4294967295u, "50107:57:06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameTime(c.frames), c.shown) << c.frames;
}

TEST(GameFactsTest, TimesAndRacesAreNamed)
{
    EXPECT_EQ(IsoTime(0), "1970-01-01T00:00:00Z");
    // 2000 is a leap year although it is a century, being divisible by 400.
    EXPECT_EQ(IsoTime(951782400), "2000-02-29T00:00:00Z");
    EXPECT_EQ(IsoTime(4294967295), "2106-02-07T06:28:15Z");
    // Times before 1970 need division that rounds down: -1 is day -1 plus 86399 seconds, where
    // truncation would give day 0.
    EXPECT_EQ(IsoTime(-1), "1969-12-31T23:59:59Z");
    EXPECT_EQ(IsoDate(1066067051), "2003-10-13");
    EXPECT_EQ(RaceName(kRaceZerg), "zerg");
    EXPECT_EQ(RaceName(kRaceTerran), "terran");
    EXPECT_EQ(RaceName(kRaceProtoss), "protoss");
    EXPECT_EQ(RaceName(6), "6");
    EXPECT_EQ(RaceName(255), "255");
}

TEST(GameFactsTest, IsoDatesAreReadStrictly)
{
    struct Case {
        const char* text;
        bool valid;
        int64_t dayStart;
    };
    const Case cases[] = {
        {"1970-01-01", true, 0},
        {"2003-10-13", true, 1066003200},
        {"2000-02-29", true, 951782400},
        {"2106-02-07", true, 4294944000},
        {"1969-12-31", true, -86400},
        {"1900-02-29", false, 0},
        {"2003-02-29", false, 0},
        {"2003-04-31", false, 0},
        {"2003-13-01", false, 0},
        {"2003-00-10", false, 0},
        {"2003-10-00", false, 0},
        {"2003-1-13", false, 0},
        {"2003/10/13", false, 0},
        {"2003-10-13T00:00:00Z", false, 0},
        {" 2003-10-13", false, 0},
        {"", false, 0},
        {"yesterday", false, 0},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so a parser that returns true without setting the
        // day is caught.
        int64_t dayStart = 12345;
        EXPECT_EQ(ParseIsoDate(c.text, dayStart), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(dayStart, c.dayStart) << c.text;
            // The way back: the first ten characters of the formatted time must be the date that
            // was parsed.
            EXPECT_EQ(IsoTime(dayStart).substr(0, 10), c.text);
        }
    }
}
