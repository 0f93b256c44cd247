#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "RecordingProgress.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// Windows names are UTF-16: no name there is made of Latin-1 bytes.
#ifdef _WIN32
constexpr const char* kLatinName = "b/\xC3\xA9t\xC3\xA9.rep";
#else
constexpr const char* kLatinName = "b/\xE9t\xE9.rep";
#endif

#ifdef _WIN32
#define SKIP_WITHOUT_LINKS() GTEST_SKIP() << "symbolic links need a privilege on Windows"
#else
#define SKIP_WITHOUT_LINKS() (void)0
#endif

class SearchTest : public ::testing::Test {
protected:
    // replayFiles relative to the tree's root.
    std::vector<std::string> Found() const
    {
        std::vector<std::string> relative;
        const std::string root = tree.Path() + kSeparator;
        for (const std::string& path : results.replayFiles) {
            std::string shown = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
            std::replace(shown.begin(), shown.end(), kSeparator, '/');
            relative.push_back(shown);
        }
        return relative;
    }

    TempTree tree;
    RecordingProgress progress;
    CheckResults results{progress};
};

}  // namespace

TEST_F(SearchTest, CollectsNamesEndingInRepDepthFirstInByteOrder)
{
    tree.File("b/x.rep")
        .File("b/prep")
        .File("b/GAME.REP")
        .File("b/game.rep.bak")
        .File("b/.hidden.rep")
        .File("b/rep")
        .File("b/ep")
        .File("b/old.rep/inner.rep")
        .File("b/Z.rep")
        .File("b/a/deep/game.rep")
        .File(kLatinName)
        .File("a.rep");
    results.CollectReplays(tree.Path());
    EXPECT_EQ(Found(),
        (std::vector<std::string>{"a.rep", "b/.hidden.rep", "b/Z.rep", "b/a/deep/game.rep", "b/old.rep/inner.rep",
            "b/prep", "b/rep", "b/x.rep", kLatinName}));
}

TEST_F(SearchTest, PathsKeepTheFolderAsGivenWithOneSeparator)
{
    tree.File("f/game.rep");
    results.CollectReplays(tree.Path("f/"));
    results.CollectReplays(tree.Path("f"));
    results.CollectReplays(tree.Path("f/../f"));
    EXPECT_EQ(results.replayFiles,
        (std::vector<std::string>{tree.Path("f/game.rep"), tree.Path("f/game.rep"), tree.Path("f/../f/game.rep")}));
}

// Paths are UTF-8 on every system; on Windows they reach the file system wide.
TEST_F(SearchTest, KoreanNamedFoldersAndFilesAreFoundAndRead)
{
    const std::string korean = "\xED\x95\x9C\xEA\xB8\x80";  // U+D55C U+AE00
    tree.File(korean + "/" + korean + "/" + korean + ".rep",
        ReplayBuilder()
            .Frames(21420)
            .Player(0, "Deep")
            .Actions(ActionBlockBuilder().Build(0, kOrderBuild, 1, 1, 111).Bytes())
            .Build());
    results.CollectReplays(tree.Path());
    ASSERT_EQ(Found(), std::vector<std::string>{korean + "/" + korean + "/" + korean + ".rep"});
    EXPECT_NE(results.CheckReplay(results.replayFiles[0]), ReplayCheck::kUnreadable);
}

TEST_F(SearchTest, MissingFoldersAndFilesAddNothing)
{
    tree.File("game.rep");
    results.CollectReplays(tree.Path("missing"));
    results.CollectReplays(tree.Path("game.rep"));
    results.CollectReplays("");
    EXPECT_TRUE(results.replayFiles.empty());
}

