/*
 * Runs the scan command on generated games and checks its standard output, its standard error and
 * its exit status. JSON and CSV output is parsed back, so that the tests compare names and paths
 * instead of escapes, while text output is cut up by Lines and compared by line and by terminal
 * column. Further tests vary the settings file to move the colour limits, to provoke warnings and
 * to see which rows make --fail-on change the status. The last ones offer a pipe or a device as
 * settings and run through RunInChild, since a scan that blocked would otherwise hold up the whole
 * test program.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Games.h"
#include "Readers.h"
#include "TempTree.h"
#include "TerminalText.h"

namespace {

// A line break at the end adds no empty last line: "a\nb\n" and "a\nb" both give two lines, and an
// empty text gives none. Empty lines in between are kept, so the line counts checked below notice
// them.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The caller supplies the folder among the arguments. A failed run or parse is recorded without
// ending the test, because the fatal ASSERT macros cannot be used in a function that returns a
// value.
JsonValue ScanJson(const std::vector<std::string>& arguments)
{
    std::vector<std::string> line = {"scan", "--format", "json"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const CliRun run = RunCommandLine(line);
    EXPECT_EQ(run.status, 0) << run.err;
    JsonValue document;
    std::string error;
    EXPECT_TRUE(ParseJson(run.out, document, error)) << error << "\n" << run.out;
    return document;
}

}  // namespace

// Names and paths with every kind of awkward byte come back out of the JSON
// exactly: control characters, quotes and backslashes in names; control
// characters and bytes that are not UTF-8 in paths.
TEST(ScanJsonTest, NamesAndPathsReadBackExactly)
{
    TempTree tree;
    // The names passed to tree.File below must repeat these four exactly, as the expected pairs
    // are made from these paths.
    const std::string latin1 = tree.Path("lat\xe9.rep");
    const std::string utf8 = tree.Path("lat\xc3\xa9.rep");
    const std::string control = tree.Path("esc\x1b]0;x\x07 new\nline.rep");
    // e2 82 is the start of a three-byte sequence, broken off by the dot.
    const std::string broken = tree.Path("cut\xe2\x82.rep");
    // Each file holds one awkward name, so a pair of name and path also shows that the two were
    // not mixed up between rows. Two names are split after their escape because the E and C that
    // follow are hex digits and would be taken into it.
    tree.File("lat\xe9.rep", SuspiciousGame({"Quote\"Back\\slash"}))
        .File("lat\xc3\xa9.rep", SuspiciousGame({"Tab\tNew\nLine"}))
        .File("esc\x1b]0;x\x07 new\nline.rep",
            SuspiciousGame({"Bell\x07"
                            "Esc\x1b"}))
        .File("cut\xe2\x82.rep",
            SuspiciousGame({"Del\x7f"
                            "Ctl\x01"}));

    const JsonValue document = ScanJson({"-j1", tree.Path()});
    const JsonValue& players = document["players"];
    ASSERT_EQ(players.items.size(), 4u);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const JsonValue& player : players.items) {
        ASSERT_EQ(player["suspiciousReplays"].items.size(), 1u);
        seen.emplace_back(player["name"].text, player["suspiciousReplays"][0].text);
    }
    // Sorted by name because the order of the rows is not what this test is about.
    std::sort(seen.begin(), seen.end());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Bell\x07"
         "Esc\x1b",
            control},
        {"Del\x7f"
         "Ctl\x01",
            broken},
        {"Quote\"Back\\slash", latin1},
        {"Tab\tNew\nLine", utf8},
    };
    EXPECT_EQ(seen, expected);
}

// A folder may be named with a separator at its end, as users paste it; on
// Windows with either separator. A file named so is no folder.
TEST(ScanJsonTest, FolderWithASeparatorAtItsEnd)
{
    TempTree tree;
    tree.File("a.rep", SuspiciousGame({"Bob"}));
    std::vector<std::string> endings = {"/"};
#ifdef _WIN32
    endings.push_back("\\");
#endif
    for (const std::string& ending : endings) {
        const JsonValue document = ScanJson({"-j1", tree.Path() + ending});
        EXPECT_EQ(document["summary"]["checked"].number, 1) << ending;
        // With the separator the path asks for a folder, so the run ends with status 2 instead of
        // scanning the file.
        const CliRun file = RunCommandLine({"scan", tree.Path("a.rep") + ending});
        EXPECT_EQ(file.status, 2) << ending;
    }
}

TEST(ScanJsonTest, SkippedFilesAndSummary)
{
    TempTree tree;
    // The three files cover the three outcomes: a game of full length, one of 100 frames that is
    // too short to check, and bytes that do not load. Their counts add up to the 3 found.
    tree.File("a-long.rep", SuspiciousGame({"Bob"}))
        .File("b-short.rep", SuspiciousGame({"Bob"}, 100))
        .File("c-junk.rep", std::string_view("not a replay"));
    const JsonValue document = ScanJson({"-j1", tree.Path()});
    const JsonValue& summary = document["summary"];
    EXPECT_EQ(summary["found"].number, 3);
    EXPECT_EQ(summary["checked"].number, 1);
    EXPECT_EQ(summary["unreadable"].number, 1);
    EXPECT_EQ(summary["tooShort"].number, 1);
    const JsonValue& skipped = document["skipped"];
    ASSERT_EQ(skipped.items.size(), 2u);
    EXPECT_EQ(skipped[0]["path"].text, tree.Path("b-short.rep"));
    EXPECT_EQ(skipped[0]["reason"].text, "too short");
    // A replay that is too short needs no more than its reason. An unreadable one must carry a
    // detail, but its wording is left open here.
    EXPECT_FALSE(skipped[0].Has("detail"));
    EXPECT_EQ(skipped[1]["path"].text, tree.Path("c-junk.rep"));
    EXPECT_EQ(skipped[1]["reason"].text, "unreadable");
    EXPECT_FALSE(skipped[1]["detail"].text.empty());
    // The order of the keys is part of the format: what was there comes first.
    ASSERT_EQ(document.members.size(), 4u);
    EXPECT_EQ(document.members[0].first, "replaysFound");
    EXPECT_EQ(document.members[1].first, "players");
    EXPECT_EQ(document.members[2].first, "skipped");
    EXPECT_EQ(document.members[3].first, "summary");
}

TEST(ScanTextTest, VerboseListsSkippedFilesOnStderr)
{
    TempTree tree;
    // The escape byte in the second name checks that paths on standard error are escaped as well:
    // it is expected below as the four characters \x1b.
    tree.File("a-long.rep", SuspiciousGame({"Bob"}))
        .File("b-short\x1b.rep", SuspiciousGame({"Bob"}, 100))
        .File("c-junk.rep", std::string_view("not a replay"));
    const CliRun quiet = RunCommandLine({"scan", "-j1", tree.Path()});
    EXPECT_EQ(quiet.err.find("skipped " + tree.Path()), std::string::npos) << quiet.err;

    const CliRun run = RunCommandLine({"scan", "-j1", "--verbose", tree.Path()});
    ASSERT_EQ(run.status, 0);
    // The list of skipped files goes to standard error alone, so a program that reads the results
    // sees the same bytes with and without --verbose.
    EXPECT_EQ(run.out, quiet.out);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0], "varnsight-cli scan: skipped " + tree.Path("b-short\\x1b.rep") + ": too short");
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the line begins with the text. The cause inside the brackets is left open.
    EXPECT_EQ(lines[1].rfind("varnsight-cli scan: skipped " + tree.Path("c-junk.rep") + ": unreadable (", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2], "varnsight-cli scan: 3 found, 1 checked, 1 skipped as unreadable, 1 skipped as too short");
}

TEST(ScanCsvTest, CellsReadBackWithTheFormulaGuard)
{
    TempTree tree;
    // Six names and five make eleven rows, with the header twelve records. Commas, quotes and line
    // breaks inside a name must not split a record, or that count is off.
    tree.File("g1.rep", SuspiciousGame({"a,b", "say \"hi\"", "cr\rlf\n", "=1+2", "+1", "-1"}))
        .File("g2.rep", SuspiciousGame({"@sum", "\ttab", "\rcr", "plain", "mid=dle"}));
    const CliRun run = RunCommandLine({"scan", "-j1", "-f", "csv", tree.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> records;
    std::string error;
    ASSERT_TRUE(ParseCsv(run.out, records, error)) << error;
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"name", "suspicious", "games", "text", "level"}));
    std::vector<std::string> names;
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].size(), 5u);
        // Every player is suspicious in the one game he plays, so the rows are equal in their
        // counts and differ in their names.
        EXPECT_EQ(records[i][3], "1 from 1 replays");
        names.push_back(records[i][0]);
    }
    // Parsing undoes the quotes but not the guard, so the apostrophe stays in front of names that
    // begin with =, +, -, @, tab or CR. "mid=dle" has its = inside and gets none. The names are
    // expected in the order in which the two games hold them.
    const std::vector<std::string> expected = {
        "a,b", "say \"hi\"", "cr\rlf\n", "'=1+2", "'+1", "'-1", "'@sum", "'\ttab", "'\rcr", "plain", "mid=dle"};
    EXPECT_EQ(names, expected);
}

TEST(ScanTextTest, ControlCharactersEscapedAndColumnsAlignedByWidth)
{
    TempTree tree;
    // The Korean name takes six bytes but four terminal columns, so padding by bytes would shift
    // its row.
    tree.File("g.rep", SuspiciousGame({"Ev\ne", "\x1b]0;title\x07", "\xed\x95\x9c\xea\xb5\xad", "Bob"}));
    const CliRun run = RunCommandLine({"scan", "-j1", tree.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x07'), std::string::npos);
    const std::vector<std::string> lines = Lines(run.out);
    // One line before the rows and one for each of the four players. A raw line break in "Ev\ne"
    // would make it six.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[1].rfind("Ev\\ne  ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("\\x1b]0;title\\x07  ", 0), 0u) << lines[2];
    // The counts start in the same terminal column on every row.
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t counts = lines[i].find("1 from 1 replays");
        ASSERT_NE(counts, std::string::npos);
        // Measures the text before the counts in columns, not bytes. The row with the widest name
        // serves as the measure for the others.
        EXPECT_EQ(DisplayWidth(lines[i].substr(0, counts)), DisplayWidth(lines[2].substr(0, lines[2].find("1 from"))))
            << lines[i];
    }
    // The widest name, escaped, takes 16 columns; the Korean one takes 4.
    EXPECT_EQ(lines[3], "\xed\x95\x9c\xea\xb5\xad" + std::string(14, ' ') + "1 from 1 replays  green");
}

namespace {

struct FailOnCase {
    const char* settings;  // the [Main] entries
    const char* failOn;  // "" when not given
    // The exit status expected: 1 when a row reaches the level given to --fail-on, otherwise 0.
    int status;
};

// One replay with Bob suspicious once, so his row is coloured by the settings.
class ScanFailOnTest : public ::testing::TestWithParam<FailOnCase> { };

// GoogleTest finds this through the type's namespace and uses it to describe a failed case. The
// settings are escaped because their line breaks would tear the description apart.
void PrintTo(const FailOnCase& c, std::ostream* os)
{
    *os << "fail-on '" << c.failOn << "' with " << TerminalText(c.settings);
}

// Bob's count is 1. With limits 0 and 5 it is above the low one and not above the middle one, so
// his row is yellow: that fails for "yellow" but not for "red". With both limits at 0 the row is
// red, which fails for "yellow" too, as a worse level counts. A yellow row without the option
// leaves the status at 0.
const FailOnCase kFailOnCases[] = {
    {"", "", 0},
    {"", "yellow", 0},
    {"", "red", 0},
    {"LowSuspicious = 0\nMedSuspicious = 5\n", "", 0},
    {"LowSuspicious = 0\nMedSuspicious = 5\n", "yellow", 1},
    {"LowSuspicious = 0\nMedSuspicious = 5\n", "red", 0},
    {"LowSuspicious = 0\nMedSuspicious = 0\n", "yellow", 1},
    {"LowSuspicious = 0\nMedSuspicious = 0\n", "red", 1},
};

}  // namespace

TEST_P(ScanFailOnTest, StatusFollowsTheWorstRow)
{
    TempTree tree;
    // The settings lie beside the scanned folder, not in it, and are named with -c, so the run
    // does not depend on the current folder.
    tree.File("games/g.rep", SuspiciousGame({"Bob"}))
        .File("settings.ini", "[Main]\n" + std::string(GetParam().settings) + "\n");
    std::vector<std::string> line = {"scan", "-c", tree.Path("settings.ini")};
    // An empty level means that the option is left out, not that it is passed with an empty value.
    if (*GetParam().failOn != '\0')
        line.insert(line.end(), {"--fail-on", GetParam().failOn});
    line.push_back(tree.Path("games"));
    const CliRun run = RunCommandLine(line);
    EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
    // The report is printed even when the status is 1: a level that was reached is a result, not a
    // failed run.
    EXPECT_NE(run.out.find("Bob"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScanFailOnTest, ::testing::ValuesIn(kFailOnCases));

TEST(ScanSettingsTest, ValuesThatAreNotNumbersOrNegativeAreNamedWithTheValueUsed)
{
    TempTree tree;
    // A value is read as far as it is a number: "abc" gives 0 and "7x" gives 7, while -2 is
    // complaint enough to warn but is still used. The warnings do not stop the scan, and the
    // status stays 0.
    tree.File("games/g.rep", SuspiciousGame({"Bob"}))
        .File("settings.ini",
            std::string_view("[Main]\nMinimumGameTime = abc\nLowSuspicious = -2\nMedSuspicious = 7x\n\n"));
    const CliRun run = RunCommandLine({"scan", "-c", tree.Path("settings.ini"), tree.Path("games")});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("MinimumGameTime=abc is not a number; using 0\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("LowSuspicious=-2 is negative; using -2\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("MedSuspicious=7x is not a number; using 7\n"), std::string::npos) << run.err;
    // The values are used as the desktop program uses them: 1 > -2 and 1 <= 7.
    EXPECT_NE(run.out.find("1 from 1 replays  yellow"), std::string::npos) << run.out;
}

TEST(ScanSettingsTest, PlainNumbersGiveNoWarning)
{
    TempTree tree;
    tree.File("games/g.rep", SuspiciousGame({"Bob"}))
        .File("settings.ini", std::string_view("[Main]\nMinimumGameTime = 0\nLowSuspicious = 3\nMedSuspicious=+6\n\n"));
    // A plus sign and missing blanks around = are accepted without a word.
    const CliRun run = RunCommandLine({"scan", "-c", tree.Path("settings.ini"), tree.Path("games")});
    EXPECT_EQ(run.status, 0);
    // Compares the whole of standard error, so one more warning would fail the test. The summary
    // line is printed without --verbose too.
    EXPECT_EQ(run.err, "varnsight-cli scan: 1 found, 1 checked, 0 skipped as unreadable, 0 skipped as too short\n");
}

namespace {

// Run by RunInChild, which hands over the tree as an untyped pointer. The checks are folded into
// the return value, 0 when they hold and 10 when one fails, and the test compares that number.
int ScanWithFifoSettings(void* context)
{
    const auto* tree = static_cast<const TempTree*>(context);
    // Neither the settings nor the full path of the games is given, so the run must start in the
    // folder that holds the pipe. The object has to live until the command has returned.
    CurrentFolder here(tree->Path());
    const CliRun run = RunCommandLine({"scan", "games"});
    const bool warned = run.err.find("Config.ini: not a regular file; using the default settings") != std::string::npos;
    return run.status == 0 && warned && run.out.find("Bob") != std::string::npos ? 0 : 10;
}

// Naming the settings makes them a demand: the run ends with status 2 and prints no results, where
// the default file above costs a warning.
int ScanWithNamedFifo(void* context)
{
    const auto* tree = static_cast<const TempTree*>(context);
    const CliRun run = RunCommandLine({"scan", "--config", tree->Path("Config.ini"), tree->Path("games")});
    return run.status == 2 && run.out.empty() && run.err.find("not a regular file") != std::string::npos ? 0 : 10;
}

// Reading /dev/zero does not block but has no end, so the kind of file must be settled before its
// contents are read. The message has to name the path.
int ScanWithDevZero(void* context)
{
    const auto* tree = static_cast<const TempTree*>(context);
    const CliRun run = RunCommandLine({"scan", "--config", "/dev/zero", tree->Path("games")});
    return run.status == 2 && run.err.find("/dev/zero: not a regular file") != std::string::npos ? 0 : 10;
}

}  // namespace

// A named pipe called Config.ini (nobody writing to it) must not hold the run
// up: the default one is skipped with a warning, a named one is an error.
TEST(ScanSettingsTest, PipeOrDeviceAsSettingsNeverBlocks)
{
    TempTree tree;
    tree.File("games/g.rep", SuspiciousGame({"Bob"}));
    // The pipe lies in the root of the tree, where the first child finds it as the default
    // settings and the second is pointed to it by name.
    ASSERT_EQ(mkfifo(tree.Path("Config.ini").c_str(), 0600), 0);
    EXPECT_EQ(RunInChild(10, ScanWithFifoSettings, &tree), 0);
    EXPECT_EQ(RunInChild(10, ScanWithNamedFifo, &tree), 0);
    EXPECT_EQ(RunInChild(10, ScanWithDevZero, &tree), 0);
}
