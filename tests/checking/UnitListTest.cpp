/*
 * Pins down how unit lists are parsed, trimmed and copied, mostly through tables of texts and
 * expected lists, including texts that hold no number.
 */
#include <gtest/gtest.h>

#include "UnitList.h"

TEST(UnitListTest, ParseTakesEveryCommaSeparatedNumber)
{
    struct Case {
        const char* text;
        UnitList expected;
    };
    const Case cases[] = {
        {"17,23 ", {17, 23}},
        {"42 ", {42}},
        {"", {0}},
        {"(lost vision on selected unit)", {0}},
        {"65535,1,1 ", {65535, 1, 1}},
        {",", {0, 0}},
        {"5,,x7", {5, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starts filled, so a parse that appended instead of replacing would show.
        UnitList list = {99, 98};
        ParseUnitList(list, c.text);
        EXPECT_EQ(list, c.expected) << '"' << c.text << '"';
    }
}

TEST(UnitListTest, RemoveTakesTheFirstMatchOfTheLeadingNumber)
{
    struct Case {
        UnitList list;
        const char* text;
        UnitList expected;
    };
    // The text without digits reads as 0 and so removes a real id 0; an id not found, or an empty
    // list, changes nothing.
    const Case cases[] = {
        {{5, 7, 5}, "5,7 ", {7, 5}},
        {{7, 5}, "9 ", {7, 5}},
        {{0, 3}, "(lost vision on selected unit)", {3}},
        {{}, "5 ", {}},
    };
    for (const Case& c : cases) {
        UnitList list = c.list;
        RemoveUnit(list, c.text);
        EXPECT_EQ(list, c.expected) << '"' << c.text << '"';
    }
}

TEST(UnitListTest, CopyReplacesTheDestination)
{
    UnitList destination = {1, 2, 3};
    CopyUnitList(destination, UnitList{4, 4});
    EXPECT_EQ(destination, (UnitList{4, 4}));
    // Copying a list onto itself must keep its contents.
    CopyUnitList(destination, destination);
    EXPECT_EQ(destination, (UnitList{4, 4}));
}
