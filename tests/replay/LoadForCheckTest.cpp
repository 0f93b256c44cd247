/*
 * Holds LoadForCheck to what Load reads: the same format, header, names and action records, but
 * without the map, and with an early stop when the game has fewer frames than asked for. Most
 * replays are built in memory by ReplayBuilder, with the chunk encoding, action data or header a
 * case needs, and go through both calls. The path tests put files, folders and pipes into a
 * TempTree and check what is refused, for which reason, and whether it was opened at all. The last
 * test runs one object through good and bad replays, because nothing of an earlier load may show
 * in a later one.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "BWrepFile.h"
#include "Bytes.h"
#include "ReplayBuilder.h"
#include "TempTree.h"
#ifdef _WIN32
#include "WindowsText.h"
#endif

namespace {

// Four actions in three frames, the hotkey sharing frame 20 with the first selection. Tests below
// expect a count of 4, so a change here has to be made there too.
Bytes SomeActions()
{
    return ActionBlockBuilder()
        .At(10)
        .Train(0, 0)
        .At(20)
        .Select(1, {40, 41})
        .Hotkey(1, kHotkeyAssign, 3)
        .At(30)
        .Select(0, {7})
        .Bytes();
}

// The player names lie behind the map in newer replays, so a map of several chunks makes the check
// step over more than one to reach them.
Bytes SomeMap()
{
    Bytes map{'V', 'E', 'R', ' ', 2, 0, 0, 0, 0xCD, 0};
    map.resize(20000, 0x5A);  // several chunks
    return map;
}

// A first block far past the frame gap allowed: decoding fails.
Bytes BrokenActions()
{
    return ActionBlockBuilder().At(20000).Train(0, 0).Bytes();
}

// Both players get the same long name in the names section. That forces a rename, which shows that
// the section was found and that names are made unique after it is applied.
ReplayBuilder Game(ReplayFormat format)
{
    ReplayBuilder builder;
    builder.Format(format).Frames(30000).Player(0, "Bob").Player(1, "Eve").Actions(SomeActions()).Map(SomeMap());
    if (format != ReplayFormat::kLegacy)
        builder.PlayerName(0, "Bob the Builder").PlayerName(1, "Bob the Builder");
    return builder;
}

// Compares all that both kinds of load fill in, and leaves the map to the caller. The ASSERTs on
// the counts keep the record loop in range; they leave this helper alone, so the calling test goes
// on after a mismatch.
void ExpectSameReading(const BWrepFile& got, const BWrepFile& expected)
{
    EXPECT_EQ(got.format, expected.format);
    EXPECT_EQ(0, std::memcmp(got.header.raw, expected.header.raw, kHeaderSize));
    EXPECT_EQ(got.header.frameCount, expected.header.frameCount);
    // The slots are compared besides the raw header because their names may come from the names
    // section and not from the header's bytes.
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(got.header.slots[i].name, expected.header.slots[i].name) << i;
        EXPECT_EQ(got.header.slots[i].playerId, expected.header.slots[i].playerId) << i;
        EXPECT_EQ(got.header.slots[i].type, expected.header.slots[i].type) << i;
    }
    EXPECT_EQ(got.actions.data, expected.actions.data);
    ASSERT_EQ(got.actions.count, expected.actions.count);
    ASSERT_EQ(got.actions.records.size(), expected.actions.records.size());
    for (size_t i = 0; i < got.actions.records.size(); ++i) {
        const ActionRecord& a = got.actions.records[i];
        const ActionRecord& b = expected.actions.records[i];
        EXPECT_EQ(a.frame, b.frame) << i;
        EXPECT_EQ(a.playerId, b.playerId) << i;
        EXPECT_EQ(a.actionId, b.actionId) << i;
        EXPECT_EQ(a.paramOffset, b.paramOffset) << i;
        EXPECT_EQ(a.paramLength, b.paramLength) << i;
    }
}

struct FormatCase {
    const char* name;
    ReplayBuilder builder;
};

std::vector<FormatCase> Formats()
{
    return {
        {"legacy stored", Game(ReplayFormat::kLegacy)},
        {"legacy dcl", Game(ReplayFormat::kLegacy).Chunks(DclChunks())},
        {"1.18 zlib", Game(ReplayFormat::k118)},
        {"1.18 dcl", Game(ReplayFormat::k118).Chunks(DclChunks())},
        {"1.21", Game(ReplayFormat::k121).Extension("SKIN", Bytes(40, 1))},
    };
}

TEST(LoadForCheckTest, ReadsWhatLoadReadsButTheMap)
{
    for (const FormatCase& c : Formats()) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.builder.Build();
        BWrepFile whole;
        ASSERT_TRUE(whole.Load(file.data(), file.size()));
        // The full load must have a map and actions, or the empty map and equal records expected
        // of the check would prove nothing.
        ASSERT_GT(whole.map.size, 0u);
        ASSERT_EQ(whole.actions.count, 4u);
        if (whole.format != ReplayFormat::kLegacy) {
            // The names after the map were found: both renamed, one made unique.
            EXPECT_EQ(whole.header.slots[1].name, "Bob the Builder");
            EXPECT_EQ(whole.header.slots[0].name, "Bob the Builder.2");
        }

        BWrepFile check;
        // The minimum is the game's own length of 30000 frames: equal is long enough.
        EXPECT_EQ(check.LoadForCheck(file.data(), file.size(), 30000), LoadStatus::kLoaded);
        EXPECT_EQ(check.LoadError(), "");
        ExpectSameReading(check, whole);
        EXPECT_EQ(check.map.size, 0u);
        EXPECT_EQ(check.map.chunkCount, 0);
    }
}

// The frame count is tested before the action data is decoded: a short game
// with broken action data is too short, not unreadable.
TEST(LoadForCheckTest, ShortGameStopsBeforeItsActions)
{
    // Both replays have 1000 frames and differ in their actions, so the minimum passed in decides
    // how far a load gets.
    const Bytes broken = ReplayBuilder().Frames(1000).Player(0, "Bob").Actions(BrokenActions()).Build();
    const Bytes good = ReplayBuilder().Frames(1000).Player(0, "Bob").Actions(SomeActions()).Build();
    BWrepFile replay;

    // Too short is a result and not an error: the reason stays empty, and the header with its
    // names can be used.
    EXPECT_EQ(replay.LoadForCheck(broken.data(), broken.size(), 1001), LoadStatus::kTooShort);
    EXPECT_EQ(replay.LoadError(), "");
    EXPECT_EQ(replay.header.frameCount, 1000u);
    EXPECT_EQ(replay.header.slots[0].name, "Bob");
    EXPECT_EQ(replay.actions.count, 0u);

    // Intact actions are left out just the same, so a caller must not expect records after
    // kTooShort.
    EXPECT_EQ(replay.LoadForCheck(good.data(), good.size(), 1001), LoadStatus::kTooShort);
    EXPECT_EQ(replay.actions.count, 0u);
    EXPECT_TRUE(replay.actions.data.empty());

    // With a minimum of 1000 the game is long enough, the actions are decoded, and the damage
    // comes to light.
    EXPECT_EQ(replay.LoadForCheck(broken.data(), broken.size(), 1000), LoadStatus::kUnreadable);
    EXPECT_EQ(replay.LoadError(), "damaged action data");
    EXPECT_EQ(replay.LoadForCheck(good.data(), good.size(), 1000), LoadStatus::kLoaded);
    EXPECT_EQ(replay.actions.count, 4u);
    // A minimum of 0 switches the length test off, as no frame count is below it.
    EXPECT_EQ(replay.LoadForCheck(good.data(), good.size(), 0), LoadStatus::kLoaded);
}

struct ErrorCase {
    const char* why;
    Bytes file;
    const char* error;  // "" when it loads
};

TEST(LoadForCheckTest, LoadErrorSaysWhyTheLastLoadFailed)
{
    const Bytes good = ReplayBuilder().Frames(5000).Player(0, "Bob").Actions(SomeActions()).Build();
    // A header chunk longer than the header.
    Bytes badHeader = EncodeSection(Bytes{'r', 'e', 'R', 'S'});
    Append(badHeader, SectionOfChunks({Bytes(kHeaderSize + 1, 0)}));
    const ErrorCase cases[] = {
        {"loads", good, ""},
        {"empty", Bytes(), "not a replay this reader can load"},
        {"other magic", ReplayBuilder().Magic(0x12345678).Build(), "not a replay this reader can load"},
        {"header chunk too long", badHeader, "damaged header"},
        {"action data with a frame gap", ReplayBuilder().Actions(BrokenActions()).Build(), "damaged action data"},
    };
    // One object takes all the cases, so the reason must belong to the latest call and not to the
    // case before.
    BWrepFile replay;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        const bool loads = *c.error == '\0';
        EXPECT_EQ(replay.Load(c.file.data(), c.file.size()), loads);
        EXPECT_EQ(replay.LoadError(), c.error);
        EXPECT_EQ(replay.LoadForCheck(c.file.data(), c.file.size(), 0),
            loads ? LoadStatus::kLoaded : LoadStatus::kUnreadable);
        EXPECT_EQ(replay.LoadError(), c.error);
    }
    // A null pointer with size 0 counts as an empty file and gets the same reason.
    EXPECT_FALSE(replay.Load(nullptr, 0));
    EXPECT_EQ(replay.LoadError(), "not a replay this reader can load");
}

// A file larger than any replay is refused before a byte is read, and the
// reason names the limit; one just below it is read as far as its sections go.
TEST(LoadForCheckTest, FilesPastTheSizeLimitAreRefusedByName)
{
    TempTree tree;
    const Bytes game = ReplayBuilder().Frames(5000).Player(0, "Bob").Actions(SomeActions()).Build();
    tree.File("large.rep", game).File("huge.rep", game);
    // Growing a file this way fills it with zeros, so the game at its start stays whole. A size of
    // exactly kMaxReplayFileSize is still accepted; one byte more is not.
    std::filesystem::resize_file(tree.Path("large.rep"), kMaxReplayFileSize);
    std::filesystem::resize_file(tree.Path("huge.rep"), kMaxReplayFileSize + 1);
    BWrepFile replay;
    EXPECT_EQ(replay.LoadForCheck(tree.Path("large.rep"), 0), LoadStatus::kLoaded) << replay.LoadError();
    EXPECT_EQ(replay.header.slots[0].name, "Bob");
    EXPECT_FALSE(replay.Load(tree.Path("huge.rep")));
    EXPECT_EQ(replay.LoadError(), "too large to be a replay (over 256 MB)");
}

// Tested by what the path names before any open, and again through the open
// file: a FIFO with no writer, a folder and a missing file fail at once, each
// with its reason.
TEST(LoadForCheckTest, OnlyRegularFilesAreRead)
{
    TempTree tree;
    tree.File("game.rep", ReplayBuilder().Frames(5000).Player(0, "Bob").Actions(SomeActions()).Build());
    tree.Folder("folder.rep");
    tree.Pipe("fifo.rep");
    // The system's own reason is kept.
    const std::string missing = FileReadResult{FileStatus::kCannotOpen, ENOENT}.Describe();
#ifdef _WIN32
    // The C library's text for ENOENT is not the system's own there.
    EXPECT_EQ(missing.rfind("cannot be opened: ", 0), 0u);
    // Some text must follow the prefix, whatever its wording.
    EXPECT_GT(missing.size(), std::string("cannot be opened: ").size());
#else
    EXPECT_EQ(missing, std::string("cannot be opened: ") + std::strerror(ENOENT));
#endif

    // The error pointers refer to literals or into the string missing, which therefore has to
    // outlive the cases. An empty path is reported like a missing file.
    struct PathCase {
        std::string path;
        const char* error;
    } const cases[] = {
        {tree.Path("game.rep"), ""},
        {tree.Path("missing.rep"), missing.c_str()},
        {tree.Path("folder.rep"), "not a regular file"},
#ifndef _WIN32
        {tree.Path("fifo.rep"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
#endif
        {"", missing.c_str()},
    };
    BWrepFile replay;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        const bool loads = *c.error == '\0';
        EXPECT_EQ(replay.Load(c.path), loads);
        EXPECT_EQ(replay.LoadError(), c.error);
        EXPECT_EQ(replay.LoadForCheck(c.path, 0), loads ? LoadStatus::kLoaded : LoadStatus::kUnreadable);
        EXPECT_EQ(replay.LoadError(), c.error);
        EXPECT_EQ(replay.Load(c.path.c_str()), loads);
    }
}

#ifdef __linux__
// What a path names is looked at before it is opened: a link named like a
// replay to something that is not a regular file is never opened, since
// opening some devices does something. inotify sees every open of the FIFO.
TEST(LoadForCheckTest, WhatIsNotARegularFileIsNeverOpened)
{
    TempTree tree;
    tree.Pipe("fifo");
    tree.Link("x.rep", tree.Path("fifo"));
    // Non-blocking, so that reading an empty queue returns at once where it would otherwise wait
    // for an event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is on the FIFO itself, so an open through the link is reported too. It has to be
    // in place before the loads, since inotify does not report earlier opens.
    ASSERT_GE(inotify_add_watch(watch, tree.Path("fifo").c_str(), IN_OPEN), 0);

    BWrepFile replay;
    EXPECT_FALSE(replay.Load(tree.Path("x.rep")));
    EXPECT_EQ(replay.LoadError(), "not a regular file");
    EXPECT_EQ(replay.LoadForCheck(tree.Path("x.rep"), 0), LoadStatus::kUnreadable);
    alignas(inotify_event) char events[4096];
    // -1 means that no event is queued; a single open would make read return the size of its
    // event.
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "the FIFO was opened";
    close(watch);
}
#endif

// A path longer than the system takes whole is reached folder by folder.
TEST(LoadForCheckTest, PathLongerThanPathMaxIsOpenedFolderByFolder)
{
#ifdef _WIN32
    // Only the "\\?\" form makes folders that deep.
    TempTree tree;
    // A name of 200 characters is within the limit for one folder, so it is the whole path that
    // gets too long, not a part of it.
    const std::string folder(200, 'd');
    std::string relative;
    while (tree.Path(relative).size() < MAX_PATH + 100)
        relative += folder + "\\";
    // The "\\?\" prefix takes full paths only, so the tree has to start with a drive letter.
    ASSERT_EQ(tree.Path().substr(1, 2), ":\\");
    std::vector<std::wstring> made;
    std::wstring path = L"\\\\?\\" + WideFromUtf8(tree.Path());
    // A step covers one folder name and its separator, 201 characters, so the loop runs once for
    // each folder in relative.
    for (size_t i = 0; i < relative.size(); i += folder.size() + 1) {
        path += L"\\" + WideFromUtf8(folder);
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        made.push_back(path);
    }
    const std::wstring filePath = path + L"\\deep.rep";
    const Bytes file = ReplayBuilder().Frames(7777).Player(0, "Deep").Actions(SomeActions()).Build();
    HANDLE out = CreateFileW(filePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr));
    CloseHandle(out);

    const std::string deep = tree.Path(relative + "deep.rep");
    ASSERT_GT(deep.size(), size_t{MAX_PATH});
    std::string slashed = deep;
    // Windows does not turn forward slashes into backslashes behind "\\?\", so a path given with
    // them is tried as well.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    BWrepFile replay;
    EXPECT_TRUE(replay.Load(deep)) << replay.LoadError();
    EXPECT_EQ(replay.header.frameCount, 7777u);
    for (const std::string& given : {deep, slashed}) {
        EXPECT_EQ(replay.LoadForCheck(given, 100), LoadStatus::kLoaded) << given;
        EXPECT_EQ(replay.header.slots[0].name, "Deep");
    }
    EXPECT_EQ(replay.LoadForCheck(deep + "x", 100), LoadStatus::kUnreadable);
    // Relative to the current folder, as a user may give it.
    wchar_t previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    // The current folder belongs to the whole process. It is set back before the cleanup, both for
    // later tests and because Windows does not remove a folder that is some process's current one.
    ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(tree.Path()).c_str()));
    ASSERT_GT(relative.size(), size_t{MAX_PATH});
    EXPECT_EQ(replay.LoadForCheck(relative + "deep.rep", 100), LoadStatus::kLoaded) << replay.LoadError();
    SetCurrentDirectoryW(previous);

    // The tree cannot remove what only the long form reaches.
    DeleteFileW(filePath.c_str());
    // Deepest first, since RemoveDirectoryW removes empty folders only.
    for (auto folderMade = made.rbegin(); folderMade != made.rend(); ++folderMade)
        RemoveDirectoryW(folderMade->c_str());
#else
    TempTree tree;
    const std::string folder(200, 'd');
    std::string relative;
    // Each round adds 201 characters; with a PATH_MAX of 4096 that makes about 21 nested folders.
    while (tree.Path(relative).size() < PATH_MAX + 100)
        relative += folder + "/";
    // Made one step at a time: the whole path is too long for mkdir.
    const int start = open(".", O_RDONLY | O_DIRECTORY);
    // The open descriptor is the way back: fchdir returns to the starting folder however deep the
    // test has gone.
    ASSERT_GE(start, 0);
    ASSERT_EQ(chdir(tree.Path().c_str()), 0);
    for (size_t i = 0; i < relative.size(); i += folder.size() + 1) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    const Bytes file = ReplayBuilder().Frames(7777).Player(0, "Deep").Actions(SomeActions()).Build();
    std::FILE* out = std::fopen("deep.rep", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
    // Back to the start before loading, so that the file has to be reached by its long path and
    // not from the folder it lies in.
    ASSERT_EQ(fchdir(start), 0);

    const std::string deep = tree.Path(relative + "deep.rep");
    ASSERT_GT(deep.size(), size_t{PATH_MAX});
    BWrepFile replay;
    EXPECT_TRUE(replay.Load(deep)) << replay.LoadError();
    EXPECT_EQ(replay.header.frameCount, 7777u);
    EXPECT_EQ(replay.LoadForCheck(deep, 100), LoadStatus::kLoaded);
    EXPECT_EQ(replay.header.slots[0].name, "Deep");
    EXPECT_EQ(replay.actions.count, 4u);
    // A missing file at this depth must give the same reason as one with a short path, not a
    // complaint about the length.
    EXPECT_EQ(replay.LoadForCheck(deep + "x", 100), LoadStatus::kUnreadable);
    EXPECT_EQ(replay.LoadError(), (FileReadResult{FileStatus::kCannotOpen, ENOENT}.Describe()));
    // A name longer than a folder entry can hold: reaching it is not possible.
    EXPECT_FALSE(replay.Load(tree.Path(relative + std::string(300, 'n') + ".rep")));
    EXPECT_EQ(replay.LoadError(), "path too long");

    // The tree removes itself with paths it can no longer reach: taken down here.
    ASSERT_EQ(chdir(tree.Path().c_str()), 0);
    // Walks down again to the deepest folder, one name at a time, as the tree was made.
    for (size_t i = 0; i < relative.size(); i += folder.size() + 1)
        ASSERT_EQ(chdir(folder.c_str()), 0);
    unlink("deep.rep");
    // From the bottom up: after stepping out, the folder just left is empty and can be removed by
    // its short name.
    for (size_t i = 0; i < relative.size(); i += folder.size() + 1) {
        ASSERT_EQ(chdir(".."), 0);
        rmdir(folder.c_str());
    }
    ASSERT_EQ(fchdir(start), 0);
    close(start);
#endif
}

// One object reads replay after replay as fresh objects do, whatever the
// previous one left behind.
TEST(LoadForCheckTest, OneObjectReadsReplaysInTurnAsFreshOnesDo)
{
    ActionBlockBuilder many;
    // 5000 selections, 20 to a frame, in frames 0 to 249. That is far more than the other replays
    // hold, so records left over from this one would show in the next.
    for (uint32_t i = 0; i < 5000; ++i)
        many.At(i / 20).Select(static_cast<uint8_t>(i % 4), {static_cast<uint16_t>(i), 3});
    // With the minimum of 1000 used below, the order mixes outcomes: long action lists come before
    // short or empty ones, the second replay is too short with its 10 frames, and the fourth is
    // long enough but cannot be decoded.
    const Bytes files[] = {
        Game(ReplayFormat::k118).Actions(many.Bytes()).Build(),
        ReplayBuilder().Frames(10).Player(3, "Short").Build(),
        Game(ReplayFormat::kLegacy).Chunks(DclChunks()).Build(),
        ReplayBuilder().Frames(40000).Actions(BrokenActions()).Build(),
        Game(ReplayFormat::k121).Build(),
        Game(ReplayFormat::kLegacy).Actions(many.Bytes()).Build(),
        Game(ReplayFormat::kLegacy).Actions(Bytes()).Build(),
    };
    BWrepFile reused;
    // In the second round the first replay follows the last, and every replay meets an object that
    // has already read all of them.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(files); ++i) {
            SCOPED_TRACE(i);
            BWrepFile fresh;
            // A fresh object supplies the expected result, so failed and too short loads are
            // compared as well, down to what they leave in the header and the actions.
            const LoadStatus expected = fresh.LoadForCheck(files[i].data(), files[i].size(), 1000);
            EXPECT_EQ(reused.LoadForCheck(files[i].data(), files[i].size(), 1000), expected);
            EXPECT_EQ(reused.LoadError(), fresh.LoadError());
            ExpectSameReading(reused, fresh);

            BWrepFile freshWhole;
            // The full load runs on the object the check has just used. The map is compared here,
            // including its chunk count, because after a check there is none to look at.
            EXPECT_EQ(reused.Load(files[i].data(), files[i].size()), freshWhole.Load(files[i].data(), files[i].size()));
            ExpectSameReading(reused, freshWhole);
            EXPECT_EQ(reused.map.data, freshWhole.map.data);
            EXPECT_EQ(reused.map.chunkCount, freshWhole.map.chunkCount);
        }
    }
}

}  // namespace
