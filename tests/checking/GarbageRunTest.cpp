/*
 * Writes two folders into a temporary tree, one with three good replays and one with the same
 * three among damaged files and files that are no replays, and runs the check over both. The
 * damage comes from one game built twice, with compressed and with stored chunks, by cutting it
 * short, flipping single bits and overwriting size fields at computed offsets. The player records
 * of the two runs are then compared, with folders stripped from the paths. All damage is computed
 * without randomness, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "Bytes.h"
#include "CheckResults.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

constexpr uint32_t kFifteenMinutes = 21420;

// Where a replay written with stored chunks keeps its size fields: the magic's
// section takes 16 bytes, the header's 12 + 633; each section starts with its
// checksum and chunk count, then every chunk's length.
constexpr size_t kHeaderSectionCount = 16 + 4;
// With a header of 633 bytes this is 16 + 12 + 633 = 661.
constexpr size_t kActionSizeSection = 16 + 12 + kHeaderSize;
// Skips the checksum, the chunk count and the length of the single chunk, four bytes each: 661 +
// 12 = 673.
constexpr size_t kActionSizeValue = kActionSizeSection + 12;
// The size section is 16 bytes long with its four-byte value, so the next one starts at 677 and
// its count lies after the checksum, at 681.
constexpr size_t kActionSectionCount = kActionSizeSection + 16 + 4;
constexpr size_t kFirstActionChunkLength = kActionSectionCount + 4;

// Writes the lowest byte first, so 0x7FFFFFFF becomes FF FF FF 7F. An offset past the end makes
// at() throw instead of writing outside the buffer.
void PutU32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Both players build and so count as active. Player 0 then orders the units from unit to unit + 4
// over and over, which makes them his and the action data long.
ActionBlockBuilder Game(uint16_t unit, bool cleared)
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 1, 1, 111).Build(1, kOrderBuild, 2, 2, 111).At(40);
    for (uint16_t i = 0; i < 500; ++i)
        actions.Select(0, {unit, static_cast<uint16_t>(unit + i % 5)}).Move(0, i, i).Hotkey(0, kHotkeyAssign, 1);
    // Player 1's lone select decides the verdict: unit belongs to player 0 and clears player 1,
    // while 999 is ordered by nobody and leaves player 1 suspicious.
    actions.Select(0, {unit}).Train(0, 0).At(900).Select(1, {cleared ? unit : uint16_t(999)});
    return actions;
}

// The records of a run by name, with each replay known by its file name only.
std::map<std::string, std::pair<int, std::vector<std::string>>> Records(const CheckResults& results)
{
    std::map<std::string, std::pair<int, std::vector<std::string>>> records;
    for (const PlayerStats& record : results.players) {
        auto& [games, replays] = records[record.name];
        games = record.gameCount;
        // The same replay lies in two folders, so only the part after the last separator can be
        // compared. Without a separator rfind gives npos, and npos + 1 wraps to 0, which keeps the
        // whole path.
        for (const std::string& path : record.suspiciousReplays)
            replays.push_back(
                path.substr(path.rfind(static_cast<char>(std::filesystem::path::preferred_separator)) + 1));
    }
    return records;
}

}  // namespace

// Good replays between broken ones: the good ones count exactly as when they
// are checked alone, whatever the rest does to the reader.
TEST(GarbageRunTest, BrokenFilesLeaveTheGoodReplaysResultsAlone)
{
    // Alpha and Delta each play in two of the three games, so their records have to add up across
    // files, and a game lost or counted twice would show.
    const std::vector<std::pair<std::string, Bytes>> good = {
        {"m1.rep",
            ReplayBuilder()
                .Frames(kFifteenMinutes)
                .Player(0, "Alpha")
                .Player(1, "Bravo")
                .Actions(Game(40, true).Bytes())
                .Chunks(DclChunks())
                .Build()},
        {"m2.rep",
            ReplayBuilder()
                .Frames(kFifteenMinutes)
                .Player(0, "Charlie")
                .Player(1, "Delta")
                .Actions(Game(50, false).Bytes())
                .Build()},
        {"m3.rep",
            ReplayBuilder()
                .Frames(kFifteenMinutes)
                .Player(0, "Alpha")
                .Player(1, "Delta")
                .Actions(Game(60, false).Bytes())
                .Chunks(DclChunks(4))
                .Build()},
    };
    // Broken files come from a replay of other players, so whatever part of
    // one still reads cannot be mistaken for a good replay's.
    const Bytes compressed = ReplayBuilder()
                                 .Frames(kFifteenMinutes)
                                 .Player(0, "Mal")
                                 .Player(1, "Ware")
                                 .Actions(Game(70, false).Bytes())
                                 .Chunks(DclChunks())
                                 .Build();
    // The offsets of the size fields hold only for stored chunks, so the overwritten files are
    // made from this build.
    const Bytes stored = ReplayBuilder()
                             .Frames(kFifteenMinutes)
                             .Player(0, "Mal")
                             .Player(1, "Ware")
                             .Actions(Game(70, false).Bytes())
                             .Build();

    // The offsets above hit the fields they name.
    const uint32_t actionSize = static_cast<uint32_t>(Game(70, false).Bytes().size());
    ASSERT_EQ(
        stored[kActionSizeValue] | stored[kActionSizeValue + 1] << 8 | stored[kActionSizeValue + 2] << 16, actionSize);
    ASSERT_EQ(stored[kHeaderSectionCount], 1);
    // Rounds up: one byte more than a full chunk needs a second chunk.
    ASSERT_EQ(stored[kActionSectionCount], (actionSize + kChunkSize - 1) / kChunkSize);
    ASSERT_EQ(
        stored[kFirstActionChunkLength] | stored[kFirstActionChunkLength + 1] << 8, std::min(actionSize, kChunkSize));

    std::vector<std::pair<std::string, Bytes>> broken;
    // The cuts run from a single byte to all but the last one, so the data ends at different
    // depths of the file.
    for (size_t cut : {size_t{1}, size_t{4}, size_t{15}, size_t{16}, size_t{100}, size_t{660}, size_t{700},
             compressed.size() / 2, compressed.size() - 1}) {
        broken.push_back({"cut" + std::to_string(cut) + ".rep", Bytes(compressed.begin(), compressed.begin() + cut)});
    }
    // Even rounds damage the compressed file and odd ones the stored file. Round 0 flips bit 0 of
    // byte 13; each further round moves 7919 bytes on, wrapping at the file's size, and takes the
    // next bit.
    for (size_t i = 0; i < 96; ++i) {
        const Bytes& from = i % 2 == 0 ? compressed : stored;
        Bytes flipped = from;
        flipped[(i * 7919 + 13) % flipped.size()] ^= static_cast<uint8_t>(1u << (i % 8));
        broken.push_back({"flip" + std::to_string(i) + ".rep", flipped});
    }
    // The values lie at the edges of signed and unsigned 32-bit numbers, where adding to a size or
    // multiplying it can overflow. The last one is a chunk without data.
    const std::pair<size_t, uint32_t> sizes[] = {
        {kActionSizeValue, 0xFFFFFFFF},
        {kActionSizeValue, 0x7FFFFFFF},
        {kActionSizeValue, 0x10000000},
        {kHeaderSectionCount, 0x7FFFFFFF},
        {kHeaderSectionCount, 0xFFFFFFFF},
        {kActionSectionCount, 0x7FFFFFFF},
        {kActionSectionCount, 0x80000000},
        {kFirstActionChunkLength, 0xFFFFFFF0},
        {kFirstActionChunkLength, 0},
    };
    for (const auto& [offset, value] : sizes) {
        Bytes huge = stored;
        PutU32(huge, offset, value);
        char file[48];
        // Offset and value together keep the names distinct, as in size673-ffffffff.rep. A
        // repeated name would leave fewer files in the folder than the count below expects.
        std::snprintf(file, sizeof file, "size%zu-%08x.rep", offset, value);
        broken.push_back({file, huge});
    }
    const std::vector<std::pair<std::string, Bytes>> notReplays = {
        {"empty.rep", {}},
        {"text.rep", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"ones.rep", Bytes(5000, 0xFF)},
        {"zeros.rep", Bytes(5000, 0x00)},
        {"image.rep", HexBytes("89 50 4e 47 0d 0a 1a 0a 00 00 00 0d 49 48 44 52")},
    };

    TempTree tree;
    for (const auto& [name, bytes] : good) {
        tree.File("alone/" + name, bytes);
        tree.File("mixed/" + name, bytes);
    }
    for (const auto& [name, bytes] : broken)
        tree.File("mixed/" + name, bytes);
    for (const auto& [name, bytes] : notReplays)
        tree.File("mixed/" + name, bytes);

    RecordingProgress progress;
    CheckResults alone(progress);
    alone.SearchAndCheck({tree.Path("alone")});
    ASSERT_EQ(alone.runCounts.checked, 3);
    const auto expected = Records(alone);

    // The records must be the same with one job and with two, including the order of each player's
    // suspicious replays, since the lists are compared as vectors.
    for (unsigned jobs : {1u, 2u}) {
        CheckResults mixed(progress);
        mixed.jobs = jobs;
        mixed.SearchAndCheck({tree.Path("mixed")});
        const RunCounts& counts = mixed.runCounts;
        EXPECT_EQ(mixed.replayFiles.size(), good.size() + broken.size() + notReplays.size());
        // Each file found ends in one of the three counts, however badly it is damaged.
        EXPECT_EQ(static_cast<size_t>(counts.checked + counts.unreadable + counts.tooShort), mixed.replayFiles.size());
        // Only a lower bound, because a file with one flipped bit may still read as a replay.
        EXPECT_GE(counts.unreadable, static_cast<int>(notReplays.size()));
        const auto found = Records(mixed);
        // Goes through the expected names only: a damaged file that still reads may add records
        // for Mal and Ware, which are no error.
        for (const auto& [name, record] : expected) {
            ASSERT_EQ(found.count(name), 1u) << name;
            EXPECT_EQ(found.at(name), record) << name << ", " << jobs << " jobs";
        }
    }

    // One checker and one outcome serve all these files in turn, so each check also follows a
    // failed one.
    ReplayChecker checker;
    ReplayOutcome outcome;
    for (const auto& [name, bytes] : notReplays)
        EXPECT_EQ(checker.Check(tree.Path("mixed/" + name), DetectionSettings(), outcome), ReplayCheck::kUnreadable)
            << name;
}
