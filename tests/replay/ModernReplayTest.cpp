#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "ActionList.h"
#include "ActionText.h"
#include "BWrepFile.h"
#include "Bytes.h"
#include "ReplayBuilder.h"
#include "Vocabulary.h"

namespace {

class NoteCollector : public LoadNotes {
public:
    void Note(const std::string& what) override { notes.push_back(what); }
    std::vector<std::string> notes;
};

Bytes TwoActions()
{
    return ActionBlockBuilder().At(10).Train(0, 0).At(20).Select(0, {40, 41}).Bytes();
}

ReplayBuilder Game(ReplayFormat format)
{
    return ReplayBuilder().Format(format).Player(0, "Bob").Player(1, "Eve").Actions(TwoActions()).Map(Bytes(10, 0));
}

struct FormatCase {
    const char* name;
    ReplayBuilder builder;
    ReplayFormat format;
};

TEST(ModernReplayTest, FormatFollowsTheMagicAndTheHeadersChunks)
{
    const FormatCase cases[] = {
        {"legacy, stored", Game(ReplayFormat::kLegacy), ReplayFormat::kLegacy},
        {"legacy, DCL", Game(ReplayFormat::kLegacy).Chunks(DclChunks()), ReplayFormat::kLegacy},
        {"reRS with a zlib header section", Game(ReplayFormat::k118), ReplayFormat::k118},
        {"seRS", Game(ReplayFormat::k121), ReplayFormat::k121},
        {"seRS, stored chunks", Game(ReplayFormat::k121).Chunks(StoredChunks()), ReplayFormat::k121},
        {"seRS, DCL chunks", Game(ReplayFormat::k121).Chunks(DclChunks()), ReplayFormat::k121},
        {"seRS with extension sections",
            Game(ReplayFormat::k121).Extension("SKIN", Bytes(40, 0x5A)).Extension("ZZZZ", HexBytes("FF FF FF")),
            ReplayFormat::k121},
    };
    for (const FormatCase& test : cases) {
        SCOPED_TRACE(test.name);
        BWrepFile replay;
        ASSERT_TRUE(LoadReplayBytes(replay, test.builder.Build()));
        EXPECT_EQ(replay.format, test.format);
        EXPECT_EQ(replay.header.slots[0].name, "Bob");
        EXPECT_EQ(replay.header.slots[1].name, "Eve");
        EXPECT_EQ(replay.actions.count, 2u);
        EXPECT_EQ(replay.map.size, 10u);
    }
    EXPECT_STREQ(ReplayFormatName(ReplayFormat::kLegacy), "legacy");
    EXPECT_STREQ(ReplayFormatName(ReplayFormat::k118), "1.18");
    EXPECT_STREQ(ReplayFormatName(ReplayFormat::k121), "1.21");
}

// A writer stores a chunk as it is whenever compressing does not shrink it:
// a "reRS" file is of 1.18 when any chunk of its header or action data is a
// zlib stream, whichever chunk that is.
TEST(ModernReplayTest, AnyZlibChunkOfTheHeaderOrActionsMarksA118File)
{
    // Chunks of these decoded sizes are stored as they are, the others zlib.
    const auto storing = [](std::vector<size_t> stored) {
        return [stored](std::span<const uint8_t> decoded) {
            for (const size_t size : stored)
                if (decoded.size() == size)
                    return Bytes(decoded.begin(), decoded.end());
            return ZlibChunks()(decoded);
        };
    };
    ActionBlockBuilder many;
    for (uint32_t i = 0; i < 2000; ++i)
        many.At(i).Select(static_cast<uint8_t>(i % 2), {static_cast<uint16_t>(i), 7});
    const Bytes actions = many.Bytes();
    ASSERT_GT(actions.size(), size_t{kChunkSize});
    const size_t tail = actions.size() % kChunkSize;
    ASSERT_NE(tail, 0u);
    const Bytes map = Bytes(kChunkSize, 0x11);

    const struct {
        const char* name;
        std::vector<size_t> stored;
        ReplayFormat format;
    } cases[] = {
        {"every chunk zlib", {4}, ReplayFormat::k118},
        {"header stored, actions zlib", {4, kHeaderSize}, ReplayFormat::k118},
        {"header and first action chunk stored", {4, kHeaderSize, kChunkSize}, ReplayFormat::k118},
        {"only the last action chunk zlib", {4, kHeaderSize, kChunkSize, kPlayerNamesSize}, ReplayFormat::k118},
        {"only the map and names zlib", {4, kHeaderSize, kChunkSize, tail}, ReplayFormat::kLegacy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Game(ReplayFormat::k118)
                               .Frames(2000)
                               .Actions(actions)
                               .Map(map)
                               .PlayerName(0, "Robert")
                               .Chunks(storing(c.stored))
                               .Build();
        BWrepFile replay;
        const bool loaded = replay.Load(file.data(), file.size());
        EXPECT_EQ(replay.format, c.format);
        if (c.format == ReplayFormat::k118) {
            ASSERT_TRUE(loaded) << replay.LoadError();
            EXPECT_EQ(replay.actions.data, actions);
            EXPECT_EQ(replay.actions.count, 2000u);
            EXPECT_EQ(replay.header.slots[0].name, "Robert");
        }
    }
}

// A load tells its notes sink what it left out of a file it still took.
TEST(ModernReplayTest, CutPlayerNamesAreNoted)
{
    const Bytes whole = Game(ReplayFormat::k121).PlayerName(0, "Robert").Chunks(StoredChunks()).Build();
    for (const size_t cut : {size_t{0}, size_t{500}}) {
        SCOPED_TRACE(cut);
        const Bytes file(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
        BWrepFile replay;
        NoteCollector notes;
        replay.SetNotes(&notes);
        ASSERT_TRUE(replay.Load(file.data(), file.size())) << replay.LoadError();
        EXPECT_EQ(replay.header.slots[0].name, "Robert");
        EXPECT_EQ(notes.notes,
            cut == 0 ? std::vector<std::string>{} : std::vector<std::string>{"player names cut: 6 of 12 read"});
    }
}

// The probe for zlib chunks takes only what the section reader takes: a
// legacy action section that announces two chunks but holds one is followed
// by the map's size section, whose checksum would pass as a second chunk's
// length and whose chunk count starts like a zlib stream.
TEST(ModernReplayTest, ChunksPastTheSectionsRoomDoNotMarkA118File)
{
    const ReplayBuilder game = ReplayBuilder().Player(0, "Bob");
    const Bytes actions = TwoActions();
    Bytes file;
    Bytes magic;
    AppendU32(magic, kReplayMagic);
    Append(file, EncodeSection(magic));
    Append(file, EncodeSection(Bytes(game.Header(), game.Header() + kHeaderSize)));
    Bytes size;
    AppendU32(size, static_cast<uint32_t>(actions.size()));
    Append(file, EncodeSection(size));
    Append(file, SectionOfChunks({actions}, 2));
    Append(file, Bytes{2, 0, 0, 0, 0x78, 0x9C, 0, 0});

    BWrepFile replay;
    ASSERT_TRUE(replay.Load(file.data(), file.size())) << replay.LoadError();
    EXPECT_EQ(replay.format, ReplayFormat::kLegacy);
    EXPECT_EQ(replay.actions.data, actions);
}

// Sections are found by their chunks' stored lengths whatever the chunks hold:
// a map whose first chunk cannot be decoded is stepped over alike by the full
// load and by the check, which both find the names after it.
TEST(ModernReplayTest, AnUndecodableMapChunkDoesNotHideTheNames)
{
    const Bytes map(10000, 0x11);
    const ChunkEncoder breakingTheMap = [](std::span<const uint8_t> decoded) {
        // A dictionary size of 7 is no DCL chunk.
        if (decoded.size() == kChunkSize && decoded[0] == 0x11)
            return Bytes{0x00, 0x07, 0xAA, 0xBB, 0xCC, 0xDD};
        return ZlibChunks()(decoded);
    };
    const Bytes file = Game(ReplayFormat::k121).Map(map).PlayerName(0, "Robert").Chunks(breakingTheMap).Build();

    BWrepFile full;
    NoteCollector notes;
    full.SetNotes(&notes);
    ASSERT_TRUE(full.Load(file.data(), file.size())) << full.LoadError();
    EXPECT_EQ(full.header.slots[0].name, "Robert");
    EXPECT_EQ(full.map.size, 0u);
    EXPECT_EQ(notes.notes, std::vector<std::string>{"map data cut: 0 of 10000 bytes read"});
    BWrepFile check;
    ASSERT_EQ(check.LoadForCheck(file.data(), file.size(), 0), LoadStatus::kLoaded);
    EXPECT_EQ(check.header.slots[0].name, "Robert");
}

// The header keeps 24 bytes of a name, cut even inside a character; the
// names section has it whole. Equal names are renamed only afterwards, so a
// name that the section makes equal to another is renamed too.
TEST(ModernReplayTest, NamesSectionReplacesTheHeadersNamesBeforeTheyAreMadeUnique)
{
    const std::string full = "\xEC\x8A\xA4\xED\x83\x80\xED\x81\xAC\xEB\x9E\x98\xED\x94\x84\xED\x8A\xB8 Kerrigan";
    const std::string cut = full.substr(0, 23);  // inside the eighth character
    for (const ReplayFormat format : {ReplayFormat::k118, ReplayFormat::k121}) {
        SCOPED_TRACE(ReplayFormatName(format));
        const Bytes file = Game(format)
                               .Player(2, cut)
                               .Player(3, "Zeratul")
                               .PlayerName(1, "Bob")  // now equal to slot 0's
                               .PlayerName(2, full)
                               .PlayerName(7, "Observer")
                               .Build();
        BWrepFile replay;
        ASSERT_TRUE(LoadReplayBytes(replay, file));
        EXPECT_EQ(replay.header.slots[0].name, "Bob.2");  // empty entry: the header's name, then renamed
        EXPECT_EQ(replay.header.slots[1].name, "Bob");
        EXPECT_EQ(replay.header.slots[2].name, full);
        EXPECT_EQ(replay.header.slots[3].name, "Zeratul");
        EXPECT_EQ(replay.header.slots[7].name, "Observer");  // even for a slot the header leaves empty
    }
}

TEST(ModernReplayTest, FullNamesEntryWithoutNulIsTakenWhole)
{
    const std::string longest(kPlayerNameSize, 'n');
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, Game(ReplayFormat::k121).PlayerName(1, longest).Build()));
    EXPECT_EQ(replay.header.slots[1].name, longest);
    EXPECT_EQ(replay.header.slots[2].name, "");  // the next entry is not run into
}

// Without the section, or with part of it, the file still loads; only the
// entries the section placed whole replace names.
TEST(ModernReplayTest, MissingOrCutNamesSectionLeavesTheHeadersNames)
{
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, Game(ReplayFormat::k118).PlayerName(0, "Robert").WithoutPlayerNames().Build()));
    EXPECT_EQ(replay.header.slots[0].name, "Bob");

    // Stored chunks: the section ends the file as 8 + 4 + 1152 plain bytes.
    const Bytes file =
        Game(ReplayFormat::k121).Chunks(StoredChunks()).PlayerName(0, "Robert").PlayerName(1, "Evelyn").Build();
    const size_t namesStart = file.size() - kPlayerNamesSize;
    const Bytes cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(namesStart + kPlayerNameSize + 3));
    ASSERT_TRUE(LoadReplayBytes(replay, cut));
    EXPECT_EQ(replay.header.slots[0].name, "Robert");
    EXPECT_EQ(replay.header.slots[1].name, "Eve");
}