TEST_F(SearchTest, LinksAreFollowedIntoFoldersNotEnteredYet)
{
    SKIP_WITHOUT_LINKS();
    tree.File("games/a.rep")
        .File("elsewhere/b.rep")
        .Link("games/loop", "..")
        .Link("games/self", ".")
        .Link("games/other", "../elsewhere")
        .Link("games/c.rep", "../elsewhere/b.rep")
        .Link("games/dangling.rep", "nowhere");
    results.CollectReplays(tree.Path("games"));
    // loop leads to the tree's root, not entered yet: it is searched, and
    // games/ below it is not entered again; elsewhere/ is entered through the
    // root first, so other/ adds nothing. Links to files are files.
    EXPECT_EQ(Found(),
        (std::vector<std::string>{"games/a.rep", "games/c.rep", "games/dangling.rep", "games/loop/elsewhere/b.rep"}));
}

TEST_F(SearchTest, AFolderReachedByTwoLinksIsSearchedOnce)
{
    SKIP_WITHOUT_LINKS();
    tree.File("shared/x.rep").Link("a/to", "../shared").Link("b/to", "../shared").Link("b/again", "../shared");
    results.CollectReplays(tree.Path());
    EXPECT_EQ(Found(), (std::vector<std::string>{"a/to/x.rep"}));

    // A chain of folders each linking twice to the next would list the file
    // 2^12 times if every path were followed.
    TempTree chain;
    constexpr int kLength = 12;
    chain.File("d" + std::to_string(kLength) + "/x.rep");
    for (int i = 0; i < kLength; ++i) {
        const std::string next = "../d" + std::to_string(i + 1);
        chain.Link("d" + std::to_string(i) + "/one", next).Link("d" + std::to_string(i) + "/two", next);
    }
    results.replayFiles.clear();
    results.CollectReplays(chain.Path("d0"));
    std::string expected = chain.Path("d0");
    for (int i = 0; i < kLength; ++i)
        expected += "/one";
    EXPECT_EQ(results.replayFiles, (std::vector<std::string>{expected + "/x.rep"}));

    // Each folder given is walked on its own.
    results.replayFiles.clear();
    results.CollectReplays(tree.Path("a"));
    results.CollectReplays(tree.Path("b"));
    EXPECT_EQ(Found(), (std::vector<std::string>{"a/to/x.rep", "b/again/x.rep"}));
}

TEST_F(SearchTest, NoFolderChangesNothing)
{
    results.replayFiles.push_back("kept.rep");
    results.SearchAndCheck({});
    EXPECT_EQ(results.replayFiles.size(), 1u);
    EXPECT_TRUE(progress.calls.empty());
}

TEST_F(SearchTest, RunWithoutReplaysShowsAndHidesTheProgress)
{
    tree.Folder("empty");
    results.SearchAndCheck({tree.Path("empty")});
    EXPECT_EQ(progress.calls,
        (std::vector<std::string>{"Show", "Status Searching selected directorys for replays ...", "Pos 0",
            "Status Checking replays ...", "Range 0", "Hide"}));
    EXPECT_TRUE(results.Rows().empty());
}

TEST_F(SearchTest, FolderHandedTwiceIsCheckedTwice)
{
    tree.File("f/a.rep", "not a replay").File("f/b.rep", "");
    results.SearchAndCheck({tree.Path("f/"), tree.Path("f/")});
    const std::string a = tree.Path("f/a.rep"), b = tree.Path("f/b.rep");
    EXPECT_EQ(progress.calls,
        (std::vector<std::string>{"Show", "Status Searching selected directorys for replays ...", "Pos 0",
            "Status Checking replays ...", "Range 4", "Status Checking " + a, "Pos 0", "Status Checking " + b, "Pos 1",
            "Status Checking " + a, "Pos 2", "Status Checking " + b, "Pos 3", "Hide"}));
    EXPECT_EQ(results.runCounts.unreadable, 4);
    EXPECT_EQ(results.runCounts.checked, 0);
}

