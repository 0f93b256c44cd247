/*
 * Builds replay sections in memory, reads them back through ReadSectionBytes and checks the result
 * code, the count of bytes placed and the buffer itself. ReadBack fills the buffer with a marker
 * byte before the call, so bytes the reader left alone can be told apart. The cases cover round
 * trips, the choice between stored and compressed chunks, where chunks land, and malformed or cut
 * input.
 */
#include <gtest/gtest.h>

#include <string>

#include "BWrepFile.h"
#include "Bytes.h"
#include "DclWriter.h"
#include "ReplayBuilder.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

struct Read {
    int result = -1;
    uint32_t placed = 0;
    Bytes dest;
};

// The buffer has capacity bytes whatever the section size is, so a test can offer more room than
// the section declares, or less, and see which limit the reader obeys.
Read ReadBack(const Bytes& stored, uint32_t size, uint32_t capacity)
{
    Read read;
    read.dest.assign(capacity, kUntouched);
    read.result = ReadSectionBytes(stored, read.dest.data(), size, capacity, &read.placed);
    return read;
}

Read ReadBack(const Bytes& stored, uint32_t size)
{
    return ReadBack(stored, size, size);
}

// The i / 251 term keeps the bytes from repeating every 256: i * 31 alone gives 0 at both 0 and
// 8192, while here byte 8192 is 32, so a chunk placed at the wrong offset shows.
Bytes Pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + i / 251);
    return bytes;
}

Bytes Head(const Bytes& bytes, size_t count)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(count));
}

// Sizes at the chunk boundaries, stored plainly and compressed.
TEST(ReadSectionTest, SectionsRoundTripAcrossChunkBoundaries)
{
    const uint32_t sizes[] = {1, 4, 633, 4095, 4096, 4097, 8191, 8192, 8193, 16384, 20000};
    const std::pair<const char*, ChunkEncoder> encoders[] = {
        {"stored", StoredChunks()}, {"dcl", DclChunks(6)}, {"dcl4", DclChunks(4)}};
    for (const uint32_t size : sizes) {
        const Bytes data = Pattern(size);
        for (const auto& [name, encoder] : encoders) {
            const Bytes stored = EncodeSection(data, encoder);
            // Comparing with std::string compares the text, not the pointers. Without this check
            // an encoder that left its data unchanged could pass with no decoding done; sizes
            // under 633 are exempt because they may not shrink.
            if (size >= 633 && name != std::string("stored")) {
                ASSERT_LT(stored.size(), size) << "not compressed";
            }
            const Read read = ReadBack(stored, size);
            EXPECT_EQ(read.result, kSectionRead) << name << " " << size;
            EXPECT_EQ(read.placed, size) << name << " " << size;
            EXPECT_EQ(read.dest, data) << name << " " << size;
        }
    }
}

TEST(ReadSectionTest, SizeZeroFailsWithoutReading)
{
    const Read read = ReadBack(SectionOfChunks({HexBytes("01")}), 0, 4);
    EXPECT_EQ(read.result, kSectionFailed);
    EXPECT_EQ(read.dest, Bytes(4, kUntouched));
}

TEST(ReadSectionTest, ChunkCountZeroOrBelowReadsNothing)
{
    for (const int32_t count : {0, -1, INT32_MIN}) {
        const Read read = ReadBack(SectionOfChunks({HexBytes("01 02 03 04")}, count), 4);
        EXPECT_EQ(read.result, kSectionRead) << count;
        EXPECT_EQ(read.placed, 0u) << count;
        EXPECT_EQ(read.dest, Bytes(4, kUntouched)) << count;
    }
}

TEST(ReadSectionTest, UnreadableChecksumCountOrLengthFails)
{
    const Bytes whole = SectionOfChunks({HexBytes("01 02 03 04")});
    EXPECT_EQ(ReadBack(whole, 4).result, kSectionRead);  // control
    // Each four-byte field is tested missing whole and one byte short: 0 and 3 for the checksum, 4
    // and 7 for the count, 8 and 11 for the chunk length.
    for (const size_t cut : {0, 3, 4, 7, 8, 11})
        EXPECT_EQ(ReadBack(Head(whole, cut), 4).result, kSectionFailed) << cut;
}

TEST(ReadSectionTest, ChunkOfTheNominalSizeIsStoredAnyOtherLengthIsCompressed)
{
    // 633 bytes stored as one chunk of 633: taken as they are, even if they
    // would not decode.
    const Bytes header = Pattern(633);
    EXPECT_EQ(ReadBack(SectionOfChunks({header}), 633).dest, header);

    // 632 bytes: decoded, here as literals followed by padding after the end token.
    Bytes compressed = DclWriter(4).Literals("slot").End().Chunk();
    compressed.resize(632, 0);
    const Read read = ReadBack(SectionOfChunks({compressed}), 633);
    EXPECT_EQ(read.result, kSectionRead);
    EXPECT_EQ(read.placed, 4u);
    EXPECT_EQ(Head(read.dest, 4), Bytes({'s', 'l', 'o', 't'}));
}

