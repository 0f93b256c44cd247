// What a replay's announced sizes and its chunks can make the reader hold.
#include <gtest/gtest.h>

#include <string>

#include "ActionBlockBuilder.h"
#include "BWrepFile.h"
#include "Bytes.h"
#include "DclWriter.h"
#include "ReplayBuilder.h"

namespace {

Bytes U32(uint32_t value)
{
    Bytes bytes;
    AppendU32(bytes, value);
    return bytes;
}

Bytes HeaderSection(ReplayBuilder builder)
{
    return EncodeSection(Bytes(builder.Header(), builder.Header() + kHeaderSize));
}

Bytes TwoActions()
{
    return ActionBlockBuilder().At(10).Train(3, 0).At(20).Select(3, {40, 41}).Bytes();
}

// A DCL chunk that decodes to a full chunk of zero bytes from a few dozen.
Bytes ZeroChunk()
{
    DclWriter writer(6);
    writer.Literal(0);
    uint32_t produced = 1;
    while (produced < kChunkSize) {
        const uint32_t length = std::min<uint32_t>(518, kChunkSize - produced);
        writer.Match(length < 2 ? 2 : length, 0);
        produced += length < 2 ? 2 : length;
    }
    return writer.End().Chunk();
}

// A section of `chunks` such chunks, announced at the size they decode to.
Bytes ZeroSection(uint32_t chunks, Bytes& out)
{
    const Bytes chunk = ZeroChunk();
    Append(out, EncodeSection(U32(chunks * kChunkSize)));
    Append(out, SectionOfChunks(std::vector<Bytes>(chunks, chunk)));
    return out;
}

// The sizes a file announces cost nothing ahead of the data: a section that
// announces 100 MB but holds two actions, with a megabyte of zero bytes after
// the file (enough room, by the bytes left, for the announced size to be
// believed), keeps buffers of what was decoded.
TEST(BoundedMemoryTest, AnnouncedSizesCostNoMemoryAheadOfTheData)
{
    const Bytes actions = TwoActions();
    Bytes file = EncodeSection(U32(kReplayMagic));
    Append(file, HeaderSection(ReplayBuilder().Player(3, "Bob")));
    Append(file, EncodeSection(U32(100u << 20)));
    Append(file, SectionOfChunks({DclWriter(6).Literals(actions).End().Chunk()}));
    Append(file, EncodeSection(U32(200u << 20)));
    Append(file,
        SectionOfChunks({DclWriter(6)
                             .Literals("VER ")
                             .Literal(2)
                             .Literal(0)
                             .Literal(0)
                             .Literal(0)
                             .Literal(7)
                             .Literal(0)
                             .End()
                             .Chunk()}));
    file.resize(file.size() + (1u << 20), 0);

    BWrepFile replay;
    ASSERT_TRUE(replay.Load(file.data(), file.size()));
    EXPECT_EQ(replay.actions.data, actions);
    EXPECT_EQ(replay.actions.count, 2u);
    EXPECT_EQ(replay.map.size, 10u);
    EXPECT_EQ(replay.map.chunkCount, 1);
    EXPECT_LT(replay.actions.data.capacity(), size_t{1} << 16);
    EXPECT_LT(replay.actions.records.capacity(), size_t{1} << 16);
    EXPECT_LT(replay.map.data.capacity(), size_t{1} << 16);

    EXPECT_EQ(replay.LoadForCheck(file.data(), file.size(), 0), LoadStatus::kLoaded);
    EXPECT_EQ(replay.actions.data, actions);
    EXPECT_LT(replay.actions.data.capacity(), size_t{1} << 16);
}

// Blocks at frame 0 of "rest" actions that take exactly size bytes (at least 7).
Bytes ActionDataOfSize(uint32_t size)
{
    ActionBlockBuilder actions;
    for (uint32_t left = size; left > 0;) {
        const uint32_t block = left <= 260 ? left : (left - 260 >= 7 ? 260 : 253);
        actions.Raw(0, 0x5C, Bytes(block - 7, 0xAB)).At(0);
        left -= block;
    }
    return actions.Bytes();
}

// Action data past what the game's frames can hold fails the load, and the
// reason names the limit; up to it the file loads.
TEST(BoundedMemoryTest, ActionDataPastWhatTheFramesHoldFailsTheLoadByName)
{
    constexpr uint32_t kFrames = 10;
    const uint32_t limit = MostActionData(kFrames);
    EXPECT_EQ(limit, 11u * 12 * 260);
    for (const uint32_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        const Bytes actions = ActionDataOfSize(size);
        ASSERT_EQ(actions.size(), size);
        const Bytes file = ReplayBuilder().Frames(kFrames).Player(0, "Bob").Actions(actions).Build();
        const bool fits = size <= limit;
        BWrepFile replay;
        EXPECT_EQ(replay.Load(file.data(), file.size()), fits);
        EXPECT_EQ(replay.LoadError(),
            fits ? std::string()
                 : "too large to be a replay: action data past " + std::to_string(limit) +
                    " bytes, the most a game of 10 frames holds");
        EXPECT_EQ(
            replay.LoadForCheck(file.data(), file.size(), 0), fits ? LoadStatus::kLoaded : LoadStatus::kUnreadable);
    }
}

// Map data past its limit is cut, as a damaged map section is: the load
// succeeds, and a check finds the names after it where the full load does.
TEST(BoundedMemoryTest, MapDataPastItsLimitIsCut)
{
    ReplayBuilder builder;
    builder.Format(ReplayFormat::k118).Player(0, "Bob").Actions(TwoActions()).PlayerName(0, "Robert");
    Bytes file = builder.WithoutMapSection().WithoutPlayerNames().Build();
    ZeroSection(kMaxMapDataSize / kChunkSize + 3, file);
    Bytes names(kPlayerNamesSize, 0);
    names[0] = 'R';
    names[1] = 'o';
    Append(file, EncodeSection(names, ZlibChunks()));

    BWrepFile replay;
    ASSERT_TRUE(replay.Load(file.data(), file.size())) << replay.LoadError();
    EXPECT_EQ(replay.map.size, kMaxMapDataSize);
    EXPECT_LE(replay.map.data.capacity(), size_t{kMaxMapDataSize});
    EXPECT_EQ(replay.actions.count, 2u);
    const std::string fullName = replay.header.slots[0].name;

    EXPECT_EQ(replay.LoadForCheck(file.data(), file.size(), 0), LoadStatus::kLoaded);
    EXPECT_EQ(replay.header.slots[0].name, fullName);
    EXPECT_EQ(replay.actions.count, 2u);
}

}  // namespace
