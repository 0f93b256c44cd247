#include "FolderListing.h"

#include <algorithm>
#include <cerrno>

#include "FileReader.h"

#ifdef _WIN32
#include "WindowsText.h"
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

#ifdef _WIN32

OpenFolder::~OpenFolder() = default;

bool OpenFolder::Open(const std::string& folderPath)
{
    // Folders open only with backup semantics; reading attributes needs no rights.
    HANDLE handle = CreateFileW(SystemPath(folderPath).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure = "cannot be entered: " + SystemErrorMessage(static_cast<int>(GetLastError()));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool folder =
        GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    if (!folder) {
        failure = "not a folder";
        return false;
    }
    path = folderPath;
    id = {info.dwVolumeSerialNumber, static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

bool OpenFolder::OpenChild(const OpenFolder&, const std::string&, const std::string& childPath)
{
    return Open(childPath);
}

void OpenFolder::Close()
{
    path.clear();
}

bool OpenFolder::IsOpen() const
{
    return !path.empty();
}

bool OpenFolder::List(std::vector<FolderEntry>& entries)
{
    entries.clear();
    std::string prefix = path;
    if (!EndsInSeparator(prefix))
        prefix += kPathSeparator;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(SystemPath(prefix + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
        nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return true;  // nothing in it, not even "." (a drive's root)
        failure = "cannot be listed: " + SystemErrorMessage(static_cast<int>(error));
        return false;
    }
    do {
        FolderEntry listed;
        listed.name = Utf8FromWide(found.cFileName);
        if (listed.name.empty() || listed.name == "." || listed.name == "..")
            continue;
        listed.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Links and junctions are judged by what they point to.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            OpenFolder target;
            listed.isFolder = target.Open(prefix + listed.name);
        }
        entries.push_back(std::move(listed));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    SortByName(entries);
    return true;
}

#else

namespace {

// Never blocks on a named pipe or a device put where a folder was.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

bool TakeFolder(int descriptor, int& held, FolderId& id, std::string& failure)
{
    if (descriptor < 0) {
        failure = errno == ENOTDIR ? std::string("not a folder") : "cannot be entered: " + SystemErrorMessage(errno);
        return false;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISDIR(info.st_mode)) {
        failure = "not a folder";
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
    Close();
}

bool OpenFolder::Open(const std::string& path)
{
    Close();
    return TakeFolder(open(path.c_str(), kFolderFlags), descriptor, id, failure);
}

bool OpenFolder::OpenChild(const OpenFolder& parent, const std::string& name, const std::string&)
{
    Close();
    return TakeFolder(openat(parent.descriptor, name.c_str(), kFolderFlags), descriptor, id, failure);
}

void OpenFolder::Close()
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

bool OpenFolder::IsOpen() const
{
    return descriptor >= 0;
}

bool OpenFolder::List(std::vector<FolderEntry>& entries)
{
    entries.clear();
    // The stream takes a descriptor of its own, so this folder stays open for
    // its children. A duplicate, not a reopening of ".", which would need the
    // right to enter the folder as well as to read it.
    const int copy = dup(descriptor);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        failure = "cannot be listed: " + SystemErrorMessage(errno);
        if (copy >= 0)
            close(copy);
        return false;
    }
    rewinddir(dir);
    errno = 0;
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
        errno = 0;
    }
    const int listError = errno;
    closedir(dir);
    SortByName(entries);
    if (listError != 0) {
        failure = "cannot be listed: " + SystemErrorMessage(listError);
        return false;
    }
    return true;
}

#endif
