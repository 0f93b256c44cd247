/*
 * Checks what a BWrepFile holds after loading bytes or a path: header slots, action records and
 * the map's chunk index, and which damaged inputs are rejected and which load in part. A file is a
 * run of encoded sections in the order magic, header, action size, action data, map size, map
 * data. ReplayBuilder makes it whole, or Concat joins it by hand when a test sets the sizes or
 * chunks itself. Loading also makes player names unique, so the naming tests cover that method
 * both alone and through a load.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ActionBlockBuilder.h"
#include "BWrepFile.h"
#include "Bytes.h"
#include "DclWriter.h"
#include "ReplayBuilder.h"
#include "Utf8Path.h"

namespace {

Bytes U32(uint32_t value)
{
    Bytes bytes;
    AppendU32(bytes, value);
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        Append(out, part);
    return out;
}

// The tag is written as given, so callers pad it to four characters, as in "VER ". The length
// counts the payload alone: a payload of two bytes makes 4 + 4 + 2 = 10 bytes.
Bytes MapChunkBytes(std::string_view tag, const Bytes& payload)
{
    Bytes out(tag.begin(), tag.end());
    AppendU32(out, static_cast<uint32_t>(payload.size()));
    Append(out, payload);
    return out;
}

// Returns a copy, so a temporary builder can be passed and the result outlives it.
Bytes HeaderOf(const ReplayBuilder& builder)
{
    return Bytes(builder.Header(), builder.Header() + kHeaderSize);
}

// One action at frame 10 and one at frame 20; the tests that expect two records, the later one
// last, rest on this.
Bytes TwoActions()
{
    return ActionBlockBuilder().At(10).Train(3, 0).At(20).Select(3, {40, 41}).Bytes();
}

TEST(BWrepFileTest, LoadsHeaderActionsAndMapStoredOrCompressed)
{
    // Both encodings must give the same replay, so every expectation below runs once for each.
    const std::pair<const char*, ChunkEncoder> encoders[] = {{"stored", StoredChunks()}, {"dcl", DclChunks(6)}};
    const Bytes mapData =
        Concat({MapChunkBytes("VER ", HexBytes("cd 00")), MapChunkBytes("DIM ", HexBytes("80 00 60 00"))});
    for (const auto& [name, encoder] : encoders) {
        const Bytes file = ReplayBuilder()
                               .Frames(21420)
                               .Player(0, "Bob", 3)
                               .Computer(1, "Terran AI")
                               .Slot(5, 7, 9, "Eve")
                               .MapSize(128, 96)
                               .Actions(TwoActions())
                               .Map(mapData)
                               .Chunks(encoder)
                               .Build();
        BWrepFile replay;
        ASSERT_TRUE(LoadReplayBytes(replay, file)) << name;
        EXPECT_EQ(replay.header.frameCount, 21420u);
        EXPECT_EQ(replay.PlayerCount(), 3);
        // Bob sits in slot 0 but has player id 3. The two numbers differ on purpose, so mixing up
        // slot index and id would show, also in the action record checked below.
        const PlayerSlot& bob = replay.header.slots[0];
        EXPECT_EQ(bob.name, "Bob");
        EXPECT_EQ(bob.playerId, 3);
        EXPECT_EQ(bob.type, kSlotHuman);
        // A computer slot has the id -1, yet it counts among the three players above.
        EXPECT_EQ(replay.header.slots[1].playerId, -1);
        EXPECT_EQ(replay.header.slots[5].type, 9);
        EXPECT_EQ(replay.header.slots[5].name, "Eve");

        ASSERT_EQ(replay.actions.count, 2u);
        EXPECT_EQ(replay.actions.records[1].frame, 20u);
        EXPECT_EQ(replay.actions.records[1].playerId, 3);
        EXPECT_EQ(replay.actions.records[1].actionId, 0x09);

        EXPECT_EQ(replay.map.width, 128);
        EXPECT_EQ(replay.map.height, 96);
        EXPECT_EQ(replay.map.data, mapData);
        ASSERT_EQ(replay.map.chunkCount, 2);
        EXPECT_STREQ(replay.map.chunks[1].tag, "DIM ");
        EXPECT_EQ(replay.map.chunks[1].length, 4u);
        // The position is that of the payload within the map data, past the chunk's own tag and
        // length: "VER " takes 10 bytes, then 8 more for the tag and length of "DIM " give 18.
        EXPECT_EQ(replay.map.chunks[1].data, 18u);
    }
}

TEST(BWrepFileTest, FilesThatAreNotReplaysAreRejected)
{
    const Bytes valid = ReplayBuilder().Player(0, "Bob").Build();
    // The header's first chunk begins 12 bytes after the magic's section, so a cut 10 bytes past
    // that section leaves none of the chunk.
    const size_t magicEnd = EncodeSection(U32(kReplayMagic)).size();
    const std::pair<const char*, Bytes> cases[] = {
        {"empty file", Bytes()},
        {"ends inside the magic", Bytes(valid.begin(), valid.begin() + 10)},
        {"other magic", ReplayBuilder().Magic(0x53526573).Player(0, "Bob").Build()},
        {"ends after the magic", Bytes(valid.begin(), valid.begin() + 16)},
        {"ends before the header's chunk", Bytes(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(magicEnd) + 10)},
        {"frame gap in the actions", ReplayBuilder().Actions(ActionBlockBuilder().At(10001).Stim(0).Bytes()).Build()},
    };
    // The cut cases are prefixes of this file, so it has to load whole; otherwise they could fail
    // for a reason other than the cut.
    BWrepFile control;
    EXPECT_TRUE(LoadReplayBytes(control, valid));
    for (const auto& [why, bytes] : cases) {
        BWrepFile replay;
        EXPECT_FALSE(LoadReplayBytes(replay, bytes)) << why;
    }
}

// A header section that is present but holds no chunks is no error, unlike one that is cut off:
// the load succeeds with zero frames and no players.
TEST(BWrepFileTest, HeaderWithoutChunksLeavesEverySlotEmpty)
{
    // Each announced size of 0 is followed directly by the next section or the end, with no data
    // section between.
    const Bytes file = Concat(
        {EncodeSection(U32(kReplayMagic)), SectionOfChunks({}, 0), EncodeSection(U32(0)), EncodeSection(U32(0))});
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, file));
    EXPECT_EQ(replay.PlayerCount(), 0);
    EXPECT_EQ(replay.header.frameCount, 0u);
    EXPECT_EQ(replay.header.slots[0].name, "");
}

// Neither part is required: without the map the actions still load, and without actions the
// players do.
TEST(BWrepFileTest, MissingActionOrMapSectionsLoadEmpty)
{
    BWrepFile noMap;
    ASSERT_TRUE(LoadReplayBytes(noMap, ReplayBuilder().Actions(TwoActions()).WithoutMapSection().Build()));
    EXPECT_EQ(noMap.actions.count, 2u);
    EXPECT_EQ(noMap.map.size, 0u);
    EXPECT_EQ(noMap.map.chunkCount, 0);

    BWrepFile noActions;
    ASSERT_TRUE(LoadReplayBytes(noActions, ReplayBuilder().Player(0, "Bob").Build()));
    EXPECT_EQ(noActions.actions.count, 0u);
    EXPECT_EQ(noActions.PlayerCount(), 1);
}

// A file of a few hundred bytes that announces gigabytes loads, and keeps and
// decodes only the bytes its sections placed.
TEST(BWrepFileTest, AnnouncedSizesFarBeyondTheFileKeepOnlyWhatWasPlaced)
{
    const Bytes actions = TwoActions();
    // Joined by hand so that the announced sizes, both close to 4 GB, have nothing to do with the
    // small chunks that follow them.
    const Bytes file =
        Concat({EncodeSection(U32(kReplayMagic)), EncodeSection(HeaderOf(ReplayBuilder().Player(0, "Bob"))),
            EncodeSection(U32(0xFFFFFFF0)), SectionOfChunks({DclCompress(actions)}), EncodeSection(U32(0xFFFFFFFF)),
            SectionOfChunks({DclCompress(MapChunkBytes("VER ", {1, 0}))})});
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, file));
    EXPECT_EQ(replay.actions.data, actions);
    EXPECT_EQ(replay.actions.count, 2u);
    EXPECT_EQ(replay.map.size, 10u);
    EXPECT_EQ(replay.map.chunkCount, 1);
}

// A cut inside the header's chunk decodes as far as it goes (whether that is
// enough depends on where the cut falls); before it the file is not a replay,
// after it the file loads with what its sections still hold.
TEST(BWrepFileTest, EveryCutOfAReplayLoadsOnceTheHeaderIsThere)
{
    ReplayBuilder builder;
    builder.Player(0, "Bob").Actions(TwoActions()).Map(MapChunkBytes("VER ", {1, 0})).Chunks(DclChunks(4));
    const Bytes whole = builder.Build();
    // The magic's section plus 12 bytes is where the header's chunk data starts, so a cut up to
    // here leaves none of it. The encoder must be the one the builder was given, or these
    // positions would not match the file.
    const size_t headerChunk = EncodeSection(U32(kReplayMagic), DclChunks(4)).size() + 12;
    // Takes the 12 off again before adding the header's whole section, which gives the position
    // just after it.
    const size_t headerEnd = headerChunk - 12 + EncodeSection(HeaderOf(builder), DclChunks(4)).size();
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        BWrepFile replay;
        const bool loaded = LoadReplayBytes(replay, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
        if (cut <= headerChunk) {
            EXPECT_FALSE(loaded) << "cut at " << cut;
        } else if (cut >= headerEnd) {
            EXPECT_TRUE(loaded) << "cut at " << cut;
        }
        // Holds for failed loads too: a cut may lose actions but must not produce extra ones.
        EXPECT_LE(replay.actions.count, 2u);
    }
}

TEST(BWrepFileTest, LoadByPathOpensAndClosesTheFile)
{
    // One object goes through three failed loads and then a good one, so the last check also shows
    // that a success leaves no earlier error text behind.
    BWrepFile replay;
    EXPECT_FALSE(replay.Load(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(replay.Load(""));
    EXPECT_FALSE(replay.Load("/nonexistent/varnsight/replay.rep"));

    const TempFile file(ReplayBuilder().Frames(99).Player(0, "Bob").Build());
    ASSERT_TRUE(replay.Load(Utf8FromPath(file.Path())));
    EXPECT_EQ(replay.header.frameCount, 99u);
    EXPECT_EQ(replay.LoadError(), "");
}

TEST(BWrepFileTest, ReloadingStartsFromAnEmptyReplay)
{
    BWrepFile replay;
    // The two files use different slots, and only the first has actions, so anything left over
    // from it would show as a second player, a name in slot 4 or an action count above 0.
    ASSERT_TRUE(LoadReplayBytes(replay, ReplayBuilder().Player(4, "Bob").Actions(TwoActions()).Build()));
    ASSERT_TRUE(LoadReplayBytes(replay, ReplayBuilder().Player(0, "Eve").Build()));
    EXPECT_EQ(replay.PlayerCount(), 1);
    EXPECT_EQ(replay.header.slots[4].name, "");
    EXPECT_EQ(replay.actions.count, 0u);
}

struct NamesCase {
    const char* why;
    std::vector<std::string> before;  // slots 0 onward; the rest stay empty
    std::vector<std::string> after;
};

// A renamed slot gets ".2" added until its name is free, so a third "A" passes "A.2" and becomes
// "A.2.2". The expectations also fix which slot keeps its name: of slots 0 and 1 it is slot 1, of
// slots 1 to 3 it is slot 1 again. Empty names are equal but stay, since unused slots have them.
TEST(BWrepFileTest, MakePlayerNamesUniqueRenamesTheOtherSlot)
{
    const NamesCase cases[] = {
        {"two alike", {"Bob", "Bob"}, {"Bob.2", "Bob"}},
        {"three alike", {"", "A", "A", "A"}, {"", "A", "A.2", "A.2.2"}},
        {"a rename meets an existing name", {"X", "X", "X.2"}, {"X.2.2", "X", "X.2"}},
        {"empty names stay", {"", "", "Z"}, {"", "", "Z"}},
        {"case differs", {"bob", "Bob"}, {"bob", "Bob"}},
        {"all differ", {"A", "B", "C"}, {"A", "B", "C"}},
    };
    for (const NamesCase& c : cases) {
        BWrepFile replay;
        // Names are set directly, without a load, so the method is tested alone.
        for (size_t i = 0; i < c.before.size(); ++i)
            replay.header.slots[i].name = c.before[i];
        replay.MakePlayerNamesUnique();
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(replay.header.slots[i].name, c.after[i]) << c.why;
    }
}

TEST(BWrepFileTest, TwelveEqualFullLengthNamesEndUpDistinct)
{
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters
    BWrepFile replay;
    for (PlayerSlot& slot : replay.header.slots)
        slot.name = name;
    replay.MakePlayerNamesUnique();
    std::set<std::string> names;
    for (const PlayerSlot& slot : replay.header.slots) {
        // The suffix has to lengthen the name, not replace its last characters to keep it at 24.
        EXPECT_EQ(slot.name.substr(0, name.size()), name);
        names.insert(slot.name);
    }
    EXPECT_EQ(names.size(), 12u);
}

// A name filling all 25 bytes has no NUL: it is taken whole and renaming it
// touches no other slot.
TEST(BWrepFileTest, NameWithoutNulIsKeptWhole)
{
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const Bytes file = ReplayBuilder().Player(3, full).Player(4, full).Player(5, "Next").Build();
    BWrepFile replay;
    ASSERT_TRUE(LoadReplayBytes(replay, file));
    EXPECT_EQ(replay.header.slots[3].name, full);
    // Nothing here calls MakePlayerNamesUnique; the load itself renames the second of the two.
    EXPECT_EQ(replay.header.slots[4].name, full + ".2");
    EXPECT_EQ(replay.header.slots[5].name, "Next");
    EXPECT_EQ(replay.header.slots[5].playerId, 5);
}

struct MapCase {
    const char* why;
    Bytes data;
    int chunkCount;
};

TEST(BWrepFileTest, MapIndexStaysInsideTheMapData)
{
    Bytes many;
    // Forty chunks of 9 bytes each, all complete, so only the limit on the index can stop the
    // count at 36.
    for (int i = 0; i < 40; ++i)
        Append(many, MapChunkBytes("UNIT", {static_cast<uint8_t>(i)}));
    const Bytes two = Concat({MapChunkBytes("VER ", {1, 0}), MapChunkBytes("DIM ", {2, 0, 2, 0})});
    // The valid chunks take 22 bytes, and a bad one after them ends the index without failing the
    // load. With the length ff ff ff ff the payload would start at 30, and 30 plus that length
    // wraps to 29 in 32 bits, which looks inside the 31 bytes of data. An empty last chunk starts
    // exactly at the end and still counts.
    const MapCase cases[] = {
        {"two chunks", two, 2},
        {"at most 36", many, 36},
        {"zero tag ends", Concat({two, Bytes(12, 0), MapChunkBytes("MTXM", {1})}), 2},
        {"cut chunk header", Concat({two, HexBytes("41 42 43 44 01 00")}), 2},
        {"chunk runs past the end", Concat({two, HexBytes("41 42 43 44 05 00 00 00 01 02")}), 2},
        {"length past any size", Concat({two, HexBytes("41 42 43 44 ff ff ff ff 01")}), 2},
        {"empty chunk at the end", Concat({two, MapChunkBytes("STR ", {})}), 3},
    };
    for (const MapCase& c : cases) {
        BWrepFile replay;
        ASSERT_TRUE(LoadReplayBytes(replay, ReplayBuilder().Map(c.data).Build())) << c.why;
        EXPECT_EQ(replay.map.chunkCount, c.chunkCount) << c.why;
        for (int i = 0; i < replay.map.chunkCount; ++i) {
            const MapChunk& chunk = replay.map.chunks[i];
            // Widened to 64 bits so that the sum cannot wrap and hide a chunk that runs past the
            // end.
            EXPECT_LE(uint64_t{chunk.data} + chunk.length, replay.map.size) << c.why;
        }
    }
}

}  // namespace
