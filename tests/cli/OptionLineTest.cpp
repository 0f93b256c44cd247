/*
 * Runs the command line in-process once for each row of a table and compares exit status, stdout
 * and stderr with that row. The suite builds one folder tree before its first row and shares it;
 * each row makes that tree the current folder, so relative names such as "games" resolve inside
 * it. Expected texts are matched as substrings, so a row pins one telling piece of the output. A
 * separate test looks for option names in the help of scan.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Games.h"
#include "Readers.h"
#include "TempTree.h"
#include "VarnsightVersion.h"

namespace {

struct OptionLine {
    std::vector<std::string> arguments;
    int status;
    std::string outHas;  // "" when stdout must stay empty
    std::string errHas;  // "" when stderr must stay empty
};

// In a folder of its own: "games" holds one replay, "-odd" is a folder whose
// name looks like an option, "plain.ini" is a settings file.
class OptionLineTest : public ::testing::TestWithParam<OptionLine> {
protected:
    // GoogleTest makes a new fixture object for each row but calls this once per suite, which is
    // why tree is static. Rows share the files, so a row that changed them would affect those
    // after it.
    static void SetUpTestSuite()
    {
        tree = new TempTree;
        // Two players in one replay let rows look for either "Bob" or "Eve" while the counts stay
        // at 1 found and 1 checked.
        tree->File("games/g.rep", SuspiciousGame({"Bob", "Eve"}))
            .File("-odd/g.rep", SuspiciousGame({"Bob"}))
            .File("plain.ini", std::string_view("[Main]\nMinimumGameTime = 1\n\n"))
            .Folder("folder");
    }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }
    static TempTree* tree;
};

TempTree* OptionLineTest::tree = nullptr;

// GoogleTest finds this by argument type and uses it to describe a row when a test fails. The
// quotes keep an empty argument visible: the row with an empty file name prints '--config' ''
// 'games'.
void PrintTo(const OptionLine& line, std::ostream* os)
{
    *os << "varnsight-cli";
    for (const std::string& argument : line.arguments)
        *os << " '" << argument << "'";
}

// Must stay above kOptionLines: both are initialized at run time in order of definition, and a row
// copies this string.
const std::string kVersionLine = std::string("varnsight-cli ") + VARNSIGHT_VERSION + "\n";

const OptionLine kOptionLines[] = {
    // The program's own options and help.
    {{}, 2, "", "usage: varnsight-cli"},
    {{"--version"}, 0, kVersionLine, ""},
    {{"--help"}, 0, "help [COMMAND]", ""},
    {{"-h"}, 0, "usage: varnsight-cli", ""},
    {{"help"}, 0, "scan [OPTION]... FOLDER...", ""},
    {{"help", "scan"}, 0, "--fail-on LEVEL", ""},
    {{"help", "dump"}, 0, "usage: varnsight-cli dump", ""},
    {{"help", "nothing"}, 2, "", "no command 'nothing'"},
    {{"nothing"}, 2, "", "unknown command 'nothing'"},
    {{"--nothing"}, 2, "", "unknown option '--nothing'"},
    // Help of each command, whatever else is on the line.
    {{"scan", "--help"}, 0, "-j, --jobs N", ""},
    {{"scan", "-h"}, 0, "-c, --config FILE", ""},
    {{"scan", "games", "--help"}, 0, "-f, --format FORMAT", ""},
    {{"scan", "-vh"}, 0, "exit status", ""},
    {{"dump", "--help"}, 0, "usage: varnsight-cli dump", ""},
    {{"dump", "-h"}, 0, "-h, --help", ""},
    // Every way of giving a value.
    {{"scan", "-j", "2", "games"}, 0, "Result of replay search: 1 Replays found", "1 found"},
    {{"scan", "-j2", "games"}, 0, "Bob", "1 checked"},
    {{"scan", "--jobs=1", "games"}, 0, "Eve", "1 checked"},
    {{"scan", "games", "--jobs", "1"}, 0, "Eve", "1 checked"},
    {{"scan", "-f", "csv", "games"}, 0, "name,suspicious,games,text,level\r\n", "1 checked"},
    {{"scan", "-fjson", "games"}, 0, "{\"replaysFound\": 1, ", "1 checked"},
    {{"scan", "--format=json", "games"}, 0, "\"summary\": {\"found\": 1, ", "1 checked"},
    {{"scan", "-c", "plain.ini", "games"}, 0, "Bob", "1 checked"},
    {{"scan", "--config=plain.ini", "games"}, 0, "Bob", "1 checked"},
    {{"scan", "--only-suspicious", "-vj1", "games"}, 0, "Bob", "1 checked"},
    // "--" ends the options of every command.
    {{"scan", "--", "-odd"}, 0, "Bob", "1 found"},
    {{"scan", "-odd"}, 2, "", "unknown option '-o'"},
    {{"dump", "--", "--help"}, 1, "{\"path\": \"--help\", \"loaded\": false}\n",
        "--help: cannot be opened: No such file or directory"},
    {{"dump", "--", "-odd/g.rep"}, 0, "\"loaded\": true", ""},
    // Wrong lines: a reason and the usage on stderr, nothing on stdout.
    {{"scan"}, 2, "", "no FOLDER given"},
    {{"scan", "--nothing", "games"}, 2, "", "unknown option '--nothing'"},
    {{"scan", "-x", "games"}, 2, "", "unknown option '-x'"},
    {{"scan", "games", "--jobs"}, 2, "", "option '--jobs' needs a value (N)"},
    {{"scan", "games", "-c"}, 2, "", "option '-c' needs a value (FILE)"},
    {{"scan", "-j", "0", "games"}, 2, "", "--jobs takes a number from 1 to 1024"},
    {{"scan", "--jobs=1025", "games"}, 2, "", "--jobs takes a number from 1 to 1024"},
    {{"scan", "-j", "two", "games"}, 2, "", "--jobs takes a number from 1 to 1024"},
    {{"scan", "--format", "xml", "games"}, 2, "", "--format takes text, json or csv"},
    {{"scan", "--fail-on", "green", "games"}, 2, "", "--fail-on takes yellow or red"},
    {{"scan", "--only-suspicious=yes", "games"}, 2, "", "option '--only-suspicious' takes no value"},
    {{"scan", "--config", "", "games"}, 2, "", "--config needs a file"},
    {{"scan", "--config", "missing.ini", "games"}, 2, "", "missing.ini: No such file or directory"},
    {{"scan", "--config", "folder", "games"}, 2, "", "folder: not a regular file"},
    {{"scan", "--config", "/dev/null", "games"}, 2, "", "/dev/null: not a regular file"},
    {{"scan", "missing"}, 2, "", "missing: No such file or directory"},
    {{"scan", "plain.ini"}, 2, "", "plain.ini: not a folder"},
    {{"scan", "--bad"}, 2, "", "Try 'varnsight-cli scan --help'"},
    {{"dump"}, 2, "", "no FILE given"},
    {{"dump", "--nothing"}, 2, "", "unknown option '--nothing'"},
};

}  // namespace

TEST_P(OptionLineTest, StatusAndMessages)
{
    const OptionLine& line = GetParam();
    // Has to exist before the run and lives to the end of the test, when the earlier folder comes
    // back for the next one.
    CurrentFolder here(tree->Path());
    const CliRun run = RunCommandLine(line.arguments);
    EXPECT_EQ(run.status, line.status);
    // An empty text needs its own branch, because find("") succeeds on every string and would let
    // unexpected output pass.
    if (line.outHas.empty()) {
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_NE(run.out.find(line.outHas), std::string::npos) << run.out;
    }
    if (line.errHas.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(line.errHas), std::string::npos) << run.err;
    }
    // Every error is one reason and the way to help, never a dump of help.
    if (line.status == 2 && !line.arguments.empty()) {
        // The help of scan holds "-j, --jobs", as a row above expects, so finding it on stderr
        // would mean that the list of options was printed there. A line without arguments is
        // exempt from this check; its row expects the usage text on stderr.
        EXPECT_EQ(run.err.find("-j, --jobs"), std::string::npos) << run.err;
    }
}

// Tests are named by row index, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Lines, OptionLineTest, ::testing::ValuesIn(kOptionLines));

TEST(OptionLineHelp, UsageListsEveryOption)
{
    const CliRun run = RunCommandLine({"scan", "--help"});
    // The comma in "-c,", "-f," and "-j," matters: a bare "-c" would already be found inside
    // "--config", and the short form could vanish from the help unnoticed.
    for (const char* option : {"--config", "--format", "--jobs", "--only-suspicious", "--fail-on", "--verbose",
             "--help", "-c,", "-f,", "-j,"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}
