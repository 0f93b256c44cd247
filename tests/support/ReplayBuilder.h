// Builds replay files from meaning, for tests:
//
//   Bytes file = ReplayBuilder().Frames(21420).Player(0, "Bob").Player(1, "Eve")
//                    .Actions(ActionBlockBuilder().At(10).Train(0, 0).Bytes())
//                    .Build();
//   BWrepFile replay;
//   ASSERT_TRUE(LoadReplayBytes(replay, file));
//
// Every section is stored in chunks of 8192 decoded bytes, each one written by
// the builder's ChunkEncoder (uncompressed unless told otherwise). Newer
// formats are built the same way:
//
//   Bytes file = ReplayBuilder().Format(ReplayFormat::k121).Player(0, "Bob")
//                    .PlayerName(0, "Bob the Builder").Extension("SKIN", Bytes(40))
//                    .Build();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BWrepFile.h"
#include "Bytes.h"

// Stores one chunk, given its decoded bytes. The reader takes a stored chunk as
// uncompressed exactly when its length equals its decoded length, so an encoder
// that compresses must never return that length.
using ChunkEncoder = std::function<Bytes(std::span<const uint8_t> decoded)>;

// Every chunk as it is.
ChunkEncoder StoredChunks();
// Every chunk DCL-compressed, or stored as it is when compressing would not make
// it smaller (as a real writer does).
ChunkEncoder DclChunks(uint8_t dictBits = 6);
// Every chunk as one zlib stream, or stored as it is when compressing would not
// make it smaller (as a real writer does).
ChunkEncoder ZlibChunks();
// One zlib stream of the bytes (zlib header, deflate data, checksum).
Bytes ZlibCompress(std::span<const uint8_t> decoded);

// One stored section: checksum, chunk count, then each chunk's length and bytes.
Bytes EncodeSection(std::span<const uint8_t> decoded, const ChunkEncoder& encoder = StoredChunks());
// A section from stored chunks as given, with any chunk count (for broken sections).
Bytes SectionOfChunks(const std::vector<Bytes>& chunks, int32_t count);
Bytes SectionOfChunks(const std::vector<Bytes>& chunks);

// Slot types as replays store them.
constexpr uint8_t kSlotEmpty = 0;
constexpr uint8_t kSlotComputer = 1;
constexpr uint8_t kSlotHuman = 2;

class ReplayBuilder {
public:
    ReplayBuilder();

    ReplayBuilder& Frames(uint32_t frameCount);
    // A human in the slot; its actions carry playerId (by default the slot number).
    ReplayBuilder& Player(int slot, std::string_view name) { return Player(slot, name, slot); }
    ReplayBuilder& Player(int slot, std::string_view name, int32_t playerId);
    // A computer in the slot (computers carry player id -1).
    ReplayBuilder& Computer(int slot, std::string_view name);
    // Any slot content. The name's bytes are written as they are, at most 25 of
    // them; a 25-byte name leaves the field without a NUL.
    ReplayBuilder& Slot(int slot, int32_t playerId, uint8_t type, std::string_view name);
    ReplayBuilder& MapSize(uint16_t width, uint16_t height);
    // When the game started, in Unix seconds (UTC).
    ReplayBuilder& StartTime(uint32_t unixSeconds);
    // Any header byte, for fields the reader does not interpret.
    ReplayBuilder& HeaderByte(uint32_t offset, uint8_t value);
    ReplayBuilder& Magic(uint32_t magic);

    // The layout of a format, with zlib chunks for 1.18 and later (a Chunks
    // call after this one picks other chunks): 1.18 writes the player-names
    // section after the map data; 1.21 also writes the magic "seRS", the file
    // offset of the extension sections after the magic section, and the
    // extension sections after the names.
    ReplayBuilder& Format(ReplayFormat format);
    // The slot's entry in the player-names section (at most 96 bytes; 96 leave
    // it without a NUL). Entries not given are empty.
    ReplayBuilder& PlayerName(int slot, std::string_view name);
    // The file ends after the map data, without the player-names section.
    ReplayBuilder& WithoutPlayerNames();
    // An extension section of a 1.21 file: its 4-byte tag, the size and the bytes.
    ReplayBuilder& Extension(std::string_view tag, Bytes contents);

    // Action data; empty (the default) writes size 0 and no data section.
    ReplayBuilder& Actions(Bytes actionData);
    // Map data; empty (the default) writes size 0 and no data section.
    ReplayBuilder& Map(Bytes mapData);
    // The file ends after the action data: no map size, no map section.
    ReplayBuilder& WithoutMapSection();

    // How every section's chunks are stored.
    ReplayBuilder& Chunks(ChunkEncoder encoder);

    const uint8_t* Header() const { return header.data(); }
    Bytes Build() const;
    // Writes Build() to path; false when the file cannot be written.
    bool WriteTo(const std::filesystem::path& path) const;

private:
    struct ExtensionSection {
        std::string tag;
        Bytes contents;
    };

    void AppendSized(Bytes& out, const Bytes& data) const;

    ReplayFormat format = ReplayFormat::kLegacy;
    uint32_t magic = kReplayMagic;
    std::vector<uint8_t> header;
    Bytes actions;
    Bytes map;
    bool mapSection = true;
    Bytes names;
    bool namesSection = true;
    std::vector<ExtensionSection> extensions;
    ChunkEncoder encoder;
};

// Loads bytes from memory, the way Load reads a file.
bool LoadReplayBytes(BWrepFile& replay, std::span<const uint8_t> bytes);
// Reads one section from bytes; placed and codecs as in ReadSection.
int ReadSectionBytes(std::span<const uint8_t> bytes, uint8_t* dest, uint32_t size, uint32_t capacity,
    uint32_t* placed = nullptr, ChunkCodecs codecs = ChunkCodecs::kDcl);

// A file in the temporary folder, removed again when this goes out of scope.
class TempFile {
public:
    explicit TempFile(std::span<const uint8_t> contents, std::string_view suffix = ".rep");
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};
