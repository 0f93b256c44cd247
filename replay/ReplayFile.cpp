/*
 * Loads one regular file from disk into a buffer the caller reuses, with one body for Win32 and
 * one for POSIX. Both empty the buffer, open the path, check type and size through the open file,
 * reserve room once, then read until that size or an early end. The buffer's size is set only
 * after the last read, so a failed call leaves it at 0 while its room stays for the next file.
 * Small owner classes close the handle or descriptor on every return path.
 */
#include "ReplayFile.h"

#include <algorithm>
#include <new>

#ifdef _WIN32
#include "WindowsText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

// A failed allocation returns before any member changes, so the old bytes stay usable. Growth
// moves the storage, so pointers taken earlier from Data() or Room() dangle. With a capacity of
// 1000, a count of 1200 gives 1500 and a count of 4000 gives 4000.
bool FileBytes::Reserve(size_t count)
{
    if (count <= capacity)
        return true;
    // Grown by at least half again, so a run of growing files reallocates rarely.
    const size_t grown = std::max(count, capacity + capacity / 2);
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
    if (larger == nullptr)
        return false;
    if (size > 0)
        std::copy(storage.get(), storage.get() + size, larger.get());
    storage = std::move(larger);
    capacity = grown;
    return true;
}

void FileBytes::Release()
{
    storage.reset();
    capacity = 0;
    size = 0;
}

#ifdef _WIN32

namespace {

// Copying is off because two owners would close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE opened) : handle(opened) { }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    HANDLE Get() const { return handle; }

private:
    HANDLE handle;
};

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, size_t maxSize, FileBytes& bytes)
{
    bytes.Clear();
    const std::wstring wide = SystemPath(path);
    if (wide.empty())
        return FileReadResult::kCannotOpen;
    if (wide.size() >= MAX_PATH && wide.rfind(L"\\\\?\\", 0) != 0)
        return FileReadResult::kPathTooLong;
    const Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        // Read before the attribute query below, which can overwrite the last error.
        if (GetLastError() == ERROR_FILENAME_EXCED_RANGE)
            return FileReadResult::kPathTooLong;
        // A folder cannot be opened as a file at all.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
            ? FileReadResult::kNotRegularFile
            : FileReadResult::kCannotOpen;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileReadResult::kNotRegularFile;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0)
        return FileReadResult::kCannotRead;
    if (static_cast<unsigned long long>(size.QuadPart) > maxSize)
        return FileReadResult::kTooLarge;
    const size_t total = static_cast<size_t>(size.QuadPart);
    if (!bytes.Reserve(total))
        return FileReadResult::kTooLarge;
    size_t done = 0;
    while (done < total) {
        // ReadFile takes a 32-bit count, so large files go in pieces: 2.5 GiB is asked for as 1
        // GiB, 1 GiB and 0.5 GiB.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(total - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.Room() + done, want, &got, nullptr))
            return FileReadResult::kCannotRead;
        if (got == 0)
            break;  // the file shrank: what is there is the file
        done += got;
    }
    bytes.SetSize(done);
    return FileReadResult::kRead;
}

#else

namespace {

class Descriptor {
public:
    explicit Descriptor(int opened) : fd(opened) { }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    int Get() const { return fd; }
    void Reset(int opened)
    {
        if (fd >= 0)
            close(fd);
        fd = opened;
    }

private:
    int fd;
};

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

#if defined(O_PATH)
// O_PATH needs no read permission on the folder, only the right to pass through it; the fallback
// below needs both.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A path too long for the system to take whole: reached one folder at a time,
// so only each name has to fit. -1 with errno set when that fails.
int OpenByDescending(const std::string& path)
{
    Descriptor folder(path[0] == '/' ? open("/", kFolderFlags) : open(".", kFolderFlags));
    size_t start = 0;
    // For "a//b/c" this opens ".", then a and b as folders, and returns c opened with the file
    // flags. Runs of slashes count as one.
    while (folder.Get() >= 0) {
        while (start < path.size() && path[start] == '/')
            ++start;
        const size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos || path.find_first_not_of('/', end) == std::string::npos) {
            // Only a path made of slashes alone gets here. errno is set by hand because no call
            // has failed, and the caller tests it.
            if (name.empty()) {
                errno = EISDIR;
                return -1;
            }
            return openat(folder.Get(), name.c_str(), kFileFlags);
        }
        // openat runs before Reset closes the old folder, which it still needs as its starting
        // point.
        folder.Reset(openat(folder.Get(), name.c_str(), kFolderFlags));
        start = end;
    }
    return -1;
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, size_t maxSize, FileBytes& bytes)
{
    bytes.Clear();
    // c_str() would end at an embedded null and name a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return FileReadResult::kCannotOpen;
    // Opened first and tested through the descriptor: nothing can be swapped
    // in between, and O_NONBLOCK keeps a FIFO from holding the open.
    Descriptor file(path.size() < PATH_MAX ? open(path.c_str(), kFileFlags) : -1);
    // The length is tested first because no open was tried for such a path, so errno would be
    // stale.
    if (file.Get() < 0 && (path.size() >= PATH_MAX || errno == ENAMETOOLONG)) {
        file.Reset(OpenByDescending(path));
        if (file.Get() < 0 && errno == ENAMETOOLONG)
            return FileReadResult::kPathTooLong;
    }
    if (file.Get() < 0)
        return FileReadResult::kCannotOpen;
    struct stat info;
    if (fstat(file.Get(), &info) != 0)
        return FileReadResult::kCannotRead;
    if (!S_ISREG(info.st_mode))
        return FileReadResult::kNotRegularFile;
    const off_t size = info.st_size;
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (size < 0 || static_cast<unsigned long long>(size) > maxSize)
        return FileReadResult::kTooLarge;
    const size_t total = static_cast<size_t>(size);
    if (!bytes.Reserve(total))
        return FileReadResult::kTooLarge;
    size_t done = 0;
    while (done < total) {
        const ssize_t got = read(file.Get(), bytes.Room() + done, total - done);
        if (got < 0) {
            // A signal arrived before any byte was read; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            return FileReadResult::kCannotRead;
        }
        if (got == 0)
            break;  // the file shrank: what is there is the file
        done += static_cast<size_t>(got);
    }
    bytes.SetSize(done);
    return FileReadResult::kRead;
}

#endif
