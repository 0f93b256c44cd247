#include "SectionReader.h"

#include <algorithm>
#include <cstring>

#define ZLIB_CONST
#include <zlib.h>

#include "ByteReader.h"
#include "Explode.h"

namespace {

// Bytes read from a file at a time: a replay's chunks are small, so one read
// brings several.
constexpr size_t kWindowStep = size_t{64} << 10;

bool IsZlibHeader(uint8_t cmf, uint8_t flg)
{
    return (cmf & 0x0F) == Z_DEFLATED && (uint32_t{cmf} << 8 | flg) % 31 == 0;
}

// Inflates the zlib chunks of one section, each a stream of its own. The zlib
// state is made for the first such chunk, so a section without any allocates
// nothing.
class ChunkInflater {
public:
    ChunkInflater() = default;
    ChunkInflater(const ChunkInflater&) = delete;
    ChunkInflater& operator=(const ChunkInflater&) = delete;
    ~ChunkInflater()
    {
        if (ready)
            inflateEnd(&stream);
    }

    // Inflates in into out, which has room for kChunkSize bytes; produced gets
    // the number written. False for a damaged stream and for one that holds
    // more than kChunkSize bytes; a stream cut short gives what it holds.
    bool Inflate(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t& produced)
    {
        produced = 0;
        if (!ready) {
            stream = z_stream{};
            if (inflateInit(&stream) != Z_OK)
                return false;
            ready = true;
        } else if (inflateReset(&stream) != Z_OK) {
            return false;
        }
        stream.next_in = in;
        stream.avail_in = inSize;
        stream.next_out = out;
        stream.avail_out = kChunkSize;
        int result = inflate(&stream, Z_NO_FLUSH);
        produced = kChunkSize - stream.avail_out;
        if (result == Z_OK && stream.avail_out == 0) {
            // A full chunk: the stream must end here, or at least give no more.
            uint8_t more = 0;
            stream.next_out = &more;
            stream.avail_out = 1;
            result = inflate(&stream, Z_NO_FLUSH);
            if (stream.avail_out == 0)
                return false;
        }
        // Z_OK and Z_BUF_ERROR: the input ended before the stream did.
        return result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR;
    }

private:
    z_stream stream{};
    bool ready = false;
};

// Where a section's decoded bytes go: a buffer of fixed room, or one that
// grows with each chunk placed.
class FixedSink {
public:
    explicit FixedSink(uint8_t* destination) : dest(destination) { }
    void Place(uint32_t at, const uint8_t* bytes, uint32_t count) { std::memcpy(dest + at, bytes, count); }

private:
    uint8_t* dest;
};

class GrowingSink {
public:
    explicit GrowingSink(std::vector<uint8_t>& destination) : out(destination) { }
    // Chunks are placed one after another, each right after what is there.
    void Place(uint32_t, const uint8_t* bytes, uint32_t count) { out.insert(out.end(), bytes, bytes + count); }

private:
    std::vector<uint8_t>& out;
};

template <typename Sink>
int DecodeSection(SectionSource& source, Sink& sink, uint32_t size, uint32_t capacity, uint32_t* placed,
    ChunkCodecs codecs, bool* outOfRoom)
{
    if (placed != nullptr)
        *placed = 0;
    if (outOfRoom != nullptr)
        *outOfRoom = false;
    // The DCL work area starts zeroed for the section; it is cleared only
    // once a DCL chunk needs it.
    ExplodeState state;
    bool stateReady = false;
    ChunkInflater inflater;
    uint8_t decoded[kChunkSize];
    uint32_t written = 0;
    bool failed = false;
    bool lastWasCut = false;

    const auto decode = [&](const StoredChunk& chunk) {
        lastWasCut = chunk.cutShort && chunk.last;
        // Unsigned: measured against the bytes placed, which may be fewer
        // than the nominal sizes where chunks decoded short.
        const uint32_t room = capacity > written ? capacity - written : 0;
        if (chunk.length == chunk.nominal) {
            if (chunk.got > room) {
                failed = true;
                if (outOfRoom != nullptr)
                    *outOfRoom = true;
                return false;
            }
            sink.Place(written, chunk.bytes, chunk.got);
            written += chunk.got;
        } else {
            uint32_t produced = 0;
            if (codecs == ChunkCodecs::kDclOrZlib && chunk.got >= 2 && IsZlibHeader(chunk.bytes[0], chunk.bytes[1])) {
                if (!inflater.Inflate(chunk.bytes, chunk.got, decoded, produced)) {
                    failed = true;
                    return false;
                }
            } else {
                if (!stateReady) {
                    std::memset(&state, 0, sizeof state);
                    stateReady = true;
                }
                ExplodeIo io;
                io.inData = chunk.bytes;
                io.inSize = chunk.got;
                io.outData = decoded;
                io.outSize = kChunkSize;
                if (Explode(state, io) != kExplodeOk) {
                    failed = true;
                    return false;
                }
                produced = io.outPos;
            }
            // A chunk must produce something, fit its buffer and fit the section.
            if (produced == 0 || produced > kChunkSize || produced > size - written) {
                failed = true;
                return false;
            }
            if (produced > room) {
                failed = true;
                if (outOfRoom != nullptr)
                    *outOfRoom = true;
                return false;
            }
            sink.Place(written, decoded, produced);
            written += produced;
        }
        if (placed != nullptr)
            *placed = written;
        return true;
    };

    const SectionWalk walk = WalkChunks(source, size, kMostChunkInput, decode);
    if (failed || walk == SectionWalk::kBroken)
        return kSectionFailed;
    // A chunk cut short by the end of the source ends the section: it is
    // read only when it was the last one announced.
    return walk == SectionWalk::kWhole || lastWasCut ? kSectionRead : kSectionFailed;
}

}  // namespace

