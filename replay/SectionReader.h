// The container of a replay file: stored sections, each a checksum, a chunk
// count and chunks of at most 8192 decoded bytes, stored as they are or
// compressed. Nothing here knows what the sections hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FileReader.h"

// Decoded bytes of one stored chunk.
constexpr uint32_t kChunkSize = 8192;

// A compressed chunk is decoded from at most its first bytes: DCL spends at
// most 9 bits on a decoded byte, so bytes past these could only make the chunk
// decode to more than kChunkSize, which fails it anyway. (A deflate stream
// padded with empty blocks is the one stream they could still change.) The
// rest of a longer chunk is stepped over, never read.
constexpr uint32_t kMostChunkInput = 4 * kChunkSize;

// Results of ReadSection.
constexpr int kSectionRead = 0;
constexpr int kSectionFailed = 4;

// How the chunks of a section may be compressed. A chunk whose stored length is
// its decoded length is always taken as it is (whatever its first bytes are).
// Otherwise it is DCL, or with kDclOrZlib a zlib stream when its first two
// bytes form a zlib header (a DCL chunk starts with 0 or 1, which never does).
enum class ChunkCodecs : uint8_t {
    kDcl,
    kDclOrZlib
};

// A file being read: the bytes near where it is read are kept in a window
// whose room stays from one file to the next, so a file is never held whole.
struct FileWindow {
    InputFile file;
    FileBytes bytes;
    uint64_t start = 0;  // file offset of bytes.Data()
    FileReadResult error;  // the first read that failed, if one did
};

// Where a section's stored bytes come from: bytes in memory, or a file read
// as they are wanted. Copies share a file's window and move on their own.
class SectionSource {
public:
    SectionSource() = default;
    SectionSource(const uint8_t* bytes, size_t count) : data(bytes), size(bytes != nullptr ? count : 0) { }
    // The open file of window, from offset 0 to its size.
    explicit SectionSource(FileWindow& window);

    size_t Position() const { return position; }
    size_t Remaining() const { return size - position; }
    bool AtEnd() const { return position == size; }
    // The next bytes, up to count (fewer at the end), and moves past them.
    // They stay valid until the next Take of any copy. A file that cannot be
    // read, or has shrunk, ends where it did.
    const uint8_t* Take(size_t count, size_t& got);
    // Moves past up to count bytes without reading them.
    void Skip(size_t count) { position += count < Remaining() ? count : Remaining(); }

private:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    FileWindow* window = nullptr;
};

// A little-endian 32-bit number at the source's position. A failed read
// takes what was left, as a stream read would.
bool ReadU32(SectionSource& source, uint32_t& value);

// One stored chunk as WalkChunks meets it.
struct StoredChunk {
    uint32_t index = 0;
    uint32_t length = 0;  // the stored length
    // Its decoded size if stored as it is: min(size - 8192 * index, 8192), the
    // difference taken unsigned, so past the section's end it is a full chunk.
    uint32_t nominal = 0;
    const uint8_t* bytes = nullptr;  // its first `got` bytes
    uint32_t got = 0;  // at most the bytes looked at, and what the source held
    bool cutShort = false;  // the source ended inside the chunk
    bool last = false;  // the last chunk the count announces
};

// How a walk over a section ended.
enum class SectionWalk : uint8_t {
    kWhole,  // every announced chunk was met whole (also for a count of 0 or less)
    kCut,  // the source ended inside the last chunk met
    kBroken,  // an unreadable count or length, an empty chunk, a length past the section's room
};

