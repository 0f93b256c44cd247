/*
 * Checks how names of one person are encoded, parsed, joined, split and saved in a text file whose
 * lines hold names between bars. The tests in memory compare encoded names, the list of people, or
 * the whole text after a change, so that damage to a neighbouring line shows as well. The two
 * tests at the end go through a temporary folder and look at the error text and at what is left on
 * disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AliasFile.h"
#include "DisplayName.h"
#include "TempTree.h"

namespace {

using People = std::vector<std::vector<std::string>>;

AliasFile Parsed(std::string_view text)
{
    AliasFile file;
    file.Parse(text);
    return file;
}

std::string ReadAll(std::istream& in)
{
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(AliasFileTest, EveryNameIsWrittenAsOneUtf8FieldAndReadBack)
{
    // The nul name is given its length of 8, since a plain literal would end at the zero byte. The
    // last but one is four characters, a backslash and "x41", and must not come back as the letter
    // A, so the backslash itself has to be escaped.
    const std::string names[] = {
        "Bob",
        "Da JiangYou",
        "tab\there",
        "Eve|Mallory",
        "back\\slash",
        " padded ",
        "#hash",
        "x#y",
        std::string("nul\0byte", 8),
        "\x7F\x01",
        "\xB5\xE7\xBD\xBA",  // CP949 bytes, not UTF-8
        "h\xF6m",  // Windows-1252
        "\xEB\xB9\xB5",  // UTF-8
        "\\x41",
        "|",
    };
    for (const std::string& name : names) {
        const std::string text = EncodeAliasName(name);
        EXPECT_TRUE(IsValidUtf8(text)) << text;
        EXPECT_EQ(text.find('\t'), std::string::npos) << text;
        // Spaces around a bar are trimmed when a line is read, so a name's own spaces at either
        // end would be lost if written as they are.
        EXPECT_NE(text.front(), ' ') << text;
        EXPECT_NE(text.back(), ' ') << text;
        std::string back;
        EXPECT_TRUE(DecodeAliasName(text, back)) << text;
        EXPECT_EQ(back, name) << text;

        // And within a line of the file, between other names.
        AliasFile file;
        // In the middle the name has a bar on both sides, so a bar or tab left bare in it would
        // change how the line is cut into names.
        file.Join({"Alpha", name, "Omega"});
        const AliasFile again = Parsed(file.Text());
        EXPECT_EQ(again.People(), (People{{"Alpha", name, "Omega"}})) << file.Text();
    }
    // The round trip above would pass with any reversible encoding; these lines pin the spelling
    // itself. The lone byte F6 becomes four characters, while a valid UTF-8 sequence stays as it
    // is.
    EXPECT_EQ(EncodeAliasName("Eve|Mallory"), "Eve\\|Mallory");
    EXPECT_EQ(EncodeAliasName(" Eve "), "\\x20Eve\\x20");
    EXPECT_EQ(EncodeAliasName("h\xF6m"), "h\\xF6m");
    EXPECT_EQ(EncodeAliasName("\xEB\xB9\xB5"), "\xEB\xB9\xB5");
}

TEST(AliasFileTest, LinesAreReadAsPeopleOrKeptAsTheyAre)
{
    // One bad name refuses its whole line: the empty name, the unknown escape, the byte FF and the
    // hex escape with a single digit each cost their line. The last line has no line end and must
    // still be seen as a comment.
    const AliasFile file = Parsed("# my league\n"
                                  "Bob | bob2 |B0b\r\n"
                                  "\n"
                                  "  Eve\t|  \\x20Eve\\x20 | Eve\\|Mallory  \n"
                                  "Ann || Dan\n"  // an empty name
                                  "Zed | z\\q\n"  // an unknown escape
                                  "Kim | k\xFF\n"  // not UTF-8
                                  "Lone\n"
                                  "Sam | s\\x4\n"
                                  "  # indented comment | with | bars");
    EXPECT_EQ(file.People(), (People{{"Bob", "bob2", "B0b"}, {"Eve", " Eve ", "Eve|Mallory"}, {"Lone"}}));
    // The lookup ignores case and answers with all names of the line, spelled and ordered as in
    // the file.
    EXPECT_EQ(file.PersonOf("BOB2"), (std::vector<std::string>{"Bob", "bob2", "B0b"}));
    EXPECT_EQ(file.PersonOf(" eve "), (std::vector<std::string>{"Eve", " Eve ", "Eve|Mallory"}));
    // Ann and Zed are well-formed themselves, but a refused line gives up none of its names.
    EXPECT_TRUE(file.PersonOf("Ann").empty());
    EXPECT_TRUE(file.PersonOf("Zed").empty());
    // "b0" is the start of B0b; only a whole name matches.
    EXPECT_TRUE(file.PersonOf("b0").empty());
}

TEST(AliasFileTest, ANameOnTwoLinesBelongsToTheFirst)
{
    const AliasFile file = Parsed("Bob | Robert\nRob | robert\n");
    EXPECT_EQ(file.PersonOf("ROBERT").front(), "Bob");
    EXPECT_EQ(file.PersonOf("Rob").front(), "Rob");
}

TEST(AliasFileTest, JoinAndSplitRewriteOnlyTheirLines)
{
    // None of these lines is read as a person, and each must come through the rewrites below byte
    // for byte, CRLF included.
    const std::string kept = "# my league\r\n"
                             "Ann || Dan\r\n"
                             "Kim | k\xFF\r\n";
    AliasFile file = Parsed(kept + "Bob | bob2\r\nEve | eve2\r\n");

    // Names on no line: a new line at the end.
    file.Join({"Zed", "zed2"});
    // The lines already there keep their CRLF, while the added one ends in a bare "\n".
    EXPECT_EQ(file.Text(), kept + "Bob | bob2\r\nEve | eve2\r\nZed | zed2\n");

    // A lone name into a person: the first name's person is shown.
    file.Join({"BOB2", "Rob"});
    // "BOB2" is found as bob2, so the spelling in the file stays and only Rob is added.
    EXPECT_EQ(file.Text(), kept + "Bob | bob2 | Rob\r\nEve | eve2\r\nZed | zed2\n");

    // Two people: the first one's line takes both, the other's goes.
    file.Join({"eve2", "zed"});
    // The order of the arguments decides: eve2 comes first, so Eve's line stays in its place with
    // its own CRLF, and Zed's line is removed.
    EXPECT_EQ(file.Text(), kept + "Bob | bob2 | Rob\r\nEve | eve2 | Zed | zed2\r\n");
    EXPECT_EQ(file.PersonOf("ZED2").front(), "Eve");

    // Joining one person with itself changes nothing.
    file.Join({"Bob", "rob"});
    EXPECT_EQ(file.Text(), kept + "Bob | bob2 | Rob\r\nEve | eve2 | Zed | zed2\r\n");

    // Any name of a person will do, in any case: the whole joined line goes, Eve's names with it.
    file.Split("zed");
    EXPECT_EQ(file.Text(), kept + "Bob | bob2 | Rob\r\n");
    EXPECT_TRUE(file.PersonOf("Eve").empty());
    file.Split("nobody");
    EXPECT_EQ(file.Text(), kept + "Bob | bob2 | Rob\r\n");
}

TEST(AliasFileTest, AFileWithoutAnEndOnItsLastLineOrWithAByteOrderMarkKeepsThem)
{
    // The literal is split after the mark because a hex escape runs on over hex digits: written in
    // one piece, the B of Bob would become part of "\xBF".
    AliasFile file = Parsed("\xEF\xBB\xBF"
                            "Bob | bob2\n# last");
    EXPECT_EQ(file.People(), (People{{"Bob", "bob2"}}));
    file.Join({"Ann", "Dan"});
    // "# last" has to get a line end first, or the new names would become part of that comment.
    EXPECT_EQ(file.Text(),
        "\xEF\xBB\xBF"
        "Bob | bob2\n# last\nAnn | Dan\n");
    file.Join({"bob", "ann"});
    EXPECT_EQ(file.Text(),
        "\xEF\xBB\xBF"
        "Bob | bob2 | Ann | Dan\n# last\n");
}

TEST(AliasFileTest, SavingReplacesTheFileWholeWhileAReaderHasTheOldOneOpen)
{
    TempTree tree;
    const std::string old = "# kept\nnot | \\understood\nBob | bob2\n";
    tree.File(kAliasFileName, old);
    const std::filesystem::path path = tree.Path(kAliasFileName);

    AliasFile file;
    std::string error;
    ASSERT_TRUE(file.Load(path, error)) << error;
    file.Join({"Eve", "eve2"});

    // Opened before the save, so that it holds the old file. If the save wrote over that file in
    // place, this stream could see the new bytes.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader);
#ifdef _WIN32
    // Windows refuses to replace a file that a reader holds open without
    // sharing its deletion: the save fails, says why, and the old file stays
    // whole; once the reader is gone the save goes through.
    EXPECT_FALSE(file.Save(path, error));
    EXPECT_FALSE(error.empty());
    reader.close();
    std::ifstream before(path, std::ios::binary);
    EXPECT_EQ(ReadAll(before), old);
    before.close();
    ASSERT_TRUE(file.Save(path, error)) << error;
#else
    ASSERT_TRUE(file.Save(path, error)) << error;
    EXPECT_EQ(ReadAll(reader), old);
#endif

    std::ifstream after(path, std::ios::binary);
    // The second old line has an unknown escape and names nobody, yet it is written back
    // unchanged.
    EXPECT_EQ(ReadAll(after), old + "Eve | eve2\n");
    // Nothing but the file is left in the folder.
    int entries = 0;
    // A temporary file left behind by either save would raise the count to two.
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);

    AliasFile again;
    ASSERT_TRUE(again.Load(path, error));
    EXPECT_EQ(again.People(), (People{{"Bob", "bob2"}, {"Eve", "eve2"}}));
}

TEST(AliasFileTest, AMissingFileIsEmptyAndAFolderCannotBeRead)
{
    TempTree tree;
    tree.Folder("folder");
    AliasFile file;
    std::string error;
    // A missing file is a success with no people, while a folder at the path is an error with a
    // text.
    EXPECT_TRUE(file.Load(tree.Path("missing.txt"), error));
    EXPECT_TRUE(file.People().empty());
    EXPECT_FALSE(file.Load(tree.Path("folder"), error));
    EXPECT_FALSE(error.empty());
    // A file that cannot be written over leaves the old one.
    file.Join({"Bob", "bob2"});
    EXPECT_FALSE(file.Save(tree.Path("folder"), error));
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("folder")));
}
