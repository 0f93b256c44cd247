#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "Bytes.h"
#include "DclWriter.h"
#include "Explode.h"

namespace {

struct Exploded {
    int result = -1;
    uint32_t outPos = 0;
    Bytes out;  // the bytes written to the output buffer
};

std::unique_ptr<ExplodeState> FreshState()
{
    return std::make_unique<ExplodeState>();
}  // zero-filled

Exploded Decode(ExplodeState& state, const Bytes& chunk, uint32_t outSize = 8192)
{
    Exploded run;
    run.out.assign(outSize, 0xEE);
    ExplodeIo io;
    io.inData = chunk.data();
    io.inSize = static_cast<uint32_t>(chunk.size());
    io.outData = run.out.data();
    io.outSize = outSize;
    run.result = Explode(state, io);
    run.outPos = io.outPos;
    run.out.resize(std::min(io.outPos, outSize));
    return run;
}

Exploded Decode(const Bytes& chunk, uint32_t outSize = 8192)
{
    auto state = FreshState();
    return Decode(*state, chunk, outSize);
}

Bytes Repeat(char c, size_t count)
{
    return Bytes(count, static_cast<uint8_t>(c));
}

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

struct HeaderCase {
    const char* chunk;
    int result;
};

TEST(ExplodeTest, HeaderFaultsAreCheckedLengthFirstThenDictionaryThenMode)
{
    const HeaderCase cases[] = {
        {"00 04 01 FF 00", kExplodeOk},  // control: the end token alone
        {"", kExplodeTooShort}, {"00 04 01 FF", kExplodeTooShort},  // 4 bytes, even with a complete end token
        {"01 04 01 FF 00", kExplodeBadMode},  // ASCII literals are not decoded
        {"00 03 01 FF 00", kExplodeBadDictionary}, {"00 07 01 FF 00", kExplodeBadDictionary},
        {"01 07 01 FF 00", kExplodeBadDictionary},  // dictionary before mode
        {"01 03 01", kExplodeTooShort},  // length before both
    };
    for (const HeaderCase& c : cases) {
        const Exploded run = Decode(HexBytes(c.chunk));
        EXPECT_EQ(run.result, c.result) << c.chunk;
        EXPECT_EQ(run.outPos, 0u) << c.chunk;
    }
}

TEST(ExplodeTest, MatchWithOffsetZeroRepeatsTheLastByte)
{
    const Exploded run = Decode(DclWriter(4).Literal('A').Match(10, 0).End().Chunk());
    EXPECT_EQ(run.result, kExplodeOk);
    EXPECT_EQ(run.out, Repeat('A', 11));
}

TEST(ExplodeTest, OverlappingMatchRepeatsAPattern)
{
    const Exploded run = Decode(DclWriter(4).Literals("abc").Match(9, 2).Match(2, 1).End().Chunk());
    EXPECT_EQ(run.out, Text("abcabcabcabcbc"));
}

// Every length value and every distance code, in each dictionary size, against
// a model of the copies. Random literals keep the history varied, so a copy
// from the wrong place shows; the output passes the flush point many times.
TEST(ExplodeTest, EveryLengthAndDistanceDecodesToTheCopyItNames)
{
    for (uint8_t dictBits = 4; dictBits <= 6; ++dictBits) {
        std::mt19937 random(dictBits);
        DclWriter writer(dictBits);
        Bytes expected;
        auto literals = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const auto byte = static_cast<uint8_t>(random());
                writer.Literal(byte);
                expected.push_back(byte);
            }
        };
        auto copy = [&](uint32_t length, uint32_t offset) {
            writer.Match(length, offset);
            for (uint32_t i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - offset - 1]);
        };
        literals(4096);
        const uint32_t lowMask = (1u << dictBits) - 1;
        for (uint32_t code = 0; code < 64; ++code) {
            literals(8);
            copy(2, code << 2 | (code & 3));
            literals(8);
            copy(3 + code % 40, code << dictBits | ((code * 5) & lowMask));
        }
        for (uint32_t length = 2; length <= 518; ++length) {
            literals(4);
            copy(length, length == 2 ? length * 37 % 256 : length * 37 % (64u << dictBits));
        }
        const uint32_t outSize = static_cast<uint32_t>(expected.size()) + 100;
        const Exploded run = Decode(writer.End().Chunk(), outSize);
        EXPECT_EQ(run.result, kExplodeOk);
        ASSERT_EQ(run.outPos, expected.size()) << "dictBits " << int{dictBits};
        EXPECT_EQ(run.out, expected) << "dictBits " << int{dictBits};
    }
}

// Copies that overlap their own output, for every short distance and lengths
// around each width the decoder copies in, against a byte-by-byte model.
TEST(ExplodeTest, OverlappingCopiesOfEveryShortDistanceRepeatTheirPattern)
{
    const uint32_t lengths[] = {2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 517, 518};
    for (uint32_t offset = 0; offset < 20; ++offset) {
        DclWriter writer(6);
        Bytes expected;
        for (uint32_t i = 0; i < 20; ++i) {
            writer.Literal(static_cast<uint8_t>('a' + i));
            expected.push_back(static_cast<uint8_t>('a' + i));
        }
        for (uint32_t length : lengths) {
            if (length == 2 && offset > 255)
                continue;
            writer.Match(length, offset);
            for (uint32_t i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - offset - 1]);
        }
        const Exploded run = Decode(writer.End().Chunk());
        ASSERT_EQ(run.outPos, expected.size()) << "offset " << offset;
        EXPECT_EQ(run.out, expected) << "offset " << offset;
    }
}

