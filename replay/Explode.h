// Decoder for one chunk compressed with the PKWARE Data Compression Library
// format (binary literals only). No allocation: the work area and the output
// buffer belong to the caller.
#pragma once

#include <cstdint>

// Results of Explode.
constexpr int kExplodeOk = 0;  // header accepted; io.outPos says how far decoding went
constexpr int kExplodeBadDictionary = 1;  // dictionary-size byte is not 4, 5 or 6
constexpr int kExplodeBadMode = 2;  // literal-mode byte is not 0 (binary)
constexpr int kExplodeTooShort = 3;  // the chunk holds 4 bytes or fewer

// One call's input and output, filled by the caller.
struct ExplodeIo {
    const uint8_t* inData = nullptr;
    uint32_t inPos = 0;  // input bytes taken so far; the caller sets 0
    uint8_t* outData = nullptr;
    uint32_t outPos = 0;  // output bytes produced; may exceed outSize (counted, not written)
    uint32_t inSize = 0;
    uint32_t outSize = 0;
};

// Work area for one section: zero-filled once, then handed to every compressed
// chunk of the section. The history window carries over between chunks; each
// chunk starts writing at kHistory again. The decode tables are constant and
// live with the code.
struct ExplodeState {
    static constexpr uint32_t kHistory = 4096;
    static constexpr uint32_t kLongestMatch = 518;
    // Room past the longest match so that copies may move 16 bytes at a time.
    static constexpr uint32_t kCopySlack = 16;

    uint8_t mode;
    uint8_t dictBits;  // 4, 5 or 6
    uint32_t dictMask;  // 2^dictBits - 1

    // Input bits not yet consumed, least significant first. The decoder keeps
    // them in registers while it runs and leaves them here when it returns.
    uint64_t bitBuffer;
    uint32_t bitCount;

    // 4096 bytes of history, 4096 of new output, then room for one match that
    // starts just before the flush point.
    uint8_t window[2 * kHistory + kLongestMatch + kCopySlack];
};

// Decodes the chunk described by io into io.outData. See the result constants.
int Explode(ExplodeState& state, ExplodeIo& io);
