#include "FolderListing.h"

#include <algorithm>

#ifdef _WIN32
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool EndsInSeparator(const std::string& path)
{
#ifdef _WIN32
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
#else
    return !path.empty() && path.back() == '/';
#endif
}

namespace {

void SortByName(std::vector<FolderEntry>& entries)
{
    // Byte order, so every machine meets the files in the same order.
    std::sort(
        entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
}

}  // namespace

#ifndef _WIN32

namespace {

// Never blocks on a named pipe or a device put where a folder was.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

bool TakeFolder(int descriptor, int& held, FolderId& id)
{
    if (descriptor < 0)
        return false;
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISDIR(info.st_mode)) {
        close(descriptor);
        return false;
    }
    held = descriptor;
    id = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return true;
}

}  // namespace

OpenFolder::~OpenFolder()
{
    if (descriptor >= 0)
        close(descriptor);
}

bool OpenFolder::Open(const std::string& path)
{
    return TakeFolder(open(path.c_str(), kFolderFlags), descriptor, id);
}

bool OpenFolder::OpenChild(const OpenFolder& parent, const std::string& name, const std::string&)
{
    return TakeFolder(openat(parent.descriptor, name.c_str(), kFolderFlags), descriptor, id);
}

void OpenFolder::List(std::vector<FolderEntry>& entries) const
{
    entries.clear();
    // The stream takes its own descriptor, so this folder stays open for its children.
    const int copy = openat(descriptor, ".", kFolderFlags);
    if (copy < 0)
        return;
    DIR* dir = fdopendir(copy);
    if (dir == nullptr) {
        close(copy);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        FolderEntry listed;
        listed.name = entry->d_name;
        if (listed.name == "." || listed.name == "..")
            continue;
        listed.isFolder = entry->d_type == DT_DIR;
        // Links (and entries of unknown type) are judged by what they point to.
        if (entry->d_type != DT_DIR && entry->d_type != DT_REG) {
            struct stat target;
            listed.isFolder = fstatat(descriptor, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        entries.push_back(std::move(listed));
    }
    closedir(dir);
    SortByName(entries);
}

#endif
