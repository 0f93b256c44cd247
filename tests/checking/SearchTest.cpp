#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckResults.h"
#include "RecordingProgress.h"
#include "RecordingRows.h"
#include "TempTree.h"

namespace {

class SearchTest : public ::testing::Test {
protected:
    // replayFiles relative to the tree's root.
    std::vector<std::string> Found() const
    {
        std::vector<std::string> relative;
        std::string root = tree.Path() + "/";
        for (const std::string& path : results.replayFiles)
            relative.push_back(path.rfind(root, 0) == 0 ? path.substr(root.size()) : path);
        return relative;
    }

    TempTree tree;
    OKIni config;
    RecordingProgress progress;
    RecordingRows rows;
    CheckResults results{config, progress, rows};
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
        .File("b/\xE9t\xE9.rep")
        .File("a.rep");
    results.CollectReplays(tree.Path());
    EXPECT_EQ(Found(),
        (std::vector<std::string>{"a.rep", "b/.hidden.rep", "b/Z.rep", "b/a/deep/game.rep", "b/old.rep/inner.rep",
            "b/prep", "b/rep", "b/x.rep", "b/\xE9t\xE9.rep"}));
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

TEST_F(SearchTest, MissingFoldersAndFilesAddNothing)
{
    tree.File("game.rep");
    results.CollectReplays(tree.Path("missing"));
    results.CollectReplays(tree.Path("game.rep"));
    results.CollectReplays("");
    EXPECT_TRUE(results.replayFiles.empty());
}

TEST_F(SearchTest, LinksAreFollowedButNeverBackIntoTheWalk)
{
    tree.File("games/a.rep")
        .File("elsewhere/b.rep")
        .Link("games/loop", "..")
        .Link("games/self", ".")
        .Link("games/other", "../elsewhere")
        .Link("games/c.rep", "../elsewhere/b.rep")
        .Link("games/dangling.rep", "nowhere");
    results.CollectReplays(tree.Path("games"));
    // loop leads to the tree's root, which is not on the walk: it is searched,
    // and games/ below it is not entered again.
    EXPECT_EQ(Found(),
        (std::vector<std::string>{
            "games/a.rep", "games/c.rep", "games/dangling.rep", "games/loop/elsewhere/b.rep", "games/other/b.rep"}));
}

TEST_F(SearchTest, NoFolderChangesNothing)
{
    results.replayFiles.push_back("kept.rep");
    results.SearchAndCheck({});
    EXPECT_EQ(results.replayFiles.size(), 1u);
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_EQ(rows.deletes, 0);
}

TEST_F(SearchTest, RunWithoutReplaysShowsAndHidesTheProgress)
{
    tree.Folder("empty");
    results.SearchAndCheck({tree.Path("empty")});
    EXPECT_EQ(progress.calls,
        (std::vector<std::string>{"Show", "Status Searching selected directorys for replays ...", "Pos 0",
            "Status Checking replays ...", "Range 0", "Hide"}));
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(rows.repaints, 1);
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
    results.FillList();
    results.SearchAndCheck({tree.Path("f")});
    EXPECT_TRUE(results.players.empty());
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(results.replayFiles.size(), 1u);
}
