/*
 * Assembles whole replay files in memory for tests and hands them to the reader or to disk. The
 * setters of ReplayBuilder just store or patch state; Build encodes it, cutting sections into
 * chunks with the chosen ChunkEncoder and laying them out in file order. Format also sets the
 * magic and the encoder, so Magic and Chunks must come after it to have an effect.
 */
#include "ReplayBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <zlib.h>

#include "DclWriter.h"
#include "GameFacts.h"
#include "TempTree.h"

ChunkEncoder StoredChunks()
{
    return [](std::span<const uint8_t> decoded) { return Bytes(decoded.begin(), decoded.end()); };
}

ChunkEncoder DclChunks(uint8_t dictBits)
{
    // Captures dictBits by value, because the encoder is kept and called after this function has
    // returned.
    return [dictBits](std::span<const uint8_t> decoded) {
        Bytes compressed = DclCompress(decoded, dictBits);
        // Data that does not shrink is stored as it is, so a compressed chunk is shorter than its
        // data and the size tells the two apart. A 4-byte section is stored every time: the header
        // and the end token alone take 4 bytes.
        if (compressed.size() >= decoded.size())
            return Bytes(decoded.begin(), decoded.end());
        return compressed;
    };
}

Bytes ZlibCompress(std::span<const uint8_t> decoded)
{
    // Holds the room available before the call and the size really used after it, hence the resize
    // below.
    uLongf length = compressBound(static_cast<uLong>(decoded.size()));
    Bytes compressed(length);
    if (compress2(compressed.data(), &length, decoded.data(), static_cast<uLong>(decoded.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        std::abort();
    compressed.resize(length);
    return compressed;
}

ChunkEncoder ZlibChunks()
{
    return [](std::span<const uint8_t> decoded) {
        Bytes compressed = ZlibCompress(decoded);
        if (compressed.size() >= decoded.size())
            return Bytes(decoded.begin(), decoded.end());
        return compressed;
    };
}

// The count is written as given and may disagree with the chunks, for tests of broken sections.
// Each chunk is preceded by its own 4-byte size.
Bytes SectionOfChunks(const std::vector<Bytes>& chunks, int32_t count)
{
    Bytes out;
    AppendU32(out, 0);  // checksum, not checked by the reader
    AppendU32(out, static_cast<uint32_t>(count));
    for (const Bytes& chunk : chunks) {
        AppendU32(out, static_cast<uint32_t>(chunk.size()));
        Append(out, chunk);
    }
    return out;
}

Bytes SectionOfChunks(const std::vector<Bytes>& chunks)
{
    return SectionOfChunks(chunks, static_cast<int32_t>(chunks.size()));
}

Bytes EncodeSection(std::span<const uint8_t> decoded, const ChunkEncoder& encoder)
{
    std::vector<Bytes> chunks;
    // Every chunk but the last holds kChunkSize decoded bytes. Empty data gives no chunks, just
    // the checksum and a count of 0.
    for (size_t start = 0; start < decoded.size(); start += kChunkSize) {
        const size_t length = std::min<size_t>(kChunkSize, decoded.size() - start);
        chunks.push_back(encoder(decoded.subspan(start, length)));
    }
    return SectionOfChunks(chunks);
}

ReplayBuilder::ReplayBuilder() : header(kHeaderSize, 0), names(kPlayerNamesSize, 0), encoder(StoredChunks()) { }

ReplayBuilder& ReplayBuilder::Frames(uint32_t frameCount)
{
    // Written byte by byte, low byte first, so the result does not depend on the host's byte
    // order.
    for (uint32_t i = 0; i < 4; ++i)
        header[kHeaderFrameCount + i] = static_cast<uint8_t>(frameCount >> (8 * i));
    return *this;
}

ReplayBuilder& ReplayBuilder::Player(int slot, std::string_view name, int32_t playerId)
{
    return Slot(slot, playerId, kSlotHuman, name);
}

ReplayBuilder& ReplayBuilder::Computer(int slot, std::string_view name)
{
    // The id -1 is stored as four FF bytes.
    return Slot(slot, -1, kSlotComputer, name);
}

ReplayBuilder& ReplayBuilder::Slot(int slot, int32_t playerId, uint8_t type, std::string_view name)
{
    // The writes below go through raw pointers, so a bad slot or a long name must stop here. A
    // name may fill the field exactly, which leaves no zero after it.
    if (slot < 0 || slot >= kSlotCount || name.size() > kSlotNameSize)
        std::abort();
    uint8_t* const base = header.data() + kHeaderSlots + kSlotSize * static_cast<uint32_t>(slot);
    for (uint32_t i = 0; i < 4; ++i)
        base[kSlotPlayerId + i] = static_cast<uint8_t>(static_cast<uint32_t>(playerId) >> (8 * i));
    base[kSlotType] = type;
    // Clears the whole field, so that a slot set again with a shorter name keeps no tail of the
    // old one.
    std::fill(base + kSlotName, base + kSlotName + kSlotNameSize, uint8_t{0});
    std::memcpy(base + kSlotName, name.data(), name.size());
    return *this;
}

ReplayBuilder& ReplayBuilder::MapSize(uint16_t width, uint16_t height)
{
    header[kHeaderMapWidth] = static_cast<uint8_t>(width);
    header[kHeaderMapWidth + 1] = static_cast<uint8_t>(width >> 8);
    header[kHeaderMapHeight] = static_cast<uint8_t>(height);
    header[kHeaderMapHeight + 1] = static_cast<uint8_t>(height >> 8);
    return *this;
}

ReplayBuilder& ReplayBuilder::StartTime(uint32_t unixSeconds)
{
    for (uint32_t i = 0; i < 4; ++i)
        header[kHeaderStartTime + i] = static_cast<uint8_t>(unixSeconds >> (8 * i));
    return *this;
}

ReplayBuilder& ReplayBuilder::HeaderByte(uint32_t offset, uint8_t value)
{
    // Overwrites whatever an earlier setter put there, and a later setter can overwrite it in
    // turn. An offset outside the header throws.
    header.at(offset) = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::Magic(uint32_t value)
{
    magic = value;
    return *this;
}

ReplayBuilder& ReplayBuilder::Format(ReplayFormat replayFormat)
{
    format = replayFormat;
    magic = replayFormat == ReplayFormat::k121 ? kExtendedReplayMagic : kReplayMagic;
    encoder = replayFormat == ReplayFormat::kLegacy ? StoredChunks() : ZlibChunks();
    return *this;
}

// Fills the separate name table and leaves the name in the header slot alone, so the two can
// differ. Build writes the table for the newer formats only, and only along with a map section.
ReplayBuilder& ReplayBuilder::PlayerName(int slot, std::string_view name)
{
    if (slot < 0 || slot >= kSlotCount || name.size() > kPlayerNameSize)
        std::abort();
    uint8_t* const entry = names.data() + kPlayerNameSize * static_cast<uint32_t>(slot);
    std::fill(entry, entry + kPlayerNameSize, uint8_t{0});
    std::memcpy(entry, name.data(), name.size());
    return *this;
}

ReplayBuilder& ReplayBuilder::WithoutPlayerNames()
{
    namesSection = false;
    return *this;
}

ReplayBuilder& ReplayBuilder::Extension(std::string_view tag, Bytes contents)
{
    // Build writes the tag without a length or padding, so it has to be exactly four characters.
    if (tag.size() != 4)
        std::abort();
    extensions.push_back({std::string(tag), std::move(contents)});
    return *this;
}

ReplayBuilder& ReplayBuilder::Actions(Bytes actionData)
{
    actions = std::move(actionData);
    return *this;
}

ReplayBuilder& ReplayBuilder::Map(Bytes mapData)
{
    map = std::move(mapData);
    return *this;
}

ReplayBuilder& ReplayBuilder::WithoutMapSection()
{
    mapSection = false;
    return *this;
}

ReplayBuilder& ReplayBuilder::Chunks(ChunkEncoder chunkEncoder)
{
    encoder = std::move(chunkEncoder);
    return *this;
}

// A size section, then the data section unless the size is 0 (the reader
// reads no section for size 0).
void ReplayBuilder::AppendSized(Bytes& out, const Bytes& data) const
{
    // The size is a section of its own, with its own checksum and chunk count. Empty data still
    // gets one, holding 0.
    Bytes size;
    AppendU32(size, static_cast<uint32_t>(data.size()));
    Append(out, EncodeSection(size, encoder));
    if (!data.empty())
        Append(out, EncodeSection(data, encoder));
}

Bytes ReplayBuilder::Build() const
{
    Bytes magicBytes;
    AppendU32(magicBytes, magic);
    Bytes out = EncodeSection(magicBytes, encoder);
    // Remembers where the 4-byte extension offset stands: between the magic and header sections,
    // as plain bytes outside any section.
    const size_t extensionOffsetAt = out.size();
    if (format == ReplayFormat::k121)
        AppendU32(out, 0);  // set below, once known
    Append(out, EncodeSection(header, encoder));
    AppendSized(out, actions);
    if (mapSection)
        AppendSized(out, map);
    // The legacy format ends after the map; stored names and extensions are left out without an
    // error.
    if (format == ReplayFormat::kLegacy)
        return out;

    if (mapSection && namesSection)
        Append(out, EncodeSection(names, encoder));
    if (format == ReplayFormat::k121) {
        // Counted from the start of the file. It is filled in even without extensions and then
        // equals the file size.
        const auto offset = static_cast<uint32_t>(out.size());
        for (uint32_t i = 0; i < 4; ++i)
            out[extensionOffsetAt + i] = static_cast<uint8_t>(offset >> (8 * i));
        // Extensions are tag, size and contents as given, with no checksum, chunks or encoder.
        for (const ExtensionSection& extension : extensions) {
            out.insert(out.end(), extension.tag.begin(), extension.tag.end());
            AppendU32(out, static_cast<uint32_t>(extension.contents.size()));
            Append(out, extension.contents);
        }
    }
    return out;
}

bool ReplayBuilder::WriteTo(const std::filesystem::path& path) const
{
    const Bytes bytes = Build();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool LoadReplayBytes(BWrepFile& replay, std::span<const uint8_t> bytes)
{
    return replay.Load(bytes.data(), bytes.size());
}

int ReadSectionBytes(std::span<const uint8_t> bytes, uint8_t* dest, uint32_t size, uint32_t capacity, uint32_t* placed,
    ChunkCodecs codecs)
{
    // A new source for each call, so reading starts at the first byte of the span every time.
    SectionSource source(bytes.data(), bytes.size());
    return ReadSection(source, dest, size, capacity, placed, codecs);
}

TempFile::TempFile(std::span<const uint8_t> contents, std::string_view suffix)
    : path(UniqueTempPath("varnsight-", suffix))
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails only then. A
    // test must not go on with a missing or short file.
    file.close();
    if (!file)
        std::abort();
}

TempFile::~TempFile()
{
    std::error_code ignored;
    // The error code overload reports failure without throwing, as an exception leaving a
    // destructor would end the process.
    std::filesystem::remove(path, ignored);
}
