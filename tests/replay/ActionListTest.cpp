/*
 * Checks how a stream of action blocks is split into records: frame, player, code, and the place
 * and length of the parameters within the kept bytes. A table of small hex streams gives the
 * rules; the same table is then run behind long runs of blocks, and further tests cut, damage and
 * grow streams made with ActionBlockBuilder. Replays from a corpus folder are walked block by
 * block to check that the records leave no byte over. The last tests take ClassifyAction alone,
 * which finds the length of one action, and the way the builder splits blocks that get too long.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "ActionList.h"
#include "ActionText.h"
#include "BWrepFile.h"
#include "Utf8Path.h"

namespace {

// paramOffset counts from the start of the whole section, not of the block. A block has five bytes
// of head, an action a player and a code byte, so the first parameters lie at 7; after an empty
// block of 5 bytes they lie at 12.
struct ExpectedRecord {
    uint32_t frame;
    uint8_t playerId;
    uint8_t actionId;
    uint32_t paramOffset;
    uint32_t paramLength;
};

// A false result does not mean an empty list: records holds what is decoded before the stream is
// given up.
struct DecodeCase {
    const char* name;
    const char* hex;
    bool result;
    std::vector<ExpectedRecord> records;
};

void ExpectRecords(const ActionList& list, const std::vector<ExpectedRecord>& expected)
{
    // The sizes are asserted first because the loop indexes both lists. A failed assertion leaves
    // only this helper, and the caller goes on.
    ASSERT_EQ(list.count, expected.size());
    ASSERT_EQ(list.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const ActionRecord& record = list.records[i];
        EXPECT_EQ(record.frame, expected[i].frame);
        EXPECT_EQ(record.playerId, expected[i].playerId);
        EXPECT_EQ(record.actionId, expected[i].actionId);
        EXPECT_EQ(record.paramOffset, expected[i].paramOffset);
        EXPECT_EQ(record.paramLength, expected[i].paramLength);
    }
}

// Blocks are a four-byte little-endian frame, a length byte and that many bytes of actions. A
// frame may equal the one before or lie up to 10000 above it, counted from 0 at the start: 10 27
// 00 00 is 10000 and passes, 11 27 00 00 is 10001 and gives false. Bytes that do not fit the
// structure are dropped with the result still true, and decoding goes on at the next block, whose
// place follows from the length byte and not from the actions.
const DecodeCase kDecodeCases[] = {
    {"empty section", "", true, {}},
    {"block without actions, then a block with one", "05 00 00 00 00  06 00 00 00 02 01 18", true,
        {{6, 1, 0x18, 12, 0}}},
    {"frames 0, 10000 and 20000", "00 00 00 00 02 01 18  10 27 00 00 02 02 18  20 4E 00 00 02 03 18", true,
        {{0, 1, 0x18, 7, 0}, {10000, 2, 0x18, 14, 0}, {20000, 3, 0x18, 21, 0}}},
    {"equal frames", "07 00 00 00 02 01 18  07 00 00 00 02 02 18", true, {{7, 1, 0x18, 7, 0}, {7, 2, 0x18, 14, 0}}},
    {"first block above frame 10000", "11 27 00 00 02 01 18", false, {}},
    {"frame 10001 after frame 0 keeps the records before it", "00 00 00 00 02 01 18  11 27 00 00 02 02 18", false,
        {{0, 1, 0x18, 7, 0}}},
    {"earlier frame", "64 00 00 00 02 01 18  63 00 00 00 02 02 18", false, {{100, 1, 0x18, 7, 0}}},
    {"select of three units", "00 00 00 00 09 01 09 03 64 00 CD 00 07 00", true, {{0, 1, 0x09, 7, 7}}},
    {"select of no unit", "00 00 00 00 03 01 09 00", true, {{0, 1, 0x09, 7, 1}}},
    {"several actions in one block", "00 00 00 00 0A 01 13 00 03 01 1F 00 00 02 18", true,
        {{0, 1, 0x13, 7, 2}, {0, 1, 0x1F, 11, 2}, {0, 2, 0x18, 15, 0}}},
    {"cloak swallows the next action of its block", "00 00 00 00 05 01 21 02 1A 05", true, {{0, 1, 0x21, 7, 3}}},
    {"cloak at the end of its block", "00 00 00 00 02 01 21", true, {{0, 1, 0x21, 7, 0}}},
    {"unknown code takes the rest of its block only", "00 00 00 00 05 01 5C AA BB CC  01 00 00 00 03 02 1A 07", true,
        {{0, 1, 0x5C, 7, 3}, {1, 2, 0x1A, 17, 1}}},

    // Data that does not fit the block structure.
    {"action longer than what is left of its block", "00 00 00 00 05 01 1A 05 01 0C  01 00 00 00 02 02 18", true,
        {{0, 1, 0x1A, 7, 1}, {1, 2, 0x18, 17, 0}}},
    {"a lone byte at the end of a block", "00 00 00 00 04 01 1A 05 07  01 00 00 00 02 02 18", true,
        {{0, 1, 0x1A, 7, 1}, {1, 2, 0x18, 16, 0}}},
    {"selection whose ids run past its block", "00 00 00 00 05 01 09 03 64 00  01 00 00 00 02 02 18", true,
        {{1, 2, 0x18, 17, 0}}},
    {"selection without its count byte", "00 00 00 00 02 01 0A  01 00 00 00 02 02 18", true, {{1, 2, 0x18, 14, 0}}},
    {"block running past the end of the section", "00 00 00 00 02 01 18  01 00 00 00 09 02 1A 05", true,
        {{0, 1, 0x18, 7, 0}}},
    {"short tail", "00 00 00 00 02 01 18  01 00 00", true, {{0, 1, 0x18, 7, 0}}},
    {"four-byte tail is not taken for a frame", "00 00 00 00 02 01 18  FF FF FF FF", true, {{0, 1, 0x18, 7, 0}}},
    {"a cut block's frame is still checked", "00 00 00 00 02 01 18  FF FF FF FF 09 02", false, {{0, 1, 0x18, 7, 0}}},
};

TEST(DecodeActions, DecodesBlocksAndActionsAsTheTableSays)
{
    for (const DecodeCase& test : kDecodeCases) {
        SCOPED_TRACE(test.name);
        ActionList list;
        std::vector<uint8_t> bytes = ActionBlockBuilder::Hex(test.hex);
        const std::vector<uint8_t> original = bytes;
        EXPECT_EQ(DecodeActions(list, std::move(bytes)), test.result);
        EXPECT_EQ(list.data, original);
        EXPECT_EQ(list.dataSize, original.size());
        ExpectRecords(list, test.records);
    }
}

// Far from the end of a long stream a block is not tested against the end:
// every case must decode alike wherever it lies, after a run of whole blocks
// that ends before, across or after the point where those tests start, and a
// frame gap must end the walk with whole blocks after it too.
TEST(DecodeActions, CasesDecodeAlikeAfterAndBeforeALongStream)
{
    // Seven bytes at frame 0, so the first block of the case behind them meets the same frame
    // check as at the start of a stream.
    const std::vector<uint8_t> block = ActionBlockBuilder::Hex("00 00 00 00 02 07 18");
    for (const DecodeCase& test : kDecodeCases) {
        const std::vector<uint8_t> bytes = ActionBlockBuilder::Hex(test.hex);
        // The largest block takes 5 + 255 = 260 bytes; 37 of these blocks are 259 bytes and 38 are
        // 266, so the counts around them lie on both sides of that distance.
        for (size_t blocks : {1, 30, 36, 37, 38, 39, 40, 100}) {
            SCOPED_TRACE(std::string(test.name) + " after " + std::to_string(blocks) + " blocks");
            std::vector<uint8_t> stream;
            std::vector<ExpectedRecord> expected;
            for (size_t i = 0; i < blocks; ++i) {
                expected.push_back({0, 7, 0x18, static_cast<uint32_t>(stream.size() + 7), 0});
                stream.insert(stream.end(), block.begin(), block.end());
            }
            const auto before = static_cast<uint32_t>(stream.size());
            // A copy, so that shifting the offset leaves the table as it is for the next count.
            for (ExpectedRecord record : test.records) {
                record.paramOffset += before;
                expected.push_back(record);
            }
            stream.insert(stream.end(), bytes.begin(), bytes.end());
            ActionList list;
            EXPECT_EQ(DecodeActions(list, std::vector<uint8_t>(stream)), test.result);
            ExpectRecords(list, expected);
            // Cases that decode to the end are left out: added blocks would add records, and a cut
            // tail would take their bytes as its own.
            if (test.result)
                continue;
            // What follows a frame gap is never reached.
            SCOPED_TRACE("with blocks after it");
            for (size_t i = 0; i < 60; ++i)
                stream.insert(stream.end(), block.begin(), block.end());
            ActionList followed;
            EXPECT_FALSE(DecodeActions(followed, std::move(stream)));
            ExpectRecords(followed, expected);
        }
    }
}

// The largest block a length byte gives, one byte short, is dropped as any cut
// tail is, and a whole one is kept, however many blocks come before it.
TEST(DecodeActions, TheLargestBlockIsTestedAgainstTheEndWhereverItLies)
{
    const std::vector<uint8_t> small = ActionBlockBuilder::Hex("00 00 00 00 02 07 18");
    std::vector<uint8_t> largest = ActionBlockBuilder::Hex("00 00 00 00 FF");
    // 127 actions of two bytes, a player and a code without parameters, fill 254 of the 255 bytes
    // and give 127 records.
    for (int i = 0; i < 127; ++i)
        largest.insert(largest.end(), {0x03, 0x18});
    largest.push_back(0x03);  // a lone byte ends the block
    ASSERT_EQ(largest.size(), 5u + 255u);
    for (size_t blocks = 0; blocks < 42; ++blocks) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks before");
        std::vector<uint8_t> stream;
        for (size_t i = 0; i < blocks; ++i)
            stream.insert(stream.end(), small.begin(), small.end());
        stream.insert(stream.end(), largest.begin(), largest.end());
        ActionList whole;
        EXPECT_TRUE(DecodeActions(whole, std::vector<uint8_t>(stream)));
        EXPECT_EQ(whole.count, blocks + 127);
        // The missing byte belongs to no action, yet the length byte still promises 255 and only
        // 254 are left, so the block goes as a whole with its 127 records.
        stream.pop_back();
        ActionList cut;
        EXPECT_TRUE(DecodeActions(cut, std::move(stream)));
        EXPECT_EQ(cut.count, blocks);
    }
}

TEST(DecodeActions, RecordsPointIntoTheKeptData)
{
    ActionList list;
    ASSERT_TRUE(DecodeActions(list, ActionBlockBuilder().At(3).Select(1, {100, 205}).Train(1, 111).Bytes()));
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.Params(list.records[0]), list.data.data() + 7);
    // The selection's count byte and two ids end at 12, two bytes of player and code follow, and
    // the second parameters start at 14.
    EXPECT_EQ(std::vector<uint8_t>(list.Params(list.records[1]), list.Params(list.records[1]) + 2),
        ActionBlockBuilder::Hex("6F 00"));
}

TEST(DecodeActions, DecodingAgainReplacesRecordsAndData)
{
    ActionList list;
    ASSERT_TRUE(DecodeActions(list, ActionBlockBuilder().Stim(1).Stim(2).Stim(3).Bytes()));
    const std::vector<uint8_t> second = ActionBlockBuilder().At(9).Stop(4).Bytes();
    ASSERT_TRUE(DecodeActions(list, std::vector<uint8_t>(second)));
    EXPECT_EQ(list.data, second);
    ExpectRecords(list, {{9, 4, 0x1A, 7, 1}});
}

// Growing the records keeps those already decoded; decoding again keeps the
// room for the next stream.
TEST(DecodeActions, RecordsGrowAndTheirRoomIsKeptForTheNextStream)
{
    for (const uint32_t actions : {999u, 1000u, 1001u, 2001u, 70000u}) {
        SCOPED_TRACE(actions);
        ActionBlockBuilder builder;
        for (uint32_t i = 0; i < actions; ++i) {
            // The three values depend on i in different ways, so a record lost or moved during
            // growth shows. Action 300 has frame 6, player 4 and parameter byte 300 - 256 = 44.
            // Frames rise by one at most, far below the limit of 10000.
            builder.At(i / 50).Stop(static_cast<uint8_t>(i % 8), static_cast<uint8_t>(i));
        }
        ActionList list;
        ASSERT_TRUE(DecodeActions(list, builder.Bytes()));
        ASSERT_EQ(list.count, actions);
        ASSERT_EQ(list.records.size(), actions);
        for (uint32_t i = 0; i < actions; ++i) {
            const ActionRecord& record = list.records[i];
            ASSERT_EQ(record.frame, i / 50) << i;
            ASSERT_EQ(record.playerId, i % 8) << i;
            ASSERT_EQ(*list.Params(record), static_cast<uint8_t>(i)) << i;
        }

        // Taken before the second decode; an equal address and capacity afterwards mean that the
        // vector was refilled without a new allocation.
        const ActionRecord* const room = list.records.data();
        const size_t recordRoom = list.records.capacity();
        const std::vector<uint8_t> shorter = ActionBlockBuilder().At(3).Stop(1, 9).Bytes();
        list.Reset();
        list.data = shorter;
        // This form decodes the bytes already in list.data, so they are put there after Reset and
        // before the call.
        ASSERT_TRUE(DecodeActions(list, ActionCodes::kLegacy));
        EXPECT_EQ(list.records.data(), room);
        EXPECT_EQ(list.records.capacity(), recordRoom);
        ExpectRecords(list, {{3, 1, 0x1A, 7, 1}});
    }
}

// Every cut of a valid stream decodes the whole blocks before the cut, and
// every damaged stream keeps its records inside the data.
TEST(DecodeActions, CutOrDamagedStreamsStayInsideTheData)
{
    // The codes 0x21 and 0x5C take the rest of their block as parameters, so they stand last in
    // their frame; anything behind them in the block would be swallowed and the count of 10 would
    // be wrong.
    const std::vector<uint8_t> stream = ActionBlockBuilder()
                                            .At(1)
                                            .Select(0, {40, 41, 42})
                                            .Hotkey(0, kHotkeyAssign, 1)
                                            .At(30)
                                            .Build(0, kOrderBuild, 100, 200, 111)
                                            .Raw(1, 0x21, {1, 2})
                                            .At(31)
                                            .Move(1, 10, 20, 300, 160, 1)
                                            .Attack(1, 5, 6)
                                            .Train(0, 7)
                                            .At(90)
                                            .ShiftDeselect(0, {41})
                                            .LeaveGame(1)
                                            .Raw(1, 0x5C, {9, 9, 9})
                                            .Bytes();
    ActionList whole;
    ASSERT_TRUE(DecodeActions(whole, std::vector<uint8_t>(stream)));
    ASSERT_EQ(whole.count, 10u);

    // The first block is 5 + 9 + 4 = 18 bytes long: a cut at 17 leaves no record, a cut at 18
    // leaves two. The result stays true, even for no bytes at all, because a cut tail is dropped
    // and not reported as a failure.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ActionList list;
        EXPECT_TRUE(DecodeActions(list, std::vector<uint8_t>(stream.begin(), stream.begin() + cut)));
        ASSERT_LE(list.count, whole.count);
        for (uint32_t i = 0; i < list.count; ++i) {
            EXPECT_EQ(list.records[i].actionId, whole.records[i].actionId);
            EXPECT_EQ(list.records[i].paramOffset, whole.records[i].paramOffset);
            EXPECT_EQ(list.records[i].paramLength, whole.records[i].paramLength);
            EXPECT_LE(list.records[i].paramOffset + list.records[i].paramLength, cut);
        }
    }

    for (size_t at = 0; at < stream.size(); ++at) {
        for (int value : {0x00, 0x01, 0x09, 0x7F, 0xFF}) {
            std::vector<uint8_t> damaged = stream;
            damaged[at] = static_cast<uint8_t>(value);
            ActionList list;
            // The result is not looked at: a changed frame byte may give a frame gap and false, a
            // changed length or count byte may still decode. Either way the records collected so
            // far have to stay in bounds.
            DecodeActions(list, std::move(damaged));
            for (uint32_t i = 0; i < list.count; ++i) {
                ASSERT_LE(list.records[i].paramOffset + list.records[i].paramLength, stream.size())
                    << "byte " << at << " set to " << value;
            }
        }
    }
}

// What a narrowed record of a newer replay took in its block: two more bytes
// for each unit it refers to.
uint32_t StoredLength(const ActionRecord& record, const ActionList& list)
{
    const bool selection = record.actionId == 0x09 || record.actionId == 0x0A || record.actionId == 0x0B;
    // A selection starts with its count byte, so the number of units is read from the parameters;
    // the other narrowed actions count as referring to one unit.
    const uint32_t units = selection ? list.data[record.paramOffset] : 1;
    // A narrowed selection of three units has 1 + 2 * 3 = 7 bytes of parameters and took 7 + 6 =
    // 13 in its block.
    return record.paramLength + 2 * units;
}

// In real replays the table of parameter lengths tiles every block exactly:
// no action is cut by the end of its block and no block has bytes left over.
// In newer replays the parameters of narrowed records, and nothing else,
// follow the action data.
TEST(DecodeActions, SplitsEveryBlockOfTheRealReplaysExactly)
{
    const std::filesystem::path folder = std::filesystem::path(VARNSIGHT_CORPUS_DIR) / "replays";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no replays in " << folder;
    int loaded = 0;
    int narrowing = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        BWrepFile replay;
        // Files that do not load are passed over here, which is why the count of loaded ones is
        // checked at the end.
        if (entry.path().extension() != ".rep" || !replay.Load(Utf8FromPath(entry.path())))
            continue;
        ++loaded;
        SCOPED_TRACE(entry.path().filename().string());
        const ActionList& list = replay.actions;
        uint32_t next = 0;
        uint32_t position = 0;
        size_t narrowedBytes = 0;
        bool tiled = true;
        // position moves only to an end within dataSize, so the unsigned subtraction cannot wrap;
        // five bytes are the head of a block.
        while (tiled && list.dataSize - position >= 5) {
            const uint32_t end = position + 5 + list.data[position + 4];
            uint32_t covered = position + 5;
            while (covered < end && next < list.count) {
                const ActionRecord& record = list.records[next];
                // Parameters in the stream end inside it; narrowed ones are never empty.
                const bool narrowed = record.paramOffset + record.paramLength > list.dataSize;
                // Player and code stand before the parameters, so paramOffset - 2 is where the
                // action starts and has to meet the end of the one before. A narrowed record
                // points behind the action data, so only its stored length can be checked, through
                // the sum.
                if (!narrowed && record.paramOffset - 2 != covered)
                    break;
                covered += 2 + (narrowed ? StoredLength(record, list) : record.paramLength);
                if (narrowed)
                    narrowedBytes += record.paramLength;
                ++next;
            }
            // A block whose actions end early or late stops the walk and leaves position at its
            // start for the message below.
            tiled = covered == end && end <= list.dataSize;
            if (tiled)
                position = end;
        }
        EXPECT_EQ(position, list.dataSize) << "the block at " << position << " is not tiled by its actions";
        EXPECT_EQ(next, list.count);
        EXPECT_EQ(narrowedBytes, list.data.size() - list.dataSize);
        if (replay.format == ReplayFormat::kLegacy) {
            EXPECT_EQ(narrowedBytes, 0u);
        }
        narrowing += narrowedBytes > 0;
    }
    EXPECT_GT(loaded, 0);
    // Without this the narrowed branch could go untested while the test passes.
    EXPECT_GT(narrowing, 0);
}

struct ShapeCase {
    uint8_t code;
    uint32_t length;  // with 20 bytes left in the block and a selection count byte of 2
    ActionFormatter formatter;
};

// Longer than the longest fixed length in the table, 10, so an action that takes the rest of its
// block cannot be mistaken for one of fixed length.
constexpr uint32_t kRest = 20;

// The selections come to 1 + 2 * 2 = 5 bytes, a count byte and two ids.
const ShapeCase kShapeCases[] = {
    {0x09, 5, FormatSelection},
    {0x0A, 5, FormatSelection},
    {0x0B, 5, FormatSelection},
    {0x0C, 7, FormatBuild},
    {0x0D, 2, FormatHex2},
    {0x0E, 4, FormatHex4},
    {0x13, 2, FormatHotkey},
    {0x14, 9, FormatMove},
    {0x15, 10, FormatAttack},
    {0x18, 0, FormatEmpty},
    {0x19, 0, FormatEmpty},
    {0x1A, 1, FormatDecimal},
    {0x1E, 1, FormatHex1},
    {0x1F, 2, FormatUnit},
    {0x20, 2, FormatHex2},
    {0x21, kRest, FormatHexDump},
    {0x22, kRest, FormatHexDump},
    {0x23, 2, FormatUnit},
    {0x25, 1, FormatHex1},
    {0x26, 1, FormatHex1},
    {0x27, 0, FormatArm},
    {0x28, 1, FormatHex1},
    {0x29, 2, FormatHex2},
    {0x2A, 0, FormatEmpty},
    {0x2B, 1, FormatHex1},
    {0x2C, 1, FormatHex1},
    {0x2D, 1, FormatHex1},
    {0x2E, 0, FormatEmpty},
    {0x2F, 4, FormatHex4},
    {0x30, 1, FormatTech},
    {0x31, 0, FormatEmpty},
    {0x32, 1, FormatUpgrade},
    {0x35, 2, FormatUnit},
    {0x36, 0, FormatEmpty},
    {0x57, 1, FormatLeave},
    {0x5A, 0, FormatEmpty},
};

TEST(ClassifyAction, GivesEachCodeItsLengthAndFormatter)
{
    std::vector<uint8_t> block(kRest, 0xEE);
    // The count byte of a selection; one of the 0xEE bytes in its place would mean 238 units and
    // would not fit.
    block[0] = 2;
    std::set<int> listed;
    for (const ShapeCase& test : kShapeCases)
        listed.insert(test.code);

    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        ShapeCase expected{static_cast<uint8_t>(code), kRest, FormatHexDump};
        for (const ShapeCase& test : kShapeCases) {
            if (test.code == code)
                expected = test;
        }
        ActionRecord record;
        record.actionId = static_cast<uint8_t>(code);
        // Set anew for each code because ClassifyAction moves cursor, countLeft and position
        // together: code 0x15 leaves the cursor 10 bytes on, 10 bytes left and position at 110.
        const uint8_t* cursor = block.data();
        uint32_t countLeft = kRest;
        uint32_t position = 100;
        ASSERT_TRUE(ClassifyAction(record, cursor, countLeft, position));
        EXPECT_EQ(record.paramLength, expected.length);
        EXPECT_EQ(FormatterOf(record.actionId), expected.formatter);
        EXPECT_EQ(cursor, block.data() + expected.length);
        EXPECT_EQ(countLeft, kRest - expected.length);
        EXPECT_EQ(position, 100 + expected.length);
    }
}

TEST(ClassifyAction, LeavesEverythingAsItWasWhenTheActionDoesNotFit)
{
    const std::vector<uint8_t> block = ActionBlockBuilder::Hex("0A 00 14 00 00 00 A0 00");
    struct {
        uint8_t code;
        uint32_t countLeft;
    } const cases[] = {{0x14, 8}, {0x09, 0}, {0x09, 8}, {0x0C, 6}};
    // The four fall short in different ways: 0x14 needs 9 bytes; 0x09 lacks even its count byte,
    // or reads 0x0A as 10 units and needs 21; 0x0C needs 7.
    for (const auto& test : cases) {
        SCOPED_TRACE(int{test.code});
        ActionRecord record;
        record.actionId = test.code;
        const uint8_t* cursor = block.data();
        uint32_t countLeft = test.countLeft;
        uint32_t position = 7;
        EXPECT_FALSE(ClassifyAction(record, cursor, countLeft, position));
        EXPECT_EQ(cursor, block.data());
        EXPECT_EQ(countLeft, test.countLeft);
        EXPECT_EQ(position, 7u);
        EXPECT_EQ(record.paramLength, 0u);
    }
}

TEST(ActionBlockBuilder, ContinuesAFullBlockInANewBlockOfTheSameFrame)
{
    ActionBlockBuilder builder;
    builder.At(5);
    for (int i = 0; i < 128; ++i)
        builder.Stim(1);  // 256 bytes of actions
    const std::vector<uint8_t> bytes = builder.Bytes();
    // 127 actions fill 254 bytes; the 128th would make 256, more than a length byte can say, so it
    // goes into a second block, whose head starts at 5 + 254 = 259.
    ASSERT_EQ(bytes.size(), 5u + 254 + 5 + 2);
    EXPECT_EQ(bytes[4], 254);
    EXPECT_EQ(
        std::vector<uint8_t>(bytes.begin() + 259, bytes.begin() + 264), ActionBlockBuilder::Hex("05 00 00 00 02"));
}

}  // namespace