// The newer codes carry two more bytes after each unit reference. Dropped,
// they leave exactly the older action: same code, name, parameters and text.
struct WideCase {
    const char* name;
    uint8_t wideCode;
    const char* wideParams;
    uint8_t code;
    const char* params;
};

const WideCase kWideCases[] = {
    {"right click", 0x60, "23 01 56 04 18 0E 02 00 E4 00 01", 0x14, "23 01 56 04 18 0E E4 00 01"},
    {"targeted order", 0x61, "23 01 56 04 18 0E 01 00 E4 00 0E 00", 0x15, "23 01 56 04 18 0E E4 00 0E 00"},
    {"unload", 0x62, "18 0E 01 00", 0x29, "18 0E"},
    {"select", 0x63, "03 18 0E 00 00 19 0E 01 00 1A 0E 02 00", 0x09, "03 18 0E 19 0E 1A 0E"},
    {"select of no unit", 0x63, "00", 0x09, "00"},
    {"shift select", 0x64, "01 20 0D 00 00", 0x0A, "01 20 0D"},
    {"shift deselect", 0x65, "02 20 0D 00 00 21 0D 00 00", 0x0B, "02 20 0D 21 0D"},
};

TEST(ModernReplayTest, WideActionsReadExactlyLikeTheOlderOnes)
{
    for (const WideCase& test : kWideCases) {
        SCOPED_TRACE(test.name);
        const Bytes wideData =
            ActionBlockBuilder().At(7).Raw(1, test.wideCode, HexBytes(test.wideParams)).Stim(1).Bytes();
        const Bytes oldData = ActionBlockBuilder().At(7).Raw(1, test.code, HexBytes(test.params)).Stim(1).Bytes();
        BWrepFile wide;
        BWrepFile old;
        ASSERT_TRUE(LoadReplayBytes(wide, Game(ReplayFormat::k121).Actions(wideData).Build()));
        ASSERT_TRUE(LoadReplayBytes(old, Game(ReplayFormat::kLegacy).Actions(oldData).Build()));
        ASSERT_EQ(wide.actions.count, 2u);  // the Stim after it is found where it is
        ASSERT_EQ(old.actions.count, 2u);

        const ActionRecord& w = wide.actions.records[0];
        const ActionRecord& o = old.actions.records[0];
        EXPECT_EQ(w.frame, o.frame);
        EXPECT_EQ(w.playerId, o.playerId);
        EXPECT_EQ(w.actionId, test.code);
        EXPECT_STREQ(ActionName(w.actionId), ActionName(o.actionId));
        EXPECT_EQ(HexText({wide.actions.Params(w), w.paramLength}), HexText(HexBytes(test.params)));
        EXPECT_EQ(ActionText(wide.actions, w), ActionText(old.actions, o));
        EXPECT_EQ(wide.actions.records[1].actionId, 0x36);

        // The action data stays as read; the narrowed parameters follow it.
        EXPECT_EQ(Bytes(wide.actions.data.begin(), wide.actions.data.begin() + wide.actions.dataSize), wideData);
        EXPECT_GE(w.paramOffset, wide.actions.dataSize);
    }
}

