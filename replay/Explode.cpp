#include "Explode.h"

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

// Every index whose low bits match a code's pattern decodes to that code. The
// codes form a complete prefix code, so each index is set exactly once.
void BuildDecodeTable(uint8_t* table, const uint8_t* bits, const uint8_t* codes, int count)
{
    for (int code = count - 1; code >= 0; --code) {
        const uint32_t step = 1u << bits[code];
        for (uint32_t index = codes[code]; index < 256; index += step)
            table[index] = static_cast<uint8_t>(code);
    }
}

uint64_t LoadU64LittleEndian(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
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
// must run front to back; 8-byte steps are safe once the distance is at least 8.
inline void CopyMatch(uint8_t* dest, uint32_t distance, uint32_t length)
{
    const uint8_t* source = dest - distance;
    if (distance >= 8) {
        for (uint32_t i = 0; i < length; i += 8)
            std::memcpy(dest + i, source + i, 8);
    } else if (distance == 1) {
        std::memset(dest, *source, length);
    } else {
        for (uint32_t i = 0; i < length; ++i)
            dest[i] = source[i];
    }
}

// The token loop. Bits are taken from io.inData directly, a 64-bit word at a
// time. A take succeeds only while at least 8 input bits stay unconsumed after
// it: the decoder always looks 8 bits ahead, so the chunk's last byte is never
// consumed, only looked at. `budget` counts the bits that may still be taken;
// once it goes negative the take has failed and decoding ends, whether the
// token was the end marker or data cut short.
void DecodeTokens(ExplodeState& state, ExplodeIo& io, const uint8_t* in, const uint8_t* inEnd)
{
    uint64_t bits = state.bitBuffer;
    int32_t bitCount = static_cast<int32_t>(state.bitCount);
    int64_t budget = 8 * static_cast<int64_t>(inEnd - in) + bitCount - 8;
    uint32_t windowPos = ExplodeState::kHistory;
    uint8_t* const window = state.window;
    const uint8_t* const lengthCodes = state.lengthCodes;
    const uint8_t* const distanceCodes = state.distanceCodes;
    const uint32_t dictBits = state.dictBits;
    const uint32_t dictMask = state.dictMask;

    auto take = [&](uint32_t count) {
        bits >>= count;
        bitCount -= static_cast<int32_t>(count);
        budget -= count;
    };

    for (;;) {
        // One token needs at most 30 bits: 1 + 7 + 8 length bits, 8 + 6 distance bits.
        if (bitCount < 32) {
            if (inEnd - in >= 8) {
                bits |= LoadU64LittleEndian(in) << bitCount;
                in += (63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                while (bitCount <= 56 && in < inEnd) {
                    bits |= uint64_t{*in++} << bitCount;
                    bitCount += 8;
                }
            }
        }

        if ((bits & 1) == 0) {
            const uint8_t literal = static_cast<uint8_t>(bits >> 1);
            take(9);
            if (budget < 0)
                break;
            window[windowPos++] = literal;
        } else {
            const uint32_t lengthCode = lengthCodes[(bits >> 1) & 0xFF];
            take(1 + kLengthBits[lengthCode]);
            const uint32_t extraBits = kLengthExtraBits[lengthCode];
            const uint32_t lengthValue =
                kLengthBase[lengthCode] + static_cast<uint32_t>(bits & ((1u << extraBits) - 1));
            take(extraBits);
            if (budget < 0 || lengthValue == kEndLengthValue)
                break;

            const uint32_t length = lengthValue + 2;
            const uint32_t distanceCode = distanceCodes[bits & 0xFF];
            take(kDistanceBits[distanceCode]);
            uint32_t offset;
            if (length == 2) {
                offset = distanceCode << 2 | static_cast<uint32_t>(bits & 3);
                take(2);
            } else {
                offset = distanceCode << dictBits | static_cast<uint32_t>(bits & dictMask);
                take(dictBits);
            }
            if (budget < 0)
                break;
            // windowPos never drops below kHistory and the offset is below 4096,
            // so the source stays inside the window; a distance that reaches
            // before this chunk's output reads the history left by earlier chunks.
            CopyMatch(window + windowPos, offset + 1, length);
            windowPos += length;
        }

        if (windowPos >= kFlushAt) {
            Deliver(io, window + ExplodeState::kHistory, ExplodeState::kHistory);
            std::memmove(window, window + ExplodeState::kHistory, windowPos - ExplodeState::kHistory);
            windowPos -= ExplodeState::kHistory;
        }
    }
    Deliver(io, window + ExplodeState::kHistory, windowPos - ExplodeState::kHistory);

    state.windowPos = windowPos;
    state.bitBuffer = bits;
    state.bitCount = bitCount > 0 ? static_cast<uint32_t>(bitCount) : 0;
    io.inPos = static_cast<uint32_t>(in - io.inData);
}

}  // namespace

int Explode(ExplodeState& state, ExplodeIo& io)
{
    state.io = &io;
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

    BuildDecodeTable(state.lengthCodes, kLengthBits, kLengthCode, 16);
    BuildDecodeTable(state.distanceCodes, kDistanceBits, kDistanceCode, 64);

    DecodeTokens(state, io, in + 3, in + available);
    return kExplodeOk;
}