TEST(ReadSectionTest, SecondChunkLandsAtItsNominalOffset)
{
    const Bytes data = Pattern(10000);
    const Bytes first = Head(data, 8192);
    const Bytes second = DclCompress(Bytes(data.begin() + 8192, data.end()));
    // The nominal size here is 10000 - 8192 = 1808; a compressed chunk of just that length would
    // be taken as stored.
    ASSERT_NE(second.size(), 1808u);
    const Read read = ReadBack(SectionOfChunks({first, second}), 10000);
    EXPECT_EQ(read.result, kSectionRead);
    EXPECT_EQ(read.dest, data);
}

// A chunk that decodes short is accepted; the next one follows right after it,
// and the end that nothing reached keeps what it held.
TEST(ReadSectionTest, ShortChunkIsFollowedDirectlyByTheNext)
{
    const Bytes second = Pattern(8);  // the nominal size of the second chunk: stored
    // The nominal size goes by the chunk's position, not by what was placed: 8200 - 8192 = 8,
    // though the first chunk gave 2 bytes. So 2 + 8 = 10 bytes are placed.
    const Read read = ReadBack(SectionOfChunks({DclWriter(4).Literals("ab").End().Chunk(), second}), 8200);
    EXPECT_EQ(read.result, kSectionRead);
    EXPECT_EQ(read.placed, 10u);
    EXPECT_EQ(Head(read.dest, 2), Bytes({'a', 'b'}));
    EXPECT_EQ(Bytes(read.dest.begin() + 2, read.dest.begin() + 10), second);
    EXPECT_EQ(read.dest[10], kUntouched);
}

struct FailingChunk {
    const char* why;
    Bytes chunk;
    uint32_t size;
};

TEST(ReadSectionTest, ChunksThatCannotBePlacedFailTheSection)
{
    // Each size is the room left after a full first chunk. The 'a' case decodes to 1 + 518 = 519
    // bytes against 100; the 'q' case to 1 + 16 * 518 = 8289, which 20000 would hold but one chunk
    // of 8192 does not.
    const FailingChunk cases[] = {
        {"longer than the section", HexBytes("01 02 03 04 05"), 4},
        {"empty", Bytes(), 4},
        {"decoder rejects its header", HexBytes("01 04 01 FF 00"), 100},
        {"decodes to nothing", HexBytes("00 04 01 FF 00"), 100},
        {"decodes past the section", DclWriter(4).Literal('a').Match(518, 0).End().Chunk(), 100},
        {"decodes past one chunk",
            DclWriter(6)
                .Literal('q')
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .Match(518, 0)
                .End()
                .Chunk(),
            20000},
    };
    const Bytes first = Pattern(8192);
    for (const FailingChunk& c : cases) {
        const Read read = ReadBack(SectionOfChunks({first, c.chunk}), 8192 + c.size);
        EXPECT_EQ(read.result, kSectionFailed) << c.why;
        EXPECT_EQ(read.placed, 8192u) << c.why;  // the first chunk stays placed
    }
}

// The stored length is checked against the room left in the section before
// anything is decoded, even where the caller's buffer is larger.
TEST(ReadSectionTest, StoredLengthBeyondTheSectionFailsBeforeDecoding)
{
    Bytes padded = DclWriter(4).Literals("abc").End().Chunk();
    padded.resize(20, 0);
    // Size 21 keeps the 20-byte chunk below its nominal size, so it is decoded; at size 20 it
    // would be taken as stored.
    const Read control = ReadBack(SectionOfChunks({padded}), 21, 32);
    EXPECT_EQ(control.result, kSectionRead);
    EXPECT_EQ(control.placed, 3u);
    EXPECT_EQ(ReadBack(SectionOfChunks({padded}), 10, 32).result, kSectionFailed);
}

// A file can end inside a chunk: the last chunk is taken as far as it goes, an
// earlier one fails the section because the next length cannot be read.
TEST(ReadSectionTest, ChunkCutByTheEndOfTheStream)
{
    const Bytes stored = SectionOfChunks({Pattern(8192), Pattern(8192)});
    const Bytes lastCut = Head(stored, stored.size() - 100);
    const Read last = ReadBack(lastCut, 16384);
    EXPECT_EQ(last.result, kSectionRead);
    EXPECT_EQ(last.placed, 16384u - 100);

    // The count says 2 but one chunk is written: 8 header bytes, 4 of length and 5000 of the 8192.
    // Those 5000 stay counted in placed although the section fails.
    const Bytes firstCut = Head(SectionOfChunks({Pattern(8192)}, 2), 8 + 4 + 5000);
    const Read first = ReadBack(firstCut, 16384);
    EXPECT_EQ(first.result, kSectionFailed);
    EXPECT_EQ(first.placed, 5000u);
}

TEST(ReadSectionTest, ChunkBeyondTheCallersCapacityFailsWhileTheStreamHasMore)
{
    const Bytes stored = SectionOfChunks({Pattern(8192), Pattern(100)});
    // The second chunk would end at 8192 + 100 = 8292, 92 bytes past the buffer; placed stays at
    // the end of the first chunk.
    const Read read = ReadBack(stored, 8292, 8200);
    EXPECT_EQ(read.result, kSectionFailed);
    EXPECT_EQ(read.placed, 8192u);
    EXPECT_EQ(read.dest.size(), 8200u);  // nothing written past the capacity
}

}  // namespace
