#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "BWrepFile.h"
#include "Corpus.h"

namespace {

// Names as SOURCES.md lists them can be compared only when they are plain
// printable ASCII (others are shown escaped) and differ from each other (equal
// names are renamed on load). The table loses trailing blanks, so they are
// not compared, and writes a backtick, which Markdown would take for code, as
// an apostrophe.
bool PlainDistinctNames(const std::vector<std::string>& names)
{
    std::set<std::string> seen;
    for (const std::string& name : names) {
        for (const char c : name)
            if (c < 0x20 || c > 0x7E || c == '\\' || c == '\'')
                return false;
        if (!seen.insert(name).second)
            return false;
    }
    return true;
}

// The formats of sources.tsv that this reader takes besides the legacy one,
// which loads where the table predicts it.
bool NewerFormat(const std::string& listed, ReplayFormat& format)
{
    if (listed == "scr-1.18-zlib") {
        format = ReplayFormat::k118;
        return true;
    }
    if (listed == "scr-1.21-zlib") {
        format = ReplayFormat::k121;
        return true;
    }
    return false;
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST(CorpusReplayTest, ReplaysLoadExactlyWhenExpectedWithTheirRecordedFacts)
{
    const std::vector<CorpusEntry> corpus = ReadCorpus();
    if (corpus.empty())
        GTEST_SKIP() << "no replay corpus at " << CorpusDir();

    int loaded = 0;
    int newerLoaded = 0;
    int namesCompared = 0;
    for (const CorpusEntry& entry : corpus) {
        const std::string path = (CorpusReplayDir() / entry.file).string();
        BWrepFile replay;
        const bool ok = replay.Load(path.c_str());
        ReplayFormat format = ReplayFormat::kLegacy;
        const bool newer = NewerFormat(entry.format, format);
        const bool expected = entry.Loads();
        EXPECT_EQ(ok, expected) << entry.file << " (" << entry.format << ")";
        if (!ok || !expected)
            continue;
        ++loaded;
        newerLoaded += newer;
        EXPECT_EQ(replay.format, format) << entry.file;

        EXPECT_EQ(replay.header.frameCount, entry.frameCount) << entry.file;
        EXPECT_EQ(replay.PlayerCount(), entry.playerCount) << entry.file;
        if (entry.hasActions) {
            ASSERT_GT(replay.actions.count, 0u) << entry.file;
            EXPECT_EQ(replay.actions.records[replay.actions.count - 1].frame, entry.lastBlockFrame) << entry.file;
        } else {
            EXPECT_EQ(replay.actions.count, 0u) << entry.file;
        }

        if (!PlainDistinctNames(entry.players) || static_cast<int>(entry.players.size()) != entry.playerCount)
            continue;
        std::vector<std::string> names;
        for (const PlayerSlot& slot : replay.header.slots)
            if (slot.type != 0)
                names.push_back(TrimRight(slot.name));
        std::vector<std::string> listed;
        for (const std::string& name : entry.players)
            listed.push_back(TrimRight(name));
        EXPECT_EQ(names, listed) << entry.file;
        ++namesCompared;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(newerLoaded, 0);
    EXPECT_GT(namesCompared, 0);
}

// The check's lighter load, one object for all files, reads every real
// replay as the full load does, the names after the map included.
TEST(CorpusReplayTest, LoadForCheckReadsWhatLoadReadsButTheMap)
{
    const std::vector<CorpusEntry> corpus = ReadCorpus();
    if (corpus.empty())
        GTEST_SKIP() << "no replay corpus at " << CorpusDir();

    BWrepFile check;
    int newer = 0;
    for (const CorpusEntry& entry : corpus) {
        const std::string path = (CorpusReplayDir() / entry.file).string();
        BWrepFile whole;
        const bool loaded = whole.Load(path);
        const LoadStatus status = check.LoadForCheck(path, 0);
        ASSERT_EQ(status, loaded ? LoadStatus::kLoaded : LoadStatus::kUnreadable) << entry.file;
        if (!loaded) {
            EXPECT_EQ(check.LoadError(), whole.LoadError()) << entry.file;
            continue;
        }
        newer += whole.format != ReplayFormat::kLegacy;
        EXPECT_EQ(check.format, whole.format) << entry.file;
        EXPECT_EQ(0, std::memcmp(check.header.raw, whole.header.raw, kHeaderSize)) << entry.file;
        for (int i = 0; i < kSlotCount; ++i)
            EXPECT_EQ(check.header.slots[i].name, whole.header.slots[i].name) << entry.file << " slot " << i;
        EXPECT_EQ(check.actions.data, whole.actions.data) << entry.file;
        ASSERT_EQ(check.actions.count, whole.actions.count) << entry.file;
        for (uint32_t i = 0; i < check.actions.count; ++i) {
            const ActionRecord& a = check.actions.records[i];
            const ActionRecord& b = whole.actions.records[i];
            ASSERT_TRUE(a.frame == b.frame && a.playerId == b.playerId && a.actionId == b.actionId &&
                a.paramOffset == b.paramOffset && a.paramLength == b.paramLength)
                << entry.file << " record " << i;
        }

        // A minimum above the game's length stops at the header.
        if (whole.header.frameCount < UINT32_MAX) {
            EXPECT_EQ(check.LoadForCheck(path, whole.header.frameCount + 1), LoadStatus::kTooShort) << entry.file;
            EXPECT_EQ(check.actions.count, 0u);
        }
    }
    EXPECT_GT(newer, 0);
}

}  // namespace
