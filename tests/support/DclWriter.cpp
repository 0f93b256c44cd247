/*
 * Encodes data in the PKWARE DCL format. DclCompress finds repeats through hash chains and hands
 * literals and matches to a DclWriter, which can also be driven token by token. Each token passes
 * through PutBit, which fills bytes from the lowest bit up, and Chunk puts the two header bytes in
 * front.
 */
#include "DclWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Code lengths of the format: 16 length codes (copy length minus 2 for the
// first eight, then ranges with extra bits) and 64 distance codes.
constexpr uint8_t kLengthCodeBits[16] = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr uint8_t kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// The lowest value of each code; a code covers 1 << extra values from there. Code 10 has 3 extra
// bits and covers 14 to 21, which are copy lengths 16 to 23.
constexpr uint16_t kLengthFirst[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14, 22, 38, 70, 134, 262};
constexpr uint8_t kDistanceCodeBits[64] = {2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// Canonical prefix codes: shorter codes first, equal lengths in symbol order.
// The format sends each code bit-inverted, first bit first.
template <size_t N>
std::array<uint16_t, N> InvertedCanonicalCodes(const uint8_t (&lengths)[N])
{
    std::array<uint16_t, N> codes{};
    uint32_t next = 0;
    for (int length = 1; length <= 8; ++length) {
        for (size_t symbol = 0; symbol < N; ++symbol) {
            if (lengths[symbol] != length)
                continue;
            // Inverts within the code's own length. Of the length codes, symbol 1 is the shortest
            // with 2 bits: it gets 00, sent as 11. Symbol 0 follows with 3 bits: it gets 010, sent
            // as 101.
            codes[symbol] = static_cast<uint16_t>(~next & ((1u << length) - 1));
            ++next;
        }
        // Moving on to the next length with a zero appended keeps shorter codes from being
        // prefixes of longer ones.
        next <<= 1;
    }
    return codes;
}

const std::array<uint16_t, 16> kLengthCodes = InvertedCanonicalCodes(kLengthCodeBits);
const std::array<uint16_t, 64> kDistanceCodes = InvertedCanonicalCodes(kDistanceCodeBits);

// The highest value code 15 can express, 262 + 255. It would mean a copy length of 519, which is
// why Match stops at 518.
constexpr uint32_t kEndLengthValue = 517;

}  // namespace

DclWriter::DclWriter(uint8_t dictionaryBits, uint8_t literalMode) : dictBits(dictionaryBits), mode(literalMode) { }

void DclWriter::PutBit(uint32_t bit)
{
    // A new byte starts out as zero, so the bits not reached in the last one are the padding.
    if (bitCount % 8 == 0)
        bits.push_back(0);
    if (bit & 1)
        bits.back() = static_cast<uint8_t>(bits.back() | 1u << (bitCount % 8));
    ++bitCount;
}

void DclWriter::PutCode(uint32_t code, int length)
{
    // Codes go out highest bit first, unlike the plain values in Bits, which go lowest bit first.
    for (int i = length - 1; i >= 0; --i)
        PutBit(code >> i);
}

DclWriter& DclWriter::Bits(uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        PutBit(value >> i);
    return *this;
}

// The byte is sent as 8 plain bits whatever the mode; the mode changes just the header byte.
DclWriter& DclWriter::Literal(uint8_t byte)
{
    PutBit(0);
    return Bits(byte, 8);
}

DclWriter& DclWriter::Literals(std::string_view text)
{
    for (const char c : text)
        Literal(static_cast<uint8_t>(c));
    return *this;
}

DclWriter& DclWriter::Literals(std::span<const uint8_t> bytes)
{
    for (const uint8_t byte : bytes)
        Literal(byte);
    return *this;
}

DclWriter& DclWriter::Match(uint32_t length, uint32_t offset)
{
    if (length < 2 || length > 518)
        std::abort();
    const uint32_t lowBits = length == 2 ? 2 : dictBits;
    // Keeps offset >> lowBits below 64, the number of distance codes.
    if (offset >= (64u << lowBits))
        std::abort();

    // Length 20 gives value 18: code 10, which starts at 14, and the remainder 4 in 3 extra bits.
    const uint32_t value = length - 2;
    int code = 15;
    while (kLengthFirst[code] > value)
        --code;
    PutBit(1);
    PutCode(kLengthCodes[code], kLengthCodeBits[code]);
    Bits(value - kLengthFirst[code], kLengthExtra[code]);

    // The code carries the upper part of the offset and plain bits the rest: offset 100 with 4 low
    // bits is code 6 and then 4.
    const uint32_t high = offset >> lowBits;
    PutCode(kDistanceCodes[high], kDistanceCodeBits[high]);
    return Bits(offset & ((1u << lowBits) - 1), static_cast<int>(lowBits));
}

DclWriter& DclWriter::End()
{
    PutBit(1);
    PutCode(kLengthCodes[15], kLengthCodeBits[15]);
    return Bits(kEndLengthValue - kLengthFirst[15], kLengthExtra[15]);
}

Bytes DclWriter::Chunk() const
{
    Bytes chunk(2 + bits.size());
    chunk[0] = mode;
    chunk[1] = dictBits;
    std::copy(bits.begin(), bits.end(), chunk.begin() + 2);
    return chunk;
}

Bytes DclCompress(std::span<const uint8_t> data, uint8_t dictBits)
{
    constexpr uint32_t kMaxLength = 518;
    constexpr int kChainLimit = 64;
    const uint32_t maxDistance = 64u << dictBits;
    const size_t size = data.size();

    // Earlier positions with the same three bytes, most recent first.
    std::vector<int32_t> head(1 << 12, -1);
    std::vector<int32_t> previous(size, -1);
    // Reads three bytes, so at + 3 must not exceed size. Different triples can share a value, so
    // candidates are still compared byte by byte.
    auto hash = [&](size_t at) {
        return (uint32_t{data[at]} << 4 ^ uint32_t{data[at + 1]} << 2 ^ data[at + 2]) & 0xFFF;
    };

    DclWriter writer(dictBits);
    size_t pos = 0;
    while (pos < size) {
        uint32_t bestLength = 0;
        uint32_t bestDistance = 0;
        if (pos + 3 <= size) {
            int chain = 0;
            for (int32_t candidate = head[hash(pos)]; candidate >= 0 && chain < kChainLimit;
                 candidate = previous[static_cast<size_t>(candidate)], ++chain) {
                const size_t distance = pos - static_cast<size_t>(candidate);
                // The chain runs from near to far, so all further candidates are out of reach too.
                if (distance > maxDistance)
                    break;
                uint32_t length = 0;
                // The copy may run past pos into the bytes it produces: "AAAA" becomes one literal
                // and a match of length 3 at distance 1.
                while (length < kMaxLength && pos + length < size && data[candidate + length] == data[pos + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = static_cast<uint32_t>(distance);
                }
            }
        }
        const uint32_t step = bestLength >= 3 ? bestLength : 1;
        // Two-byte repeats go out as literals, so the shorter reach of 2-byte matches does not
        // matter here.
        if (bestLength >= 3) {
            writer.Match(bestLength, bestDistance - 1);
        } else {
            writer.Literal(data[pos]);
        }
        for (uint32_t i = 0; i < step; ++i, ++pos) {
            // Too close to the end to hash; continue still advances pos, as the outer loop needs.
            if (pos + 3 > size)
                continue;
            const uint32_t h = hash(pos);
            previous[pos] = head[h];
            head[h] = static_cast<int32_t>(pos);
        }
    }
    return writer.End().Chunk();
}
