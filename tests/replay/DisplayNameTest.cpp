/*
 * Checks how name bytes of unknown encoding become UTF-8 for display. DisplayName tries UTF-8,
 * then CP949, then Windows-1252, while Utf8OrLatin1 has a single fallback. Both judge the text as
 * a whole, and the low-level UTF-8 reader is tested by itself for code point and length.
 */
#include <gtest/gtest.h>

#include <string>

#include "DisplayName.h"

namespace {

struct NameCase {
    const char* why;
    std::string bytes;
    std::string shown;  // UTF-8
};

TEST(DisplayName, ReadsUtf8ThenCp949ThenWindows1252)
{
    // One bad character moves the whole name to the next encoding: B0 A1 alone is a Korean
    // syllable in CP949, but the FE A1 after it is not accepted, so all four bytes are read as
    // Windows-1252.
    const NameCase cases[] = {
        {"empty", "", ""},
        {"ASCII", "[pG]FisheYe", "[pG]FisheYe"},
        {"UTF-8 Latin", "J\xC3\xB6rg", "J\xC3\xB6rg"},
        {"UTF-8 Korean", "\xED\x95\x9C\xEA\xB8\x80", "\xED\x95\x9C\xEA\xB8\x80"},
        // Also a Hanja character in CP949, but valid UTF-8 comes first.
        {"valid UTF-8 that CP949 would read too", "\xD7\xB2", "\xD7\xB2"},
        {"CP949 Korean", "\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80"},
        {"CP949 beyond EUC-KR", "\x81\x41", "\xEA\xB0\x82"},
        {"Latin-1 letter that CP949 rejects",
            "Cr\xED"
            "a Grendel",
            "Cr\xC3\xAD"
            "a Grendel"},
        {"Windows-1252 beyond Latin-1", "\x80uro",
            "\xE2\x82\xAC"
            "uro"},
        {"cut inside a CP949 character", "\x9F", "\xC5\xB8"},
        {"surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"byte Windows-1252 leaves undefined", "a\x81", "a\xC2\x81"},
        // CP949's user-defined rows are no characters to either converter.
        {"user-defined row 0xC9", "\xC9\xC0", "\xC3\x89\xC3\x80"},
        {"user-defined row 0xFE", "\xB0\xA1\xFE\xA1", "\xC2\xB0\xC2\xA1\xC3\xBE\xC2\xA1"},
    };
    for (const NameCase& test : cases)
        EXPECT_EQ(DisplayName(test.bytes), test.shown) << test.why;
}

// Names longer than the converter's buffer: nothing is lost or repeated where
// the conversion goes on.
TEST(DisplayName, LongNamesConvertWhole)
{
    std::string cp949;
    std::string latin;
    std::string cp949Shown;
    std::string latinShown;
    // Gives 400 bytes of CP949 and 1000 of Windows-1252.
    for (int i = 0; i < 200; ++i) {
        cp949 += "\xC7\xD1";
        cp949Shown += "\xED\x95\x9C";
        // The literal is split because a hex escape would otherwise take the following "a" as
        // another digit.
        latin += "Cr\xED"
                 "a ";
        latinShown += "Cr\xC3\xAD"
                      "a ";
    }
    EXPECT_EQ(DisplayName(cp949), cp949Shown);
    EXPECT_EQ(DisplayName(latin), latinShown);
}

}  // namespace

TEST(DisplayName, OneUtf8ReaderGivesCodePointAndLength)
{
    struct Case {
        const char* bytes;
        uint32_t codePoint;
        size_t length;  // 0: no well-formed sequence starts there
    };
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xc3\xa9x", 0xE9, 2},
        {"\xe2\x82\xac", 0x20AC, 3},
        {"\xf0\x9f\x98\x80", 0x1F600, 4},
        {"\xc0\xaf", 0, 0},  // overlong
        {"\xed\xa0\x80", 0, 0},  // surrogate
        {"\xf4\x90\x80\x80", 0, 0},  // above U+10FFFF
        {"\xe2\x82", 0, 0},  // cut short
        {"\x80", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // 99 matches no expected length, so a reader that leaves it unset fails the test.
        size_t length = 99;
        const uint32_t codePoint = DecodeUtf8(c.bytes, length);
        EXPECT_EQ(length, c.length) << c.bytes;
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << c.bytes;
        // Where no sequence starts, only the length of 0 is checked, not the code point returned.
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint) << c.bytes;
        }
    }
}

TEST(DisplayName, TextThatIsNotUtf8IsReadAsLatin1)
{
    EXPECT_EQ(Utf8OrLatin1("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(Utf8OrLatin1("caf\xe9"), "caf\xc3\xa9");
    // The first two bytes alone are valid UTF-8, but the FF makes all three read as Latin-1, each
    // becoming two bytes.
    EXPECT_EQ(Utf8OrLatin1("\xc3\xa9\xff"), "\xc3\x83\xc2\xa9\xc3\xbf");
}
