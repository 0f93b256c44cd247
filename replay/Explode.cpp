#include "Explode.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The DCL length code: 16 codes for copy lengths 2 to 518 (the length value is
// the copy length minus 2). Codes are stored in the order the bits arrive,
// first bit in bit 0, so they can be matched against the low bits of the bit
// buffer directly.
// clang-format off
constexpr uint8_t kLengthBits[16] = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr uint8_t kLengthCode[16] = {0x05, 0x03, 0x01, 0x06, 0x0A, 0x02, 0x0C, 0x14,
                                     0x04, 0x18, 0x08, 0x30, 0x10, 0x20, 0x40, 0x00};
constexpr uint8_t kLengthExtraBits[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr uint16_t kLengthBase[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14, 22, 38, 70, 134, 262};

// The DCL distance code: 64 codes for the high bits of a copy offset.
constexpr uint8_t kDistanceBits[64] = {2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                       7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                       7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr uint8_t kDistanceCode[64] = {
    0x03, 0x0D, 0x05, 0x19, 0x09, 0x11, 0x01, 0x3E, 0x1E, 0x2E, 0x0E, 0x36, 0x16, 0x26, 0x06, 0x3A,
    0x1A, 0x2A, 0x0A, 0x32, 0x12, 0x22, 0x42, 0x02, 0x7C, 0x3C, 0x5C, 0x1C, 0x6C, 0x2C, 0x4C, 0x0C,
    0x74, 0x34, 0x54, 0x14, 0x64, 0x24, 0x44, 0x04, 0x78, 0x38, 0x58, 0x18, 0x68, 0x28, 0x48, 0x08,
    0xF0, 0x70, 0xB0, 0x30, 0xD0, 0x50, 0x90, 0x10, 0xE0, 0x60, 0xA0, 0x20, 0xC0, 0x40, 0x80, 0x00};
// clang-format on

constexpr uint32_t kEndLengthValue = 517;  // length code 15 with all 8 extra bits set
constexpr uint32_t kFlushAt = 2 * ExplodeState::kHistory;

// One lookup on the low 8 bits of the bit buffer gives everything a code
// decides. The codes form a complete prefix code, so every index matches
// exactly one code's pattern.
template <size_t Count>
consteval std::array<uint8_t, 256> CodesByLowBits(const uint8_t (&bits)[Count], const uint8_t (&codes)[Count])
{
    std::array<uint8_t, 256> table{};
    for (size_t code = 0; code < Count; ++code) {
        for (uint32_t index = codes[code]; index < 256; index += 1u << bits[code])
            table[index] = static_cast<uint8_t>(code);
    }
    return table;
}

// The 8 bits after a match's flag bit -> the base of its length value (bits
// 0 to 9), where its extra bits start counting from the flag bit (12 to 15),
// all the bits it takes (16 to 20) and the mask of its extra bits (24 to 31).
consteval std::array<uint32_t, 256> BuildLengthTable()
{
    const std::array<uint8_t, 256> codes = CodesByLowBits(kLengthBits, kLengthCode);
    std::array<uint32_t, 256> table{};
    for (size_t index = 0; index < 256; ++index) {
        const uint8_t code = codes[index];
        const uint32_t codeBits = 1u + kLengthBits[code];
        const uint32_t extraBits = kLengthExtraBits[code];
        table[index] =
            kLengthBase[code] | codeBits << 12 | (codeBits + extraBits) << 16 | ((1u << extraBits) - 1) << 24;
    }
    return table;
}

// For each dictionary size and for two-byte matches (which take 2 low bits),
// the low 8 bits -> the distance code already shifted above the low bits
// (bits 0 to 15) and the bits the code takes (16 to 23).
consteval std::array<uint32_t, 256> BuildDistanceTable(uint32_t lowBits)
{
    const std::array<uint8_t, 256> codes = CodesByLowBits(kDistanceBits, kDistanceCode);
    std::array<uint32_t, 256> table{};
    for (size_t index = 0; index < 256; ++index)
        table[index] = uint32_t{codes[index]} << lowBits | uint32_t{kDistanceBits[codes[index]]} << 16;
    return table;
}

constexpr std::array<uint32_t, 256> kLengthTable = BuildLengthTable();
constexpr std::array<std::array<uint32_t, 256>, 7> kDistanceTables = {BuildDistanceTable(0), BuildDistanceTable(0),
    BuildDistanceTable(2), BuildDistanceTable(0), BuildDistanceTable(4), BuildDistanceTable(5), BuildDistanceTable(6)};

uint64_t LoadU64LittleEndian(const uint8_t* bytes)
{
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

// Appends k bytes to the caller's output if they fit; counts them either way,
// so the caller can tell that a chunk decoded to more than it has room for.
void Deliver(ExplodeIo& io, const uint8_t* bytes, uint32_t count)
{
    const uint64_t end = uint64_t{io.outPos} + count;
    if (end <= io.outSize)
        std::memcpy(io.outData + io.outPos, bytes, count);
    io.outPos = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
}

// Copies within the window from `distance` bytes back. The source may overlap
// the bytes being written (distance below length repeats a pattern), so the copy
// must run front to back; a step of w bytes is safe once the distance is at
// least w. Steps may write up to 15 bytes past the copy (the window's slack).
inline void CopyMatch(uint8_t* dest, uint32_t distance, uint32_t length)
{
    const uint8_t* source = dest - distance;
    if (distance >= 16) {
        uint32_t i = 0;
        do {
            std::memcpy(dest + i, source + i, 16);
            i += 16;
        } while (i < length);
    } else if (distance >= 8) {
        for (uint32_t i = 0; i < length; i += 8)
            std::memcpy(dest + i, source + i, 8);
    } else if (distance == 1) {
        std::memset(dest, *source, length);
    } else {
        // The pattern repeats every `distance` bytes, so also every `step`
        // bytes, the first multiple of it of at least 8: byte by byte until
        // the first step reaches back into the source, then 8 bytes at a time.
        uint32_t step = distance;
        while (step < 8)
            step += distance;
        uint32_t i = 0;
        for (; i < step - distance && i < length; ++i)
            dest[i] = source[i];
        for (; i < length; i += 8)
            std::memcpy(dest + i, dest + i - step, 8);
    }
}

struct Match {
    uint32_t length;  // 0 for the end token
    uint32_t distance;
};

// Decodes the match whose flag bit is bit 0 of bits and takes its bits,
// without checking that they are there: the caller knows, or checks after.
// dictionary is the distance table of the chunk's dictionary size.
inline Match TakeMatch(uint64_t& bits, int32_t& bitCount, const uint32_t* dictionary, uint32_t dictBits)
{
    const uint32_t entry = kLengthTable[(bits >> 1) & 0xFF];
    const uint32_t lengthValue =
        (entry & 0x3FF) + (static_cast<uint32_t>(bits >> ((entry >> 12) & 0xF)) & (entry >> 24));
    const uint32_t lengthBits = (entry >> 16) & 0x1F;
    bits >>= lengthBits;
    bitCount -= static_cast<int32_t>(lengthBits);
    if (lengthValue == kEndLengthValue)
        return {0, 0};

    // Two-byte matches reach back 256 bytes at most.
    const bool shortMatch = lengthValue == 0;
    const uint32_t distance = (shortMatch ? kDistanceTables[2].data() : dictionary)[bits & 0xFF];
    const uint32_t lowBits = shortMatch ? 2 : dictBits;
    const uint32_t codeBits = distance >> 16;
    const uint32_t offset = (distance & 0xFFFF) | (static_cast<uint32_t>(bits >> codeBits) & ((1u << lowBits) - 1));
    bits >>= codeBits + lowBits;
    bitCount -= static_cast<int32_t>(codeBits + lowBits);
    return {lengthValue + 2, offset + 1};
}

// The token loop. Bits are taken from io.inData directly, a 64-bit word at a
// time, whenever fewer than 32 are held. A take succeeds only while at least 8
// input bits stay unconsumed after it: the decoder always looks 8 bits ahead,
// so the chunk's last byte is never consumed, only looked at.
//
// While 8 input bytes lie ahead of the refill point, no token (30 bits at most)
// can fail, and the loop runs without counting; the last bytes of the chunk go
// through a second loop where `budget` counts the bits that may still be
// taken. Once it goes negative the take has failed and decoding ends, whether
// the token was the end marker or data cut short.
void DecodeTokens(ExplodeState& state, ExplodeIo& io, const uint8_t* in, const uint8_t* inEnd)
{
    uint64_t bits = state.bitBuffer;
    int32_t bitCount = static_cast<int32_t>(state.bitCount);
    uint8_t* const window = state.window;
    uint8_t* out = window + ExplodeState::kHistory;
    uint8_t* const flushAt = window + kFlushAt;
    const uint32_t dictBits = state.dictBits;
    const uint32_t* const dictionary = kDistanceTables[dictBits].data();

    // Past kFlushAt the window holds one token's output at most (a match, or a
    // run of literals no longer than one refill gives), within its room. The
    // delivered piece becomes the history.
    auto flush = [&] {
        Deliver(io, window + ExplodeState::kHistory, ExplodeState::kHistory);
        std::memmove(
            window, window + ExplodeState::kHistory, static_cast<size_t>(out - window) - ExplodeState::kHistory);
        out -= ExplodeState::kHistory;
    };

    bool ended = false;
    const uint8_t* const fastEnd = inEnd - in >= 8 ? inEnd - 7 : in;
    while (in < fastEnd) {
        if (bitCount < 32) {
            bits |= LoadU64LittleEndian(in) << bitCount;
            in += (63 - bitCount) >> 3;
            bitCount |= 56;
        }
        if ((bits & 1) == 0) {
            // Literals, as many as come before the next refill would be due.
            do {
                *out++ = static_cast<uint8_t>(bits >> 1);
                bits >>= 9;
                bitCount -= 9;
            } while (bitCount >= 32 && (bits & 1) == 0);
        } else {
            const Match match = TakeMatch(bits, bitCount, dictionary, dictBits);
            if (match.length == 0) {
                ended = true;
                break;
            }
            // The offset is below 4096 and out never below window + kHistory,
            // so the source stays inside the window; a distance that reaches
            // before this chunk's output reads the history left by earlier chunks.
            CopyMatch(out, match.distance, match.length);
            out += match.length;
        }
        if (out >= flushAt)
            flush();
    }

    int64_t budget = 8 * static_cast<int64_t>(inEnd - in) + bitCount - 8;
    while (!ended) {
        if (bitCount < 32) {
            while (bitCount <= 56 && in < inEnd) {
                bits |= uint64_t{*in++} << bitCount;
                bitCount += 8;
            }
        }
        if ((bits & 1) == 0) {
            const uint8_t literal = static_cast<uint8_t>(bits >> 1);
            bits >>= 9;
            bitCount -= 9;
            budget -= 9;
            if (budget < 0)
                break;
            *out++ = literal;
        } else {
            if (budget < ((kLengthTable[(bits >> 1) & 0xFF] >> 16) & 0x1F))
                break;
            const int32_t before = bitCount;
            const Match match = TakeMatch(bits, bitCount, dictionary, dictBits);
            budget -= before - bitCount;
            if (match.length == 0 || budget < 0)
                break;
            CopyMatch(out, match.distance, match.length);
            out += match.length;
        }
        if (out >= flushAt)
            flush();
    }
    Deliver(io, window + ExplodeState::kHistory, static_cast<uint32_t>(out - (window + ExplodeState::kHistory)));

    state.bitBuffer = bits;
    state.bitCount = bitCount > 0 ? static_cast<uint32_t>(bitCount) : 0;
    io.inPos = static_cast<uint32_t>(in - io.inData);
}

}  // namespace

int Explode(ExplodeState& state, ExplodeIo& io)
{
    const uint32_t available = io.inPos < io.inSize ? io.inSize - io.inPos : 0;
    if (available <= 4)
        return kExplodeTooShort;

    const uint8_t* const in = io.inData + io.inPos;
    state.mode = in[0];
    state.dictBits = in[1];
    if (state.dictBits < 4 || state.dictBits > 6)
        return kExplodeBadDictionary;
    if (state.mode != 0)
        return kExplodeBadMode;
    state.dictMask = (1u << state.dictBits) - 1;
    state.bitBuffer = in[2];
    state.bitCount = 8;

    DecodeTokens(state, io, in + 3, in + available);
    return kExplodeOk;
}
