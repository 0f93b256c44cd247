/*
 * Checks with two tables that TerminalText makes control bytes visible and that DisplayWidth
 * counts terminal columns instead of bytes or characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "TerminalText.h"

TEST(TerminalTextTest, EscapesWhatATerminalWouldObey)
{
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain name", "plain name"},
        {"a\nb", "a\\nb"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b"
         "31m",
            "c1 \\u009b31m"},
        {"lat\xe9", "lat\\xe9"},
        {"\xed\x95\x9c\xea\xb5\xad", "\xed\x95\x9c\xea\xb5\xad"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"cut\xe2\x82", "cut\\xe2\\x82"},
        {"back\\slash", "back\\slash"},
        {"evil\xe2\x80\xaegnp.rep", "evil\\u202egnp.rep"},
        {"\xe2\x81\xa6iso\xe2\x81\xa9 \xe2\x80\x8fmark \xd8\x9c", "\\u2066iso\\u2069 \\u200fmark \\u061c"},
        {"dash \xe2\x80\x94 kept", "dash \xe2\x80\x94 kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.shown;
}

TEST(TerminalTextTest, DisplayWidthCountsColumns)
{
    struct Case {
        std::string text;
        size_t width;
    };
    // A combining accent adds no column; Hangul, kanji, full-width letters and the emoji take two
    // each. "A", one kana and "B" make 1 + 2 + 1 = 4.
    const Case cases[] = {
        {"", 0},
        {"Bob", 3},
        {"caf\xc3\xa9", 4},
        {"e\xcc\x81", 1},
        {"\xed\x95\x9c\xea\xb5\xad", 4},
        {"\xe6\x97\xa5\xe6\x9c\xac", 4},
        {"\xef\xbc\xa1", 2},
        {"\xf0\x9f\x98\x80", 2},
        {"A\xe3\x81\x82"
         "B",
            4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}
