/*
 * Checks the reading of settings files from the bottom up: how OKFile cuts a file into lines, how
 * OKIni turns lines into sections and entries, and how OKIniNode answers lookups. The IniFolder
 * fixture gives each test its own folder and writes exact bytes into it, and the grammar table
 * loads one text per case and asks for one value. The loading tests cover files that are missing,
 * read-only, empty or no files at all. On POSIX systems the last test loads pipes and devices in a
 * child process, so that a load that hangs ends as a failed check.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Atoi.h"
#include "OKFile.h"
#include "OKIni.h"
#include "TempTree.h"
#include "Utf8Path.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class IniFolder : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. With an empty folder, Write would put
    // its file into the current one.
    void SetUp() override
    {
        ASSERT_FALSE(tree.Path().empty());
        folder = PathFromUtf8(tree.Path());
    }

    // Binary mode keeps Windows from turning \n into \r\n, as the tests depend on the exact bytes.
    // The unnamed stream is closed at the end of its statement, so the file is complete when the
    // path is returned.
    std::string Write(const std::string& bytes, const char* name = "Config.ini")
    {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TempTree tree;
    // The root of tree as a filesystem path, set in SetUp.
    fs::path folder;
};

// Collects what each ReadLine call gives. The end is noticed only when a read runs into it, so a
// file that ends with a line break yields one more, empty piece, while "a\r\nb" ends with "b". A
// file that does not open gives no pieces.
std::vector<std::string> ReadPieces(const std::string& path, int translation)
{
    OKFile in;
    std::vector<std::string> pieces;
    if (!in.Open(path.c_str(), kAccessRead, translation))
        return pieces;
    std::string line;
    while (!in.AtEnd() && in.ReadLine(line))
        pieces.push_back(line);
    return pieces;
}

}  // namespace

using ReadLineTest = IniFolder;

TEST_F(ReadLineTest, TextModeTurnsCrLfIntoLfAndKeepsLoneCr)
{
    std::string path = Write("a\r\nb\rc\n\r\n");
    EXPECT_EQ(ReadPieces(path, kTranslationText), (std::vector<std::string>{"a\n", "b\rc\n", "\n", ""}));
}

TEST_F(ReadLineTest, BinaryModeKeepsCrLf)
{
    std::string path = Write("a\r\nb");
    EXPECT_EQ(ReadPieces(path, 0), (std::vector<std::string>{"a\r\n", "b"}));
}

TEST_F(ReadLineTest, LongLineComesInPiecesOf1023Bytes)
{
    // The 1500 bytes split into 1023 and 477, the second piece being the remaining 476 x and the
    // line break.
    std::string path = Write(std::string(1499, 'x') + "\n");
    auto pieces = ReadPieces(path, kTranslationText);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 1023u);
    EXPECT_EQ(pieces[1], std::string(476, 'x') + "\n");
    EXPECT_EQ(pieces[2], "");
}

TEST_F(ReadLineTest, CrLfCountsAsOneByteOfThePiece)
{
    // 1022 x and a translated line break fill the piece of 1023 exactly. Were CR and LF counted as
    // two, the line break would be pushed into a piece of its own.
    std::string path = Write(std::string(1022, 'x') + "\r\nz");
    auto pieces = ReadPieces(path, kTranslationText);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(1022, 'x') + "\n");
    EXPECT_EQ(pieces[1], "z");
}

TEST(OKFileTest, ReadLineWithoutStreamLeavesLineAlone)
{
    // Both ways of having no stream are covered: a file that was not yet opened, and one whose
    // opening failed.
    OKFile in;
    std::string line = "kept";
    EXPECT_FALSE(in.ReadLine(line));
    EXPECT_EQ(line, "kept");
    EXPECT_FALSE(in.Open("/nonexistent/folder/Config.ini", kAccessRead, kTranslationText));
    EXPECT_FALSE(in.isOpen);
}

// One file text, one lookup, the value found ("" when nothing is found).
struct LookupCase {
    const char* what;
    // A std::string and not a C string, because one case has a NUL inside its text.
    std::string text;
    const char* section;
    const char* key;
    // An entry with an empty value gives "" as well, so these cases do not tell it from a missing
    // key.
    std::string expected;
};

void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << c.what;
}

// Takes the parameter interface alone, since IniFolder already derives from testing::Test and
// TestWithParam would bring in that base a second time.
class IniGrammarTest : public IniFolder, public ::testing::WithParamInterface<LookupCase> { };

TEST_P(IniGrammarTest, FindsTheValueTheGrammarGives)
{
    const LookupCase& c = GetParam();
    OKIni ini;
    ASSERT_TRUE(ini.Load(Write(c.text).c_str()));
    OKIniNode* node = ini.GetSection(c.section);
    // Holds for sections that the file lacks too: after a load, looking up a section adds it, and
    // the missing value then shows as "".
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetString(c.key), c.expected) << c.what;
}

// With the four bytes of "A = " in front, 1019 bytes fill one 1023-byte piece, so whatever follows
// on the line is read as a line of its own.
const std::string kLongValue(1019, 'v');

// A block runs from its header to the first line that is empty or starts with a blank or a
// semicolon; entries after that are lost until the next header. The value starts after the first
// blank behind the =, so "A =a b" gives "b", but "A =20" without a blank gives "20". A line
// without = is filed under the empty key: "hello world" gives "world". In CR CR LF the first CR
// survives the translation and joins the next line to the value. After a full piece, the cut-off
// line break reads as an empty line and ends the block.
INSTANTIATE_TEST_SUITE_P(Lines, IniGrammarTest,
    ::testing::Values(LookupCase{"control", "[Main]\nMinimumGameTime = 20\n\n", "Main", "MinimumGameTime", "20"},
        LookupCase{"no blank after =", "[Main]\nA =20\n\n", "Main", "A", "20"},
        LookupCase{"value keeps inner blanks", "[Main]\nA = a b\n\n", "Main", "A", "a b"},
        LookupCase{"value starts after its first blank", "[Main]\nA =a b\n\n", "Main", "A", "b"},
        LookupCase{"further = belong to the value", "[Main]\nA = b=c\n\n", "Main", "A", "b=c"},
        LookupCase{"key against =", "[Main]\nKey=5\n\n", "Main", "Key", "5"},
        LookupCase{"key keeps its first word", "[Main]\nKey name = 7\n\n", "Main", "Key", "7"},
        LookupCase{"second word is not the key", "[Main]\nKey name = 7\n\n", "Main", "Key name", ""},
        LookupCase{"keys are case-sensitive", "[Main]\nkey = 7\n\n", "Main", "Key", ""},
        LookupCase{"tab is part of the key", "[Main]\nA\t= 7\n\n", "Main", "A\t", "7"},
        LookupCase{"line without = has the empty key", "[Main]\nhello world\n\n", "Main", "", "world"},
        LookupCase{"header inside a block is an entry", "[Main]\nA = 1\n[Second]\nB = 2\n\n", "Main", "", "[Second]"},
        LookupCase{"lines below it stay in the block", "[Main]\nA = 1\n[Second]\nB = 2\n\n", "Main", "B", "2"},
        LookupCase{"entry after the block end is lost", "[Main]\nA = 1\n\nB = 2\n\n", "Main", "B", ""},
        LookupCase{"blank-led line ends the block", "[Main]\n B = 2\nC = 3\n\n", "Main", "C", ""},
        LookupCase{"comment line ends the block", "[Main]\n;x\nC = 3\n\n", "Main", "C", ""},
        LookupCase{"lines before a header are ignored", "A = 1\n; c\n[Main]\nB = 2\n# c\n", "Main", "B", "2"},
        LookupCase{"last line without line break is dropped", "[Main]\nA = 1\nB = 2", "Main", "B", ""},
        LookupCase{"entries before it stay", "[Main]\nA = 1\nB = 2", "Main", "A", "1"},
        LookupCase{"nothing after the blank", "[Main]\nA = \n\n", "Main", "A", ""},
        LookupCase{"nothing after =", "[Main]\nA =\n\n", "Main", "A", ""},
        LookupCase{"first of two equal keys", "[Main]\nA = 1\nA = 2\n\n", "Main", "A", "1"},
        LookupCase{"later section replaces", "[Main]\nA = 1\n\n[Main]\nB = 2\n\n", "Main", "A", ""},
        LookupCase{"later section is read", "[Main]\nA = 1\n\n[Main]\nB = 2\n\n", "Main", "B", "2"},
        LookupCase{"Windows line ends", "[Main]\r\nA = 20\r\nB = 3\r\n\r\n", "Main", "A", "20"},
        LookupCase{
            "CR CR LF continues the value", "[Main]\r\nA = x\r\r\nmore\r\nB = 2\r\n\r\n", "Main", "A", "x\r\nmore\n"},
        LookupCase{"the line after a continuation is an entry", "[Main]\r\nA = x\r\r\nmore\r\nB = 2\r\n\r\n", "Main",
            "B", "2"},
        LookupCase{
            "continuation chains", "[Main]\nA = x\r\r\n; m1\r\r\n m2\nB = 2\n\n", "Main", "A", "x\r\n; m1\r\n m2\n"},
        LookupCase{"header without ] names the empty section", "[Main\nA = 1\n\n", "", "A", "1"},
        LookupCase{"which the name does not find", "[Main\nA = 1\n\n", "Main", "A", ""},
        LookupCase{"blanks inside brackets belong to the name", "[ Main ]x\nA = 1\n\n", " Main ", "A", "1"},
        LookupCase{"section names are case-sensitive", "[main]\nA = 1\n\n", "Main", "A", ""},
        LookupCase{"1023-byte piece of a long line",
            "[Main]\nA = " + kLongValue + std::string(476, 'w') + "\nB = 2\n\n", "Main", "A", kLongValue},
        LookupCase{"rest of the long line", "[Main]\nA = " + kLongValue + std::string(476, 'w') + "\nB = 2\n\n", "Main",
            "", std::string(476, 'w')},
        LookupCase{
            "LF cut off a full piece ends the block", "[Main]\nA = " + kLongValue + "\nB = 2\n\n", "Main", "B", ""},
        LookupCase{"a byte-order mark before the first header is read past", "\xEF\xBB\xBF[Main]\nA = 1\n\n", "Main",
            "A", "1"},
        LookupCase{"only at the very start",
            "[Main]\n\xEF\xBB\xBF"
            "A = 1\n\n",
            "Main",
            "\xEF\xBB\xBF"
            "A",
            "1"},
        LookupCase{"NUL ends the line", std::string("[Main]\nA = 12\0junk\n\n", sizeof "[Main]\nA = 12\0junk\n\n" - 1),
            "Main", "A", "12"}));

using IniLoadTest = IniFolder;

// Load makes the missing file itself and counts the empty result as loaded, in contrast to
// LoadExisting below.
TEST_F(IniLoadTest, MissingFileIsCreatedEmptyAndLoads)
{
    std::string path = (folder / "Config.ini").string();
    OKIni ini;
    EXPECT_TRUE(ini.Load(path.c_str()));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_TRUE(ini.loaded);
}

TEST_F(IniLoadTest, LoadExistingNeverCreatesAFile)
{
    std::string path = (folder / "Config.ini").string();
    OKIni ini;
    EXPECT_FALSE(ini.LoadExisting(path.c_str()));
    EXPECT_FALSE(fs::exists(path));
    // With nothing loaded there is no section to add to, so the lookup gives null. ReadIniInt
    // copes with that and returns the default it was given.
    EXPECT_EQ(ini.GetSection("Main"), nullptr);
    EXPECT_EQ(ReadIniInt(ini, "Main", "MinimumGameTime", 15), 15);
}

TEST_F(IniLoadTest, ExistingFileIsNotChanged)
{
    std::string path = Write("[Main]\nA = 1\n\n");
    OKIni ini;
    ASSERT_TRUE(ini.Load(path.c_str()));
    // 7 bytes for the header line, 6 for the entry and 1 for the empty line.
    EXPECT_EQ(fs::file_size(path), 14u);
}

TEST_F(IniLoadTest, ReadOnlyFileIsRead)
{
    std::string path = Write("[Main]\nA = 1\n\n");
    // Replaces the file's permissions with read access alone, so a load that opened the file for
    // writing would be refused.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    OKIni ini;
    ASSERT_TRUE(ini.Load(path.c_str()));
    EXPECT_EQ(ReadIniInt(ini, "Main", "A", 9), 1);
}

TEST_F(IniLoadTest, FolderDoesNotLoad)
{
    OKIni ini;
    // A folder exists, so Load must not take it for a missing file to be created.
    EXPECT_FALSE(ini.Load(tree.Path().c_str()));
    EXPECT_FALSE(ini.loaded);
}

// Paths are UTF-8 on every system; Windows' narrow file functions would read
// them in the ANSI code page and find nothing.
TEST_F(IniLoadTest, KoreanNamedFilesAreReadAndCreated)
{
    const std::string korean = "\xEC\x84\xA4\xEC\xA0\x95";  // U+C124 U+C815
    tree.File(korean + "/" + korean + ".ini", std::string_view("[Main]\nA = 7\n\n"));
    OKIni existing;
    ASSERT_TRUE(existing.Load(tree.Path(korean + "/" + korean + ".ini").c_str()));
    EXPECT_EQ(ReadIniInt(existing, "Main", "A", 9), 7);

    // The Korean folder is there already from the file above, so the file itself is what Load has
    // to create.
    const std::string missing = tree.Path(korean + "/new.ini");
    OKIni created;
    EXPECT_TRUE(created.Load(missing.c_str()));
    EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(missing)));
}

TEST_F(IniLoadTest, EmptyFileGivesDefaultsAndAddsTheLookedUpSection)
{
    OKIni ini;
    ASSERT_TRUE(ini.Load(Write("").c_str()));
    EXPECT_TRUE(ini.sections->empty());
    EXPECT_EQ(ReadIniInt(ini, "Main", "MinimumGameTime", 15), 15);
    // The lookup for the integer has put the section in, so reading a setting changes the map.
    // Code that walks through sections must not look up names meanwhile.
    EXPECT_EQ(ini.sections->count("Main"), 1u);
}

TEST_F(IniLoadTest, HeaderInsideABlockCreatesNoSection)
{
    OKIni ini;
    // No empty line ends the first block, so "[Second]" is read as one more entry of Main.
    ASSERT_TRUE(ini.Load(Write("[Main]\nA = 1\n[Second]\nB = 2\n\n").c_str()));
    EXPECT_EQ(ini.sections->size(), 1u);
    EXPECT_EQ(ini.sections->count("Second"), 0u);
}

TEST(OKIniTest, NothingIsFoundBeforeLoad)
{
    OKIni ini;
    // After a load the same call would add the section and return it; before one it gives null,
    // which callers have to expect.
    EXPECT_EQ(ini.GetSection("Main"), nullptr);
}

TEST(OKIniNodeTest, GetIntReadsWithAtoiRules)
{
    struct Case {
        const char* value;
        int expected;
    };
    // An empty value gives the default 7, but "abc" gives 0, since there a value is present and
    // merely has no digits. Numbers too large for an int stop at its limits, a case that the C
    // standard leaves undefined for atoi.
    const Case cases[] = {
        {"20", 20},
        {"", 7},
        {"abc", 0},
        {"12abc", 12},
        {"  -5", -5},
        {"+4", 4},
        {"\t3", 3},
        {"- 3", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        OKIniNode node("Main");
        node.AddEntry("K", c.value);
        EXPECT_EQ(node.GetInt("K", 7), c.expected) << '"' << c.value << '"';
    }
    OKIniNode empty("Main");
    // A key that is not there gives the default, just as an empty value does.
    EXPECT_EQ(empty.GetInt("K", 7), 7);
}

TEST(OKIniNodeTest, FallbackAnswersMissingKeysOnly)
{
    OKIniNode base("Base");
    base.AddEntry("A", "1");
    base.AddEntry("B", "2");
    OKIniNode node("Main");
    node.AddEntry("A", "3");
    // The node holds a plain pointer, so base must outlive it; being declared first, it is
    // destroyed last.
    node.fallback = &base;
    EXPECT_EQ(node.GetString("A"), "3");
    EXPECT_EQ(node.GetString("B"), "2");
    EXPECT_EQ(node.GetString("C"), "");
}

// Pipes and devices in the file system, and fork: POSIX systems only.
#ifndef _WIN32
namespace {

// Loads path in a child process that is killed after five seconds: 1 when the
// load read the file, 0 when it refused it, -1 when it did not end by itself.
int LoadInChild(const std::string& path, bool create)
{
    // Empties the output buffers before the fork, so that the child does not start with a copy of
    // text still waiting to be written.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The signal ends the child unless the load is done in time. It then counts as not having
        // exited, which the parent reports as -1.
        alarm(5);
        OKIni ini;
        // Leaves at once, without exit handlers, so the child does not carry on as a second run of
        // the test program.
        _exit((create ? ini.Load(path.c_str()) : ini.LoadExisting(path.c_str())) ? 1 : 0);
    }
    int status = 0;
    // A fork or a wait that failed gives -1 as well, so it cannot pass for a refusal.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// Only a regular file is read: a named pipe nobody writes to would block the
// start, and a device such as /dev/zero would be read forever.
TEST_F(IniFolder, OnlyARegularFileIsRead)
{
    const std::string pipe = (folder / "Config.ini").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Both ways of loading are tried, as Load also has to deal with files that are not there and
    // might open an existing one differently.
    EXPECT_EQ(LoadInChild(pipe, false), 0);
    EXPECT_EQ(LoadInChild(pipe, true), 0);
    EXPECT_EQ(LoadInChild("/dev/zero", false), 0);
    EXPECT_EQ(LoadInChild("/dev/zero", true), 0);
    EXPECT_EQ(LoadInChild(folder.string(), false), 0);
    // A regular file gives 1, which shows that the zeros above are refusals and not a child that
    // cannot load anything. It needs its own name, because Config.ini is the pipe here and opening
    // that for writing would block the test itself.
    EXPECT_EQ(LoadInChild(Write("[Main]\nA = 1\n\n", "regular.ini"), false), 1);
}
#endif