SectionSource::SectionSource(FileWindow& fileWindow)
    : size(static_cast<size_t>(fileWindow.file.Size())), window(&fileWindow)
{
}

const uint8_t* SectionSource::Take(size_t count, size_t& got)
{
    count = std::min(count, Remaining());
    got = 0;
    if (count == 0)
        return nullptr;
    if (window == nullptr) {
        const uint8_t* bytes = data + position;
        position += count;
        got = count;
        return bytes;
    }
    FileBytes& bytes = window->bytes;
    const bool inWindow = position >= window->start && position - window->start <= bytes.Size() &&
        count <= bytes.Size() - (position - window->start);
    if (!inWindow) {
        const size_t want = std::max(count, std::min(kWindowStep, Remaining()));
        bytes.Clear();
        window->start = position;
        if (!bytes.Reserve(want)) {
            // Nothing can be read: the file ends here.
            size = position;
            return nullptr;
        }
        size_t read = 0;
        const FileReadResult result = window->file.ReadAt(position, bytes.Room(), want, read);
        bytes.SetSize(read);
        if (!result.Ok() && window->error.Ok())
            window->error = result;
        if (read < count) {
            // The file shrank, or a read failed: it ends with what came.
            size = position + read;
            count = read;
        }
    }
    got = count;
    const uint8_t* taken = bytes.Data() + (position - window->start);
    position += count;
    return taken;
}

bool ReadU32(SectionSource& source, uint32_t& value)
{
    size_t got = 0;
    const uint8_t* bytes = source.Take(4, got);
    ByteReader reader(bytes, got);
    return reader.ReadU32LittleEndian(value);
}

int ReadSection(SectionSource& source, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed,
    ChunkCodecs codecs, bool* outOfRoom)
{
    FixedSink sink(dest);
    return DecodeSection(source, sink, size, capacity, placed, codecs, outOfRoom);
}

int ReadSection(SectionSource& source, std::vector<uint8_t>& out, uint32_t size, uint32_t capacity, ChunkCodecs codecs,
    bool* outOfRoom)
{
    out.clear();
    GrowingSink sink(out);
    return DecodeSection(source, sink, size, capacity, nullptr, codecs, outOfRoom);
}

void SkipSection(SectionSource& source, uint32_t size)
{
    WalkChunks(source, size, 0, [](const StoredChunk&) { return false; });
}

uint32_t ReadValueSection(SectionSource& source, ChunkCodecs codecs)
{
    uint8_t bytes[4] = {};
    ReadSection(source, bytes, sizeof bytes, sizeof bytes, nullptr, codecs);
    uint32_t value = 0;
    ByteReader reader(bytes, sizeof bytes);
    reader.ReadU32LittleEndian(value);
    return value;
}

// A chunk takes its 4-byte length plus at least 5 bytes when compressed (fewer
// cannot hold a DCL header and a token; a zlib stream in fewer inflates to a
// few bytes) and decodes to at most 8192 bytes; a stored chunk decodes to no
// more than its own length. One more chunk covers a last chunk cut short by
// the end of the file.
uint32_t DecodedBound(uint32_t size, uint64_t remaining)
{
    const uint64_t bound = (remaining / 9 + 1) * kChunkSize;
    return static_cast<uint32_t>(std::min<uint64_t>(size, bound));
}

// A writer stores a chunk as it is whenever compressing does not make it
// smaller, so any chunk may be the first compressed one.
bool HasZlibChunk(SectionSource& source, uint32_t size)
{
    bool found = false;
    WalkChunks(source, size, 2, [&found](const StoredChunk& chunk) {
        found = !chunk.cutShort && chunk.length != chunk.nominal && chunk.got >= 2 &&
            IsZlibHeader(chunk.bytes[0], chunk.bytes[1]);
        return !found;
    });
    return found;
}