// Cut anywhere, a run of literals gives every literal whose 9 bits fit
// before the last 8 bits of the chunk, however far from its end the cut lies.
TEST(ExplodeTest, LiteralsCutAtEveryLengthEndAtTheLastWholeToken)
{
    std::mt19937 random(7);
    Bytes literals(300);
    for (uint8_t& byte : literals)
        byte = static_cast<uint8_t>(random());
    const Bytes whole = DclWriter(5).Literals(literals).Chunk();
    for (size_t size = 5; size <= whole.size(); ++size) {
        const Bytes chunk(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        // Bits after the two header bytes, less the 8 that are only looked at.
        const size_t fit = std::min<size_t>(literals.size(), (8 * (size - 2) - 8) / 9);
        const Exploded run = Decode(chunk);
        EXPECT_EQ(run.result, kExplodeOk) << size;
        EXPECT_EQ(run.out, Bytes(literals.begin(), literals.begin() + static_cast<ptrdiff_t>(fit))) << "size " << size;
    }
}

TEST(ExplodeTest, OutputIsDeliveredInWholePiecesThatFit)
{
    const Bytes exact = DclWriter(6)
                            .Literal('x')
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
                            .Match(421, 0)
                            .End()
                            .Chunk();
    const Exploded fits = Decode(exact);
    EXPECT_EQ(fits.outPos, 8192u);
    EXPECT_EQ(fits.out, Repeat('x', 8192));

    const Bytes oneMore = DclWriter(6).Literals(std::string(8193, 'y')).End().Chunk();
    const Exploded over = Decode(oneMore);
    EXPECT_EQ(over.result, kExplodeOk);
    EXPECT_EQ(over.outPos, 8193u);
    EXPECT_EQ(over.out, Repeat('y', 8192));  // two pieces of 4096; the last byte did not fit
}

TEST(ExplodeTest, PiecesPastTheOutputSizeAreCountedNotWritten)
{
    Exploded run = Decode(DclWriter(6).Literals(std::string(5000, 'z')).End().Chunk(), 4100);
    EXPECT_EQ(run.outPos, 5000u);
    EXPECT_EQ(run.out.size(), 4100u);
    EXPECT_EQ(Bytes(run.out.begin(), run.out.begin() + 4096), Repeat('z', 4096));
    EXPECT_EQ(Bytes(run.out.begin() + 4096, run.out.end()), Bytes(4, 0xEE));
}

// The decoder looks 8 bits ahead of what it takes: the chunk's last byte is
// only ever looked at, so an end token that finishes in the last byte still
// ends decoding normally, and cut input ends at the last whole token before the cut.
TEST(ExplodeTest, CutInputDeliversTheTokensBeforeTheCut)
{
    const Bytes eightAndEnd = DclWriter(4).Literals("ABCDEFGH").End().Chunk();
    ASSERT_EQ(eightAndEnd.size(), 13u);
    struct Cut {
        size_t dropped;
        const char* out;
    };
    // 8 literals take 72 bits; without the end token's 16 the last token to fit
    // depends on how many bits remain beyond 8 of look-ahead.
    const Cut cuts[] = {{0, "ABCDEFGH"}, {1, "ABCDEFGH"}, {2, "ABCDEFG"}, {3, "ABCDEF"}, {6, "ABC"}, {8, "A"}};
    for (const Cut& cut : cuts) {
        const Bytes chunk(eightAndEnd.begin(), eightAndEnd.end() - static_cast<ptrdiff_t>(cut.dropped));
        const Exploded run = Decode(chunk);
        EXPECT_EQ(run.result, kExplodeOk) << cut.dropped;
        EXPECT_EQ(run.out, Text(cut.out)) << "dropped " << cut.dropped;
    }
}

TEST(ExplodeTest, MatchCutInsideItsDistanceIsNotCopied)
{
    Bytes chunk = DclWriter(6).Literals("0123456789").Match(300, 9).Chunk();
    chunk.pop_back();
    const Exploded run = Decode(chunk);
    EXPECT_EQ(run.result, kExplodeOk);
    EXPECT_EQ(run.out, Text("0123456789"));
}

TEST(ExplodeTest, DistanceBeforeTheFirstChunkReadsZeroHistory)
{
    const Exploded run = Decode(DclWriter(6).Literal('A').Match(4, 4095).End().Chunk());
    EXPECT_EQ(run.out, HexBytes("41 00 00 00 00"));
}

// A later chunk of the same section sees the history its predecessors left in
// the work area, and never anything outside it.
TEST(ExplodeTest, DistanceBeforeALaterChunkReadsTheSectionsHistory)
{
    auto state = FreshState();
    Bytes first;
    for (int i = 0; i < 5000; ++i)
        first.push_back(static_cast<uint8_t>(i * 7));
    ASSERT_EQ(Decode(*state, DclWriter(6).Literals(first).End().Chunk()).outPos, 5000u);

    const Exploded second = Decode(*state, DclWriter(6).Match(3, 9).Match(2, 255).End().Chunk());
    // The window's history holds the last whole 4096 bytes the earlier chunk
    // delivered: its first 4096.
    EXPECT_EQ(second.out, Bytes({first[4086], first[4087], first[4088], first[3843], first[3844]}));
}

}  // namespace