TEST_F(SearchTest, ANewRunClearsThePreviousOne)
{
    tree.File("f/a.rep");
    PlayerStats old;
    old.name = "Old";
    old.gameCount = 1;
    results.AddPlayer(old);
    results.SearchAndCheck({tree.Path("f")});
    EXPECT_TRUE(results.players.empty());
    EXPECT_TRUE(results.Rows().empty());
    EXPECT_EQ(results.replayFiles.size(), 1u);
}

// Folders nested deeper than the longest path the system opens: the walk goes
// down folder by folder, and a replay found there is listed and counted, never
// lost.
TEST_F(SearchTest, ReplaysBelowTheLongestPathAreFoundAndCounted)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX path limits";
#else
    const Bytes game = ReplayBuilder()
                           .Frames(21420)
                           .Player(0, "Deep")
                           .Actions(ActionBlockBuilder().Build(0, kOrderBuild, 1, 1, 111).Bytes())
                           .Build();
    tree.File("near.rep", game);
    const std::string name(200, 'd');
    // Removed folder by folder, since no path reaches the bottom, even when
    // the test stops early.
    struct DeepFolders {
        const std::string& name;
        std::vector<int> folders;
        ~DeepFolders()
        {
            if (!folders.empty())
                unlinkat(folders.back(), "deep.rep", 0);
            for (size_t i = folders.size(); i-- > 1;) {
                close(folders[i]);
                unlinkat(folders[i - 1], name.c_str(), AT_REMOVEDIR);
            }
            if (!folders.empty())
                close(folders[0]);
        }
    } deep{name, {open(tree.Path().c_str(), O_RDONLY | O_DIRECTORY)}};
    std::vector<int>& folders = deep.folders;
    ASSERT_GE(folders.back(), 0);
    const size_t depth = PATH_MAX / name.size() + 2;
    for (size_t i = 0; i < depth; ++i) {
        ASSERT_EQ(mkdirat(folders.back(), name.c_str(), 0700), 0);
        folders.push_back(openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(folders.back(), 0);
    }
    const int file = openat(folders.back(), "deep.rep", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, game.data(), game.size()), static_cast<ssize_t>(game.size()));
    close(file);

    results.SearchAndCheck({tree.Path()});
    ASSERT_EQ(results.replayFiles.size(), 2u);
    const std::string& deepPath = results.replayFiles[0];
    EXPECT_GT(deepPath.size(), static_cast<size_t>(PATH_MAX));
    EXPECT_EQ(deepPath.substr(deepPath.size() - 9), "/deep.rep");
    EXPECT_EQ(results.replayFiles[1], tree.Path("near.rep"));
    EXPECT_EQ(results.runCounts.checked + results.runCounts.unreadable, 2);
    if (results.runCounts.checked == 2) {
        EXPECT_EQ(results.FindPlayer("Deep")->gameCount, 2);
    } else {
        ASSERT_EQ(results.skippedReplays.size(), 1u);
        EXPECT_EQ(results.skippedReplays[0].path, deepPath);
        EXPECT_EQ(results.skippedReplays[0].reason, "path too long");
        EXPECT_EQ(results.FindPlayer("Deep")->gameCount, 1);
    }
#endif
}

