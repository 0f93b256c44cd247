#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "BWrepFile.h"
#include "Bytes.h"
#include "ReplayBuilder.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

struct Read {
    int result = -1;
    uint32_t placed = 0;
    Bytes dest;
};

Read ReadBack(const Bytes& stored, uint32_t size, ChunkCodecs codecs = ChunkCodecs::kDclOrZlib)
{
    Read read;
    read.dest.assign(size, kUntouched);
    read.result = ReadSectionBytes(stored, read.dest.data(), size, size, &read.placed, codecs);
    return read;
}

Bytes Pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + i / 251);
    return bytes;
}

// Bytes that zlib stores in far fewer, even when there are only a few of them.
Bytes Repetitive(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('a' + i % 4);
    return bytes;
}

Bytes Head(const Bytes& bytes, size_t count)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(count));
}

TEST(ZlibChunkTest, SectionsOfNewerReplaysRoundTripAcrossChunkBoundaries)
{
    const uint32_t sizes[] = {1, 4, 633, 1152, 8191, 8192, 8193, 20000};
    // Newer replays still take DCL chunks: what is not zlib is DCL.
    const std::pair<const char*, ChunkEncoder> encoders[] = {
        {"stored", StoredChunks()}, {"zlib", ZlibChunks()}, {"dcl", DclChunks(6)}};
    for (const uint32_t size : sizes) {
        const Bytes data = Pattern(size);
        for (const auto& [name, encoder] : encoders) {
            const Bytes stored = EncodeSection(data, encoder);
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

// A chunk of its nominal size is stored, even when it begins like a zlib
// stream (real replays hold such chunks), and even when it is one.
TEST(ZlibChunkTest, ChunkOfTheNominalSizeIsTakenAsItIsWhateverItBeginsWith)
{
    Bytes looksCompressed = ZlibCompress(Repetitive(40));
    ASSERT_EQ(looksCompressed[0], 0x78);
    looksCompressed.resize(633, 0);
    const Read read = ReadBack(SectionOfChunks({looksCompressed}), 633);
    EXPECT_EQ(read.result, kSectionRead);
    EXPECT_EQ(read.dest, looksCompressed);

    // One byte shorter it is a compressed chunk, and inflates.
    Bytes compressed = ZlibCompress(Repetitive(40));
    compressed.resize(632, 0);
    const Read inflated = ReadBack(SectionOfChunks({compressed}), 633);
    EXPECT_EQ(inflated.result, kSectionRead);
    EXPECT_EQ(Head(inflated.dest, inflated.placed), Repetitive(40));
}

// 0x78 alone does not make a zlib chunk: the check bits of the header must
// hold too, otherwise the chunk is DCL (and 0x78 is no DCL mode).
TEST(ZlibChunkTest, OnlyAValidZlibHeaderIsInflated)
{
    Bytes chunk = ZlibCompress(Repetitive(100));
    EXPECT_EQ(ReadBack(SectionOfChunks({chunk}), 100).result, kSectionRead);  // control
    chunk[1] ^= 0x01;
    EXPECT_EQ(ReadBack(SectionOfChunks({chunk}), 100).result, kSectionFailed);
}

TEST(ZlibChunkTest, LegacySectionsNeverInflate)
{
    const Bytes stored = SectionOfChunks({ZlibCompress(Repetitive(100))});
    EXPECT_EQ(ReadBack(stored, 100, ChunkCodecs::kDclOrZlib).result, kSectionRead);  // control
    EXPECT_EQ(ReadBack(stored, 100, ChunkCodecs::kDcl).result, kSectionFailed);
}

struct FailingChunk {
    const char* why;
    Bytes chunk;
    uint32_t size;
};

Bytes WithLastByteFlipped(Bytes bytes)
{
    bytes.back() ^= 0xFF;
    return bytes;
}

TEST(ZlibChunkTest, ChunksThatCannotBePlacedFailTheSection)
{
    const FailingChunk cases[] = {
        {"inflates to more than a chunk", ZlibCompress(Pattern(8193)), 20000},
        {"inflates past the section", ZlibCompress(Repetitive(101)), 100},
        {"inflates to nothing", ZlibCompress(Bytes()), 100},
        {"checksum does not match", WithLastByteFlipped(ZlibCompress(Repetitive(100))), 100},
    };
    const Bytes first = Pattern(8192);
    for (const FailingChunk& c : cases) {
        ASSERT_LT(c.chunk.size(), c.size) << c.why << ": would fail by its stored length alone";
        const Read read = ReadBack(SectionOfChunks({first, c.chunk}), 8192 + c.size);
        EXPECT_EQ(read.result, kSectionFailed) << c.why;
        EXPECT_EQ(read.placed, 8192u) << c.why;  // the first chunk stays placed
    }
    // Exactly a chunk's worth is fine.
    const Read full = ReadBack(SectionOfChunks({first, ZlibCompress(Pattern(8192))}), 20000);
    EXPECT_EQ(full.result, kSectionRead);
    EXPECT_EQ(full.placed, 16384u);
}

// A file that ends inside the last zlib chunk gives what the chunk holds so
// far, as a cut DCL chunk does.
TEST(ZlibChunkTest, LastChunkCutByTheEndOfTheStreamGivesWhatItHolds)
{
    const Bytes data = Pattern(8192);
    const Bytes stored = SectionOfChunks({ZlibCompress(data)});
    const Read read = ReadBack(Head(stored, stored.size() - 20), 8192);
    EXPECT_EQ(read.result, kSectionRead);
    EXPECT_GT(read.placed, 0u);
    EXPECT_LT(read.placed, 8192u);
    EXPECT_EQ(Head(read.dest, read.placed), Head(data, read.placed));
}

}  // namespace
