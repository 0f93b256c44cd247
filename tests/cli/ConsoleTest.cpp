/*
 * Pins down how the command line matches and expands wildcards and how it treats an output stream.
 * The matcher is checked as a plain function over pairs of pattern and name; expansion and the
 * stream tests work on files in a temporary folder that the test makes for itself. On Windows a
 * pattern becomes the matching paths, elsewhere it comes back unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Console.h"
#include "TempTree.h"
#include "Utf8Path.h"

namespace {

TEST(Wildcard, MatchesAsWindowsNamesDo)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The pattern has to cover the whole name, so "r00*.rep" refuses "r001.rep.bak". "*a*b" on
    // "xaxxbab" needs a second try: the first "b" after the "a" is not the last character, and the
    // star has to stretch on to the final one.
    const Case cases[] = {
        {"r00*.rep", "r001.rep", true},
        {"r00*.rep", "r00.rep", true},
        {"r00*.rep", "r010.rep", false},
        {"r00*.rep", "r001.rep.bak", false},
        {"*.rep", "R205.REP", true},
        {"*", ".hidden", true},
        {"r?.rep", "r1.rep", true},
        {"r?.rep", "r.rep", false},
        {"r?.rep", "r12.rep", false},
        {"*a*b", "xaxxbab", true},
        {"*a*b", "xaxxba", false},
        {"a**", "a", true},
        {"", "", true},
        {"", "a", false},
        // "?" is one character, not one byte; other letters than ASCII keep their case.
        {"?.rep", "\xED\x95\x9C.rep", true},
        {"\xED\x95\x9C*", "\xED\x95\x9C\xEA\xB8\x80.rep", true},
        {"\xC3\xA9*", "\xC3\x89t\xC3\xA9", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MatchesWildcard(test.pattern, test.name), test.matches) << test.pattern << " ~ " << test.name;
}

TEST(Wildcard, ExpandsOnWindowsOnly)
{
    TempTree tree;
    const std::string korean = "\xED\x95\x9C";  // U+D55C
    tree.File("r002.rep", "b")
        .File("R001.REP", "a")
        .File(korean + "003.rep", "c")
        .File("x.rep", "d")
        .Folder("r004.rep");
    const std::string pattern = tree.Path("r*.rep");
#ifdef _WIN32
    // R001.REP comes first though r002.rep was made first, so the order is that of the names;
    // r004.rep is a folder and is left out.
    const std::vector<std::string> expected = {tree.Path("R001.REP"), tree.Path("r002.rep")};
    EXPECT_EQ(ExpandWildcards(pattern), expected);
    EXPECT_EQ(ExpandWildcards(tree.Path("?003.rep")), std::vector<std::string>{tree.Path(korean + "003.rep")});
#else
    // The shell has expanded what there was to expand.
    EXPECT_EQ(ExpandWildcards(pattern), std::vector<std::string>{pattern});
#endif
    // No match, or no wildcard: the argument as given, so its error names it.
    EXPECT_EQ(ExpandWildcards(tree.Path("z*.rep")), std::vector<std::string>{tree.Path("z*.rep")});
    EXPECT_EQ(ExpandWildcards(tree.Path("x.rep")), std::vector<std::string>{tree.Path("x.rep")});
}

TEST(Console, BinaryOutputKeepsLineEndsAsWritten)
{
    TempTree tree;
    const std::string path = tree.Path("out.csv");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // In Windows text mode "\n" would go out as "\r\n" and turn "a,b\r\n" into "a,b\r\r\n", so the
    // switch comes before the first write.
    UseBinaryOutput(file);
    std::fputs("a,b\r\nc\n", file);
    std::fclose(file);
    // Read in binary too, or a translation back to "\n" would hide what was written.
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a,b\r\nc\n");
}

TEST(Console, FilesAreNoTerminal)
{
    TempTree tree;
    tree.File("err.txt", "");
    std::FILE* file = std::fopen(tree.Path("err.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(CanDrawProgress(file));
    EXPECT_EQ(TerminalColumns(file), 0);
    std::fclose(file);
}

}  // namespace
