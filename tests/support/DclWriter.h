// Writes chunks in the PKWARE DCL format token by token, for decoder tests:
//
//   Bytes chunk = DclWriter(4).Literal('A').Match(10, 0).End().Chunk();
//
// The codes are derived here from the format's code lengths, independently of
// the decoder's tables, so a wrong entry on either side shows up as a failure.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Bytes.h"

class DclWriter {
public:
    // dictBits 4, 5 or 6 in a valid chunk; mode 0 is binary literals. Other
    // values are written as given, for header tests.
    explicit DclWriter(uint8_t dictBits = 6, uint8_t mode = 0);

    DclWriter& Literal(uint8_t byte);
    DclWriter& Literals(std::string_view text);
    DclWriter& Literals(std::span<const uint8_t> bytes);
    // Copies length bytes (2 to 518) starting offset + 1 bytes back; offset 0
    // repeats the last byte. A 2-byte match reaches back at most 256 bytes, a
    // longer one 64 << dictBits.
    DclWriter& Match(uint32_t length, uint32_t offset);
    // The end-of-data token.
    DclWriter& End();
    // Bits as they are, first bit in bit 0 of value (for cut or broken tokens).
    DclWriter& Bits(uint32_t value, int count);

    // Header bytes and tokens; the last byte is padded with zero bits.
    Bytes Chunk() const;

private:
    void PutBit(uint32_t bit);
    void PutCode(uint32_t code, int length);

    uint8_t dictBits;
    uint8_t mode;
    Bytes bits;
    size_t bitCount = 0;
};

// The data as one compressed chunk: greedy matches within the data itself,
// literals elsewhere, then the end token.
Bytes DclCompress(std::span<const uint8_t> data, uint8_t dictBits = 6);
