/*
 * Checks the text shown for an action's parameters. Most cases build a one-action stream, decode
 * it, then compare both the formatter picked by FormatterOf and ActionText, which drops what
 * follows the last bracket of the formatter's text. The remaining tests cover the longest
 * parameters, records that point outside the data, and formatters called directly with too few
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "ActionList.h"
#include "ActionText.h"

namespace {

struct TextCase {
    uint8_t code;
    // Must be long enough for the code; otherwise decoding drops the action and the count check
    // fails.
    const char* params;
    const char* formatted;  // the formatter's whole text
    const char* text;  // what ActionText gives
};

// Numbers are little-endian: CD 00 is 205. A selection shows at most 12 ids, though the case with
// count 0D carries 13. Hotkey number 0 is shown as 10. Unknown orders and units become empty text
// but keep their commas. 6F 01 is 367 and has no name, whereas reading its low byte alone would
// give Barracks. For 0x14 a last byte of 1 gives Shift-Queue and other values print as numbers;
// for 0x15 other values print nothing.
const TextCase kTextCases[] = {
    {0x09, "03 64 00 CD 00 07 00", "100,205,7 [100,205,7", "100,205,7 "},
    {0x0A, "01 2A 00", "42 [42", "42 "},
    {0x0B, "02 05 00 07 00", "5,7 [5,7", "5,7 "},
    {0x09, "00", "(lost vision on selected unit)", "(lost vision on selected unit)"},
    {0x09, "01 FF FF", "65535 [65535", "65535 "},
    {0x09, "0D 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C 00 0D 00",
        "1,2,3,4,5,6,7,8,9,10,11,12 [1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3,4,5,6,7,8,9,10,11,12 "},
    {0x13, "00 00", "Assign,10", "Assign,10"},
    {0x13, "01 09", "Select,9", "Select,9"},
    {0x13, "02 03", "Add,3", "Add,3"},
    {0x13, "07 03", ",3", ",3"},
    {0x14, "0A 00 14 00 00 00 A0 00 01", "(10,20),0,160,Shift-Queue [0", "(10,20),0,160,Shift-Queue "},
    {0x14, "0A 00 14 00 2C 01 A0 00 00", "(10,20),300,160,0 [300", "(10,20),300,160,0 "},
    {0x14, "0A 00 14 00 2C 01 A0 00 02", "(10,20),300,160,2 [300", "(10,20),300,160,2 "},
    {0x14, "FF FF FF FF FF FF FF FF FF", "(65535,65535),65535,65535,255 [65535", "(65535,65535),65535,65535,255 "},
    {0x15, "0A 00 14 00 2C 01 A0 00 05 01", "(10,20),300,160,Shift-Queue [300", "(10,20),300,160,Shift-Queue "},
    {0x15, "0A 00 14 00 2C 01 A0 00 00 00", "(10,20),300,160, [300", "(10,20),300,160, "},
    {0x15, "0A 00 14 00 00 00 A0 00 00 09", "(10,20),0,160, [0", "(10,20),0,160, "},
    {0x0C, "1E 64 00 C8 00 6F 00", "Build,(100,200),Barracks", "Build,(100,200),Barracks"},
    {0x0C, "19 01 00 02 00 85 00", "Morph,(1,2),Hive", "Morph,(1,2),Hive"},
    {0x0C, "50 64 00 C8 00 C6 00", ",(100,200),", ",(100,200),"},
    {0x0D, "0A FF", "0A FF", "0A FF"},
    {0x20, "01 00", "01 00", "01 00"},
    {0x0E, "01 02 0C FF", "01 02 0C FF", "01 02 0C FF"},
    {0x2F, "00 AB 10 00", "00 AB 10 00", "00 AB 10 00"},
    {0x1A, "C8", "200", "200"},
    {0x2B, "C8", "C8", "C8"},
    {0x1E, "00", "00", "00"},
    {0x1F, "00 00", "Marine", "Marine"},
    {0x1F, "04 00", "", ""},
    {0x1F, "C5 00", "Interceptor/Scarab", "Interceptor/Scarab"},
    {0x1F, "C6 00", "", ""},
    {0x1F, "6F 01", "", ""},
    {0x23, "25 00", "Zergling", "Zergling"},
    {0x35, "67 00", "Lurker", "Lurker"},
    {0x30, "20", "Lurker Aspect", "Lurker Aspect"},
    {0x30, "32", "", ""},
    {0x32, "36", "Charon Boosters (Goliath Range)", "Charon Boosters (Goliath Range)"},
    {0x32, "3B", "", ""},
    {0x57, "01", "left", "left"},
    {0x57, "06", "dropped", "dropped"},
    {0x57, "03", "03", "03"},
    {0x27, "", "Interceptor/Scarab", "Interceptor/Scarab"},
    {0x18, "", "", ""},
    {0x5A, "", "", ""},
    {0x5C, "0A FF 00", "0A FF 00", "0A FF 00"},
    {0x21, "", "", ""},
    {0x22, "5B 01", "5B 01", "5B 01"},
};

TEST(ActionText, GivesEachActionItsText)
{
    for (const TextCase& test : kTextCases) {
        SCOPED_TRACE(std::to_string(test.code) + ": " + test.params);
        ActionList list;
        ASSERT_TRUE(
            DecodeActions(list, ActionBlockBuilder().Raw(1, test.code, ActionBlockBuilder::Hex(test.params)).Bytes()));
        ASSERT_EQ(list.count, 1u);
        const ActionRecord& record = list.records[0];
        // Called directly to see the text before the cut, such as "42 [42"; ActionText then gives
        // "42 " and keeps the space before the bracket.
        EXPECT_EQ(FormatterOf(record.actionId)(record, list.Params(record), record.paramLength), test.formatted);
        EXPECT_EQ(ActionText(list, record), test.text);
    }
}

TEST(ActionText, HexDumpOfAFullBlockIsWhole)
{
    // The longest parameters a block can hold: its length byte allows 255, less the player and
    // code bytes. The text is 253 * 3 - 1 = 758 characters and must not be shortened.
    std::vector<uint8_t> params(253, 0xAB);
    ActionList list;
    ASSERT_TRUE(DecodeActions(list, ActionBlockBuilder().Raw(1, 0x21, params).Bytes()));
    std::string expected = "AB";
    for (int i = 1; i < 253; ++i)
        expected += " AB";
    EXPECT_EQ(ActionText(list, list.records[0]), expected);
}

TEST(ActionText, CutsAtTheLastBracket)
{
    EXPECT_EQ(CutAtLastBracket("1 [2 [3"), "1 [2 ");
    EXPECT_EQ(CutAtLastBracket("no bracket"), "no bracket");
}

TEST(ActionText, IsEmptyWithoutData)
{
    ActionList list;
    ASSERT_TRUE(DecodeActions(list, ActionBlockBuilder().Train(1, 0).Bytes()));
    const ActionRecord valid = list.records[0];
    ASSERT_EQ(ActionText(list, valid), "Marine");

    ActionRecord pastTheData = valid;
    // The data has 9 bytes and the parameters take 2, so offset 8 starts inside the data but ends
    // one byte past it.
    pastTheData.paramOffset = list.dataSize - 1;
    ActionRecord farPastTheData = valid;
    // Offset plus length wraps to 1 in 32 bits, so a bounds check on a plain 32-bit sum would let
    // this record through.
    farPastTheData.paramOffset = 0xFFFFFFFF;
    for (const ActionRecord* record : {&pastTheData, &farPastTheData})
        EXPECT_EQ(ActionText(list, *record), "");
    const ActionList emptyList;
    EXPECT_EQ(ActionText(emptyList, valid), "");
}

// Formatters handed fewer bytes than their text needs read the missing ones as
// 0; the FF bytes after `length` must never show.
struct ShortCase {
    ActionFormatter formatter;
    const char* bytes;
    // How many of `bytes` the formatter is told about; the vector itself may hold more.
    uint32_t length;
    const char* text;
};

// Selection with 4 bytes: the count is 3, the first id 1, the second has its low byte 02 and a
// missing high byte, so 2, and the third is missing, so 0. A missing unit, tech or upgrade becomes
// entry 0 of its names. Fixed-width hex is padded with 00, but the hex dump prints just the bytes
// it was given.
const ShortCase kShortCases[] = {
    {FormatSelection, "FF", 0, "(lost vision on selected unit)"},
    {FormatSelection, "03 01 00 02 FF FF", 4, "1,2,0 [1,2,0"},
    {FormatBuild, "1E 64 00 C8 FF FF FF", 4, "Build,(100,200),Marine"},
    {FormatHex2, "0A FF", 1, "0A 00"},
    {FormatHex4, "0A 0B FF FF", 2, "0A 0B 00 00"},
    {FormatHotkey, "01 FF", 1, "Select,10"},
    {FormatMove, "0A 00 14 FF FF FF FF FF FF", 3, "(10,20),0,0,0 [0"},
    {FormatAttack, "0A 00 14 00 2C 01 A0 00 00 01", 9, "(10,20),300,160, [300"},
    {FormatDecimal, "FF", 0, "0"},
    {FormatHex1, "FF", 0, "00"},
    {FormatUnit, "6F FF", 1, "Barracks"},
    {FormatHexDump, "0A FF 00", 2, "0A FF"},
    {FormatTech, "FF", 0, "Stim Pack"},
    {FormatUpgrade, "FF", 0, "Terran Infantry Armor"},
    {FormatLeave, "01", 0, "00"},
};

TEST(ActionText, FormattersNeverReadPastTheirLength)
{
    for (const ShortCase& test : kShortCases) {
        SCOPED_TRACE(std::string(test.bytes) + " / " + std::to_string(test.length));
        const std::vector<uint8_t> bytes = ActionBlockBuilder::Hex(test.bytes);
        // The record is a default one, so the expected text has to come from the bytes and the
        // length.
        EXPECT_EQ(test.formatter(ActionRecord{}, bytes.data(), test.length), test.text);
    }
}

}  // namespace
