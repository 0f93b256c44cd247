#include "ReplaySearch.h"

#include <deque>
#include <set>

#include "FolderListing.h"

namespace {

// Folders held open at once, counted from the deepest: far below the usual
// limit of 1024 descriptors, whatever the depth of the tree.
constexpr size_t kMostOpenFolders = 32;

bool EndsInRep(const std::string& name)
{
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "rep") == 0;
}

// One folder on the way down: its entries, and which one is next.
struct Level {
    std::string path;
    std::string name;  // in its parent
    OpenFolder folder;
    FolderId id;
    std::vector<FolderEntry> entries;
    size_t next = 0;
};

class Walk {
public:
    Walk(std::vector<std::string>& found, const std::function<bool()>& stopWalk, std::vector<SkippedFolder>* skips)
        : files(found), stop(stopWalk), skipped(skips)
    {
    }

    void Run(const std::string& top)
    {
        if (stop && stop())
            return;
        Level& first = levels.emplace_back();
        first.path = top;
        if (!first.folder.Open(top)) {
            Skip(top, first.folder.Failure());
            return;
        }
        if (!Enter(first))
            return;
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.entries.size()) {
                levels.pop_back();
                continue;
            }
            const FolderEntry& entry = level.entries[level.next++];
            std::string entryPath = Prefix(level.path) + entry.name;
            if (!entry.isFolder) {
                if (EndsInRep(entry.name))
                    files.push_back(std::move(entryPath));
                continue;
            }
            if (stop && stop())
                return;
            if (!Reopen(levels.size() - 1)) {
                // The folder was there a moment ago: its subfolders are lost with it.
                Skip(entryPath, abandonReason);
                continue;
            }
            Level& child = levels.emplace_back();
            child.path = std::move(entryPath);
            child.name = entry.name;
            if (!child.folder.OpenChild(levels[levels.size() - 2].folder, child.name, child.path)) {
                Skip(child.path, child.folder.Failure());
                levels.pop_back();
                continue;
            }
            if (!Enter(child))
                levels.pop_back();
            CloseFarFolders();
        }
    }

private:
    static std::string Prefix(const std::string& path) { return EndsInSeparator(path) ? path : path + kPathSeparator; }

    void Skip(const std::string& path, const std::string& reason)
    {
        if (skipped != nullptr)
            skipped->push_back({path, reason});
    }

    // Lists an open folder met for the first time; false when there is
    // nothing to walk in it.
    bool Enter(Level& level)
    {
        level.id = level.folder.Id();
        // Each folder once, by identity: links between siblings, or links
        // back up, would otherwise list the same files again and again.
        if (!entered.insert(level.id).second)
            return false;
        if (!level.folder.List(level.entries)) {
            Skip(level.path, level.folder.Failure());
            return false;
        }
        return true;
    }

    // Only the top folder and the deepest ones stay open; the others are
    // opened again from the nearest open one above when the walk comes back
    // to them.
    void CloseFarFolders()
    {
        if (levels.size() > kMostOpenFolders + 1)
            levels[levels.size() - 1 - kMostOpenFolders].folder.Close();
    }

    // Opens the folder of levels[index] again if it was closed, from the
    // nearest open folder above it, and makes sure it is still the same one.
    bool Reopen(size_t index)
    {
        if (levels[index].folder.IsOpen())
            return true;
        // The top folder is never closed: there is always one above.
        size_t open = index;
        while (!levels[open].folder.IsOpen())
            --open;
        for (size_t i = open + 1; i <= index; ++i) {
            Level& level = levels[i];
            if (!level.folder.OpenChild(levels[i - 1].folder, level.name, level.path))
                return Abandon(open + 1, index, level.folder.Failure());
            const FolderId id = level.folder.Id();
            if (id.volume != level.id.volume || id.file != level.id.file)
                return Abandon(open + 1, index, "replaced while searched");
        }
        return true;
    }

    // Closes what Reopen opened, and copies the reason to the folder asked for.
    bool Abandon(size_t from, size_t index, const std::string& reason)
    {
        for (size_t i = from; i <= index; ++i)
            levels[i].folder.Close();
        abandonReason = reason;
        return false;
    }

    std::vector<std::string>& files;
    const std::function<bool()>& stop;
    std::vector<SkippedFolder>* skipped;
    std::deque<Level> levels;
    std::set<FolderId> entered;
    std::string abandonReason;
};

}  // namespace

void CollectReplayFiles(const std::string& folder, std::vector<std::string>& files, const std::function<bool()>& stop,
    std::vector<SkippedFolder>* skipped)
{
    Walk(files, stop, skipped).Run(folder);
}