#ifndef _WIN32
namespace {

// What a search as an unprivileged user gives: "F path" for every replay
// found, "S check path: reason" for every skip, paths relative to root, in
// order. Root passes every permission test, so as root the search runs in a
// child process as user nobody; otherwise in this process.
std::vector<std::string> SearchWithoutPrivileges(const std::string& root, std::string& unavailable)
{
    const auto search = [&root] {
        RecordingProgress progress;
        CheckResults results(progress);
        results.jobs = 1;
        results.SearchAndCheck({root});
        std::string lines;
        for (const std::string& path : results.replayFiles)
            lines += "F " + path.substr(root.size() + 1) + "\n";
        for (const SkippedReplay& skipped : results.skippedReplays) {
            lines += "S " + std::to_string(static_cast<int>(skipped.check)) + " " +
                skipped.path.substr(root.size() + 1) + ": " + skipped.reason + "\n";
        }
        return lines;
    };
    std::string lines;
    if (geteuid() != 0) {
        lines = search();
    } else {
        int channel[2];
        if (pipe(channel) != 0) {
            unavailable = "no pipe";
            return {};
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(3);
            const std::string found = search();
            const bool written = write(channel[1], found.data(), found.size()) == static_cast<ssize_t>(found.size());
            _exit(written ? 0 : 4);
        }
        close(channel[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
            lines.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            unavailable = "cannot become user nobody";
            return {};
        }
    }
    std::vector<std::string> result;
    for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(lines.substr(start, end - start));
    return result;
}

}  // namespace

// A folder that can be listed but not entered (mode 444) still gives its
// replays, which are then unreadable; what lies in its subfolders, and in a
// folder that cannot even be read, is listed as skipped with the reason.
TEST_F(SearchTest, FoldersWithoutPermissionsAreSearchedAsFarAsTheyAllowAndSaySo)
{
    tree.File("listable/a.rep", "x").File("listable/sub/b.rep", "x").File("closed/c.rep", "x");
    tree.File("open/d.rep", "x");
    ASSERT_EQ(chmod(tree.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.Path("open").c_str(), 0755), 0);
    ASSERT_EQ(chmod(tree.Path("open/d.rep").c_str(), 0644), 0);
    ASSERT_EQ(chmod(tree.Path("listable").c_str(), 0444), 0);
    ASSERT_EQ(chmod(tree.Path("closed").c_str(), 0), 0);
    std::string unavailable;
    const std::vector<std::string> lines = SearchWithoutPrivileges(tree.Path(), unavailable);
    chmod(tree.Path("listable").c_str(), 0755);
    chmod(tree.Path("closed").c_str(), 0755);
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;

    const std::string denied = std::strerror(EACCES);
    const std::string notSearched = std::to_string(static_cast<int>(ReplayCheck::kFolderNotSearched));
    const std::string unreadable = std::to_string(static_cast<int>(ReplayCheck::kUnreadable));
    const std::vector<std::string> expected = {
        "F listable/a.rep",
        "F open/d.rep",
        "S " + notSearched + " closed: cannot be entered: " + denied,
        "S " + notSearched + " listable/sub: cannot be entered: " + denied,
        "S " + unreadable + " listable/a.rep: cannot be opened: " + denied,
        "S " + unreadable + " open/d.rep: not a replay this reader can load",
    };
    EXPECT_EQ(lines, expected);
}

// However deep the tree, the walk holds only a few folders open: 1100 nested
// folders under a limit of 1024 open files lose nothing.
TEST_F(SearchTest, DeepTreesLoseNothingUnderADescriptorLimit)
{
    // Made and removed by whole paths, which stay below the system's limit.
    struct DeepFolders {
        std::vector<std::string> paths;
        ~DeepFolders()
        {
            if (!paths.empty())
                unlink((paths.back() + "/deep.rep").c_str());
            for (size_t i = paths.size(); i-- > 0;)
                rmdir(paths[i].c_str());
        }
    } deep;
    std::string relative;
    for (int i = 0; i < 1100; ++i) {
        relative += "d/";
        deep.paths.push_back(tree.Path(relative.substr(0, relative.size() - 1)));
        ASSERT_EQ(mkdir(deep.paths.back().c_str(), 0700), 0) << std::strerror(errno);
    }
    tree.File(relative + "deep.rep", "x");
    // Met after the deep branch: their folders are opened again on the way back.
    tree.File("d/d/e/middle.rep", "x").File("e/last.rep", "x");
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit lowered = limit;
    lowered.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    results.CollectReplays(tree.Path());
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::vector<std::string> expected = {relative + "deep.rep", "d/d/e/middle.rep", "e/last.rep"};
    EXPECT_EQ(Found(), expected);
    EXPECT_TRUE(results.skippedReplays.empty());
}
#endif
