// Writes the starting inputs of the fuzz targets into FOLDER/<target>/:
// replays, chunks, action data and INI texts built the way the tests build
// them, and, when the corpus is there, pieces of real replays.
//
//   make_seeds FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ActionBlockBuilder.h"
#include "BWrepFile.h"
#include "Bytes.h"
#include "Corpus.h"
#include "DclWriter.h"
#include "ReplayBuilder.h"

namespace fs = std::filesystem;

namespace {

// Real replays larger than this are left out: libFuzzer mutates small inputs
// many times faster, and the small ones hold every kind of section.
constexpr uintmax_t kLargestReplaySeed = 96 * 1024;
// Longer action data is cut to this length, not left out, so such a seed can end inside an action.
constexpr size_t kLargestActionSeed = 32 * 1024;
// The cap is on the vector handed to CollectChunks, so all replays collected into one vector share
// it.
constexpr size_t kMostChunks = 300;

// One target's folder of seeds. The constructor makes the folder, since opening a file for writing
// does not; count goes up with each Add and feeds the summary line.
class SeedFolder {
public:
    SeedFolder(const fs::path& root, std::string_view target) : folder(root / target)
    {
        fs::create_directories(folder);
    }
    void Add(std::string_view name, std::span<const uint8_t> bytes)
    {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ++count;
    }
    void Add(std::string_view name, std::string_view text)
    {
        Add(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    int count = 0;

private:
    fs::path folder;
};

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The compressed chunks of a stored file, walked section by section as the
// reader stores them; a chunk whose length is below its decoded size is
// compressed. Stops quietly at anything unexpected.
void CollectChunks(const Bytes& file, std::vector<Bytes>& chunks)
{
    // Never passes file.size(): both advances are first tested against the bytes left, so
    // file.size() - at cannot wrap.
    size_t at = 0;
    auto u32 = [&](uint32_t& value) {
        if (file.size() - at < 4)
            return false;
        value = uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
            uint32_t{file[at + 3]} << 24;
        at += 4;
        return true;
    };
    // Walks one section of the given decoded size: a checksum, read but not compared, a chunk
    // count, then each chunk's length and bytes. Chunks kept before a failure stay in the vector.
    auto section = [&](uint32_t size, uint32_t* value) {
        uint32_t checksum = 0;
        uint32_t count = 0;
        if (!u32(checksum) || !u32(count) || count > 4096)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            if (!u32(length) || length > file.size() - at)
                return false;
            // What chunk i holds once decoded. A size of one and a half chunks gives a full chunk,
            // then half a chunk, then 0; the inner min keeps the unsigned subtraction from
            // wrapping.
            const uint32_t nominal = std::min(size - std::min(size, kChunkSize * i), kChunkSize);
            // Nothing is decoded here, so a value is picked up only from a chunk of exactly four
            // bytes; otherwise *value keeps what it had.
            if (value != nullptr && length == 4)
                *value = uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
                    uint32_t{file[at + 3]} << 24;
            if (length != nominal && chunks.size() < kMostChunks)
                chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                    file.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
        return true;
    };
    uint32_t magic = 0;
    uint32_t size = 0;
    if (!section(4, &magic) || magic != kReplayMagic || !section(kHeaderSize, nullptr))
        return;
    for (int data = 0; data < 2; ++data) {
        // Each round reads a size, then walks the section of that decoded size; a size of 0 has no
        // section after it.
        if (!section(4, &size) || (size > 0 && !section(size, nullptr)))
            return;
    }
}

ActionBlockBuilder SampleGame()
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 10, 10, 111).Morph(1, 103).At(2);
    actions.Select(0, {40, 41}).Hotkey(0, kHotkeyAssign, 3).ShiftSelect(0, {42}).ShiftDeselect(0, {41});
    actions.Move(0, 5, 5).Attack(1, 7, 7, 40).Train(0, 0).Research(1, 3).Upgrade(1, 4).Siege(0).Unsiege(0);
    actions.Stim(0).Unload(1, 40).Stop(0).Hotkey(1, kHotkeySelect, 0).Hotkey(1, kHotkeyAdd, 3).Select(1, {});
    // The legacy table does not list code 0x5C, so there it takes the rest of its block; the
    // extended table fixes it at 81 parameter bytes.
    actions.At(500).Raw(0, 0x5C, {1, 2, 3}).LeaveGame(1);
    return actions;
}

// Hotkey groups assigned, added to and recalled, in one block with room for
// more: hotkeys of kinds the check passes over fill it, each a byte away from
// an add or a recall.
ActionBlockBuilder GroupPlay()
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 10, 10, 111).Build(1, kOrderBuild, 20, 20, 111);
    actions.Select(0, {40, 41, 42}).Hotkey(0, kHotkeyAssign, 1).Select(1, {50}).Hotkey(1, kHotkeyAssign, 2);
    actions.At(2);
    for (int i = 0; i < 60; ++i) {
        // Rounds 0 to 3 really add to and recall group 1. The other 56 use kind 5, which is none
        // of the kinds 0, 1 and 2 in ActionFacts.h, and so give 112 hotkeys of filler.
        const bool inert = i >= 4;
        actions.Hotkey(0, inert ? 5 : kHotkeyAdd, 1).Hotkey(0, inert ? 5 : kHotkeySelect, 1);
    }
    actions.At(3).Move(0, 5, 5).Select(1, {40});
    return actions;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    SeedFolder replays(root, "replay_load");
    SeedFolder chunks(root, "explode");
    SeedFolder actions(root, "actions");
    SeedFolder inis(root, "ini");
    SeedFolder checks(root, "check");

    // Built data.
    const Bytes game = SampleGame().Bytes();
    actions.Add("built.bin", game);
    const ReplayBuilder twoPlayers = ReplayBuilder().Frames(21420).Player(0, "Bob").Player(1, "Eve").Actions(game);
    replays.Add("stored.rep", twoPlayers.Build());
    // Each variant starts from its own copy of twoPlayers, so no setting carries over into the
    // next seed.
    replays.Add("dcl.rep", ReplayBuilder(twoPlayers).Chunks(DclChunks()).Build());
    replays.Add("dcl4.rep", ReplayBuilder(twoPlayers).Chunks(DclChunks(4)).Map(Bytes(9000, 7)).Build());
    replays.Add("nomap.rep", ReplayBuilder(twoPlayers).WithoutMapSection().Build());
    checks.Add("stored.rep", twoPlayers.Build());
    checks.Add("dcl.rep", ReplayBuilder(twoPlayers).Chunks(DclChunks()).Build());
    checks.Add("groups.rep", ReplayBuilder(twoPlayers).Actions(GroupPlay().Bytes()).Build());
    std::vector<Bytes> found;
    CollectChunks(ReplayBuilder(twoPlayers).Chunks(DclChunks(5)).Map(Bytes(20000, 3)).Build(), found);
    for (size_t i = 0; i < found.size(); ++i) {
        // The first byte of an explode input says how the rest is cut (one chunk here).
        Bytes input{0};
        Append(input, found[i]);
        chunks.Add("built" + std::to_string(i) + ".bin", input);
    }
    // ExplodeFuzzer reads this 0 as 1 + (0 & 3) = 1 chunk and as room index 0, which is 8192
    // bytes. The braces matter: Bytes(0) would be empty.
    Bytes tokens{0};
    // Literals come first because a match copies from earlier output. 518 is the longest match the
    // DCL format can code; 519 is its end mark.
    Append(tokens, DclWriter(4).Literals("abcabcabc").Match(30, 2).Literal(0).Match(518, 0).End().Chunk());
    chunks.Add("tokens.bin", tokens);

    inis.Add("main.ini", "[Main]\nMinimumGameTime = 10\nLowSuspicious=2\r\nMedSuspicious = 5 ; later\n");
    inis.Add("layout.ini", "; comment\n\n[One]\nkey = value \\\n  continued\n[Two] x\n=empty key\n[Main\nk=v\n");
    // Edge cases for GetInt: -2147483649 is one below the smallest 32-bit int, +0x10 stops at the
    // x under atoi rules and gives 0, and an empty value gives the default.
    inis.Add("numbers.ini", "[Main]\nMinimumGameTime=-2147483649\nLowSuspicious=+0x10\nMedSuspicious=\n");

    // Real replays.
    if (HaveCorpus()) {
        int index = 0;
        std::vector<Bytes> realChunks;
        for (const CorpusEntry& entry : ReadCorpus()) {
            const fs::path path = CorpusReplayDir() / entry.file;
            std::error_code error;
            const uintmax_t size = fs::file_size(path, error);
            // An entry whose size cannot be read is skipped before ++index, so it does not shift
            // the sampling below.
            if (error)
                continue;
            const Bytes file = ReadFile(path);
            // The size limit holds for whole replays only; a larger one can still give chunks and
            // action data.
            if (size <= kLargestReplaySeed) {
                replays.Add(entry.file, file);
                checks.Add(entry.file, file);
            }
            // The index counts replays of every format, so this takes the legacy-dcl ones among
            // positions 0, 8, 16 and so on, not every eighth legacy-dcl replay.
            if (entry.format == "legacy-dcl" && index % 8 == 0)
                CollectChunks(file, realChunks);
            if (index % 16 == 0) {
                BWrepFile replay;
                if (replay.Load(path.string().c_str()) && !replay.actions.data.empty()) {
                    const Bytes& data = replay.actions.data;
                    actions.Add(entry.file + ".actions",
                        std::span<const uint8_t>(data.data(), std::min(data.size(), kLargestActionSeed)));
                }
            }
            ++index;
        }
        for (size_t i = 0; i < realChunks.size(); ++i) {
            Bytes input{0};
            Append(input, realChunks[i]);
            chunks.Add("real" + std::to_string(i) + ".bin", input);
        }
    }
    std::printf("seeds: %d replays, %d chunks, %d action streams, %d INI texts, %d replays to check\n", replays.count,
        chunks.count, actions.count, inis.count, checks.count);
    return 0;
}