TEST(ModernReplayTest, WideActionThatDoesNotFitItsBlockEndsTheBlock)
{
    // A select of two units with the room of one: the block ends, the next is read.
    const Bytes data = ActionBlockBuilder().At(3).Raw(1, 0x63, HexBytes("02 18 0E 00 00")).At(4).Stim(1).Bytes();
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, Game(ReplayFormat::k121).Actions(data).Build()));
    ASSERT_EQ(replay.actions.count, 1u);
    EXPECT_EQ(replay.actions.records[0].actionId, 0x36);
    EXPECT_EQ(replay.actions.records[0].frame, 4u);
}

// Codes whose length only newer replays fix, and those they add: in a legacy
// replay each still takes the rest of its block as before, swallowing the
// action after it.
TEST(ModernReplayTest, NewerCodeLengthsApplyOnlyToNewerReplays)
{
    struct {
        uint8_t code;
        size_t length;  // as newer replays store it
        uint8_t shownAs;  // the code of the record in newer replays
    } const cases[] = {
        {0x5C, 81, 0x5C},
        {0x5F, 1, 0x5F},
        {0x66, 3, 0x66},
        {0x60, 11, 0x14},
        {0x61, 12, 0x15},
        {0x62, 4, 0x29},
        {0x63, 1, 0x09},
        {0x64, 1, 0x0A},
        {0x65, 1, 0x0B},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(int{test.code});
        Bytes params(test.length, 0x00);  // a count of 0 for the selections
        const Bytes data = ActionBlockBuilder().At(5).Raw(2, test.code, params).Stim(2).Bytes();

        BWrepFile legacy;
        ASSERT_TRUE(LoadReplayBytes(legacy, Game(ReplayFormat::kLegacy).Actions(data).Build()));
        ASSERT_EQ(legacy.actions.count, 1u);
        EXPECT_EQ(legacy.actions.records[0].actionId, test.code);
        EXPECT_EQ(legacy.actions.records[0].paramLength, test.length + 2);
        EXPECT_EQ(FormatterOf(legacy.actions.records[0].actionId), FormatHexDump);
        EXPECT_EQ(legacy.actions.data.size(), legacy.actions.dataSize);

        for (const ReplayFormat format : {ReplayFormat::k118, ReplayFormat::k121}) {
            BWrepFile newer;
            ASSERT_TRUE(LoadReplayBytes(newer, Game(format).Actions(data).Build()));
            ASSERT_EQ(newer.format, format);
            ASSERT_EQ(newer.actions.count, 2u) << ReplayFormatName(format);
            EXPECT_EQ(newer.actions.records[0].actionId, test.shownAs);
            EXPECT_EQ(newer.actions.records[1].actionId, 0x36);
        }
    }
}

// Hotkey kind 2 ("Add") comes with the newer selections as well; it reads as
// it does in legacy replays.
TEST(ModernReplayTest, HotkeyAddAfterAWideSelection)
{
    const Bytes data = ActionBlockBuilder()
                           .At(30)
                           .Raw(0, 0x63, HexBytes("02 18 0E 01 00 19 0E 00 00"))
                           .Hotkey(0, kHotkeyAdd, 3)
                           .At(31)
                           .Hotkey(0, kHotkeyAdd, 0)
                           .Bytes();
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, Game(ReplayFormat::k121).Actions(data).Build()));
    ASSERT_EQ(replay.actions.count, 3u);
    const ActionRecord* records = replay.actions.records.data();
    EXPECT_STREQ(ActionName(records[0].actionId), "Select");
    EXPECT_EQ(ActionText(replay.actions, records[0]), "3608,3609 ");
    EXPECT_STREQ(ActionName(records[1].actionId), "Hotkey");
    EXPECT_EQ(ActionText(replay.actions, records[1]), "Add,3");
    EXPECT_EQ(ActionText(replay.actions, records[2]), "Add,10");
}

}  // namespace
