#include "ReplaySearch.h"

#include <memory>
#include <set>

#include "FolderListing.h"

namespace {

bool EndsInRep(const std::string& name)
{
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "rep") == 0;
}

class Walk {
public:
    Walk(std::vector<std::string>& found, const std::function<bool()>& stopWalk) : files(found), stop(stopWalk) { }

    // Lists folder, whose path is path, and goes down into its subfolders.
    void Collect(const OpenFolder& folder, const std::string& path)
    {
        if (stop && stop())
            return;
        // Each folder once, by identity: links between siblings, or links
        // back up, would otherwise list the same files again and again.
        if (!entered.insert(folder.Id()).second)
            return;
        std::vector<FolderEntry> entries;
        folder.List(entries);
        std::string prefix = path;
        if (!EndsInSeparator(prefix))
            prefix += kPathSeparator;
        for (const FolderEntry& entry : entries) {
            std::string entryPath = prefix + entry.name;
            if (entry.isFolder) {
                OpenFolder child;
                if (child.OpenChild(folder, entry.name, entryPath))
                    Collect(child, entryPath);
            } else if (EndsInRep(entry.name)) {
                files.push_back(std::move(entryPath));
            }
        }
    }

private:
    std::vector<std::string>& files;
    const std::function<bool()>& stop;
    std::set<FolderId> entered;
};

}  // namespace

void CollectReplayFiles(const std::string& folder, std::vector<std::string>& files, const std::function<bool()>& stop)
{
    OpenFolder top;
    if (!top.Open(folder))
        return;
    Walk(files, stop).Collect(top, folder);
}
