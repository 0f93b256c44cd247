#include "ReplaySearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

namespace {

bool EndsInRep(const std::string& name)
{
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "rep") == 0;
}

struct FolderId {
    uint64_t device;
    uint64_t inode;
};

void CollectFolder(const std::string& folder, std::vector<std::string>& files, std::vector<FolderId>& walk,
    const std::function<bool()>& stop)
{
    if (stop && stop())
        return;
    // A folder already being searched higher up (reached again through a link)
    // would add nothing but a loop.
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    FolderId id{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    for (const FolderId& open : walk) {
        if (open.device == id.device && open.inode == id.inode)
            return;
    }

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    struct Entry {
        std::string name;
        unsigned char type;
    };
    std::vector<Entry> entries;
    while (const dirent* entry = readdir(dir))
        entries.push_back({entry->d_name, entry->d_type});
    closedir(dir);
    // Byte order, so every machine meets the files in the same order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    walk.push_back(id);
    for (const Entry& entry : entries) {
        std::string path = prefix + entry.name;
        // Links (and entries of unknown type) are judged by what they point to.
        bool isFolder = entry.type == DT_DIR;
        if (entry.type != DT_DIR && entry.type != DT_REG) {
            struct stat target;
            isFolder = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        }
        if (isFolder) {
            if (entry.name != "." && entry.name != "..")
                CollectFolder(path, files, walk, stop);
        } else if (EndsInRep(entry.name)) {
            files.push_back(std::move(path));
        }
    }
    walk.pop_back();
}

}  // namespace

void CollectReplayFiles(const std::string& folder, std::vector<std::string>& files, const std::function<bool()>& stop)
{
    std::vector<FolderId> walk;
    CollectFolder(folder, files, walk, stop);
}