// Why a chunk visitor passes: Visit returns true to go on looking at chunks,
// false to only step over the rest.
//
// Walks one stored section of decoded size `size` by its stored lengths,
// whatever the chunks hold, and leaves the source where the section ends.
// Each chunk's first `look` bytes (at most kMostChunkInput) are read and shown
// to visit; the rest is stepped over. A stored length larger than the room the
// nominal sizes of the chunks before it leave ends the section there (it is
// no chunk), as does one of 0 and the end of the source. A section of size 0
// reads nothing. Every reader of sections walks them with this, so all of them
// find the next section at the same place.
template <typename Visit>
SectionWalk WalkChunks(SectionSource& source, uint32_t size, uint32_t look, Visit&& visit)
{
    uint32_t checksum = 0;
    uint32_t chunkCount = 0;
    if (size == 0 || !ReadU32(source, checksum) || !ReadU32(source, chunkCount))
        return SectionWalk::kBroken;
    const int32_t count = static_cast<int32_t>(chunkCount);
    if (look > kMostChunkInput)
        look = kMostChunkInput;
    bool looking = true;
    uint32_t nominalTotal = 0;
    for (int32_t i = 0; i < count; ++i) {
        StoredChunk chunk;
        chunk.index = static_cast<uint32_t>(i);
        chunk.last = i + 1 == count;
        // Unsigned: no stored length passes this by being read as negative.
        if (!ReadU32(source, chunk.length) || chunk.length > size - nominalTotal)
            return SectionWalk::kBroken;
        if (chunk.length == 0 || source.AtEnd())
            return SectionWalk::kBroken;
        chunk.nominal = size - kChunkSize * chunk.index < kChunkSize ? size - kChunkSize * chunk.index : kChunkSize;
        const size_t held = chunk.length < source.Remaining() ? chunk.length : source.Remaining();
        chunk.cutShort = held < chunk.length;
        size_t got = 0;
        if (looking)
            chunk.bytes = source.Take(held < look ? held : look, got);
        chunk.got = static_cast<uint32_t>(got);
        source.Skip(held - got);
        if (looking)
            looking = visit(chunk);
        if (chunk.cutShort)
            return SectionWalk::kCut;
        nominalTotal += chunk.nominal < size - nominalTotal ? chunk.nominal : size - nominalTotal;
    }
    return SectionWalk::kWhole;
}

// Reads one stored section of decoded size `size` from the source's position
// into dest, which has room for `capacity` bytes, and leaves the source where
// the section ends (see WalkChunks). Returns kSectionRead or kSectionFailed.
// When placed is given it receives the number of decoded bytes written to
// dest, counted from dest[0] without gaps.
//
// A chunk cut short by the end of the source ends the section: it counts as
// read when it was the last chunk (compressed bytes are decoded as far as they
// came). A chunk that would need more room than capacity fails the section;
// outOfRoom, when given, then says so. A zlib chunk that would inflate to more
// than 8192 bytes, or is damaged, fails the section; one cut short gives what
// it holds, as a cut DCL chunk does. A chunk decoded to fewer bytes than its
// nominal size is followed right after by the next chunk's bytes.
int ReadSection(SectionSource& source, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed = nullptr,
    ChunkCodecs codecs = ChunkCodecs::kDcl, bool* outOfRoom = nullptr);

// The same into out, which ends up holding exactly the bytes placed; it grows
// with the chunks placed (never with the size the file announces) up to
// capacity.
int ReadSection(SectionSource& source, std::vector<uint8_t>& out, uint32_t size, uint32_t capacity,
    ChunkCodecs codecs = ChunkCodecs::kDcl, bool* outOfRoom = nullptr);

// Moves past one stored section without decoding any of it.
void SkipSection(SectionSource& source, uint32_t size);

// A 4-byte section read for its little-endian value; an unreadable one gives 0.
uint32_t ReadValueSection(SectionSource& source, ChunkCodecs codecs);

// The most that the source's remaining bytes of stored chunks can decode to,
// and never more than size.
uint32_t DecodedBound(uint32_t size, uint64_t remaining);

// Whether a chunk of the section at the source's position is stored as a zlib
// stream; the source is moved past the section. Only chunks the section reader
// would take count: one that runs past the section's room or the end of the
// source is not a chunk.
bool HasZlibChunk(SectionSource& source, uint32_t size);
