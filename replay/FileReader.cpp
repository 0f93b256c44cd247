/*
 * Reads regular files by path, with Win32 calls on Windows and POSIX calls elsewhere behind one
 * class. Opening checks the path, what it names, the file once open, and its size; a failed open
 * leaves the InputFile closed with size 0. Each read carries its own offset, so no file position
 * is shared between calls. Reading a whole file opens it with a limit, reserves room for the size
 * seen then, reads from offset 0 and records how many bytes came.
 */
#include "FileReader.h"

#include <algorithm>
#include <cstring>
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

bool FileBytes::Reserve(size_t count)
{
    // A request for 0 bytes on a new buffer succeeds here without allocating, so Room may still be
    // null after true.
    if (count <= capacity)
        return true;
    // Grown by at least half again, so a run of growing files reallocates rarely.
    const size_t grown = std::max(count, capacity + capacity / 2);
    // A capacity of 1000 asked for 1200 grows to 1500; asked for 4000 it grows to 4000. The
    // nothrow form gives null instead of throwing, and the old buffer is then still in place.
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
    if (larger == nullptr)
        return false;
    if (size > 0)
        std::copy(storage.get(), storage.get() + size, larger.get());
    // The old block is freed here, so pointers taken earlier from Data or Room no longer hold.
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

namespace {

FileReadResult Failed(FileStatus status, int systemError = 0)
{
    FileReadResult result;
    result.status = status;
    result.systemError = systemError;
    return result;
}

}  // namespace

std::string SystemErrorMessage(int error)
{
#ifdef _WIN32
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through this pointer, which is why it is cast and later given to LocalFree.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    // The system ends its messages with a full stop and a line break.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
#else
    return std::strerror(error);
#endif
}

std::string FileReadResult::Describe() const
{
    std::string text;
    switch (status) {
    case FileStatus::kRead:
        return text;
    case FileStatus::kCannotOpen:
        text = "cannot be opened";
        break;
    case FileStatus::kNotRegularFile:
        text = "not a regular file";
        break;
    case FileStatus::kPathTooLong:
        text = "path too long";
        break;
    case FileStatus::kCannotRead:
        text = "cannot be read";
        break;
    case FileStatus::kTooLarge:
        text = "too large (over " + std::to_string(limit) + " bytes)";
        break;
    }
    if (systemError != 0 && status != FileStatus::kPathTooLong && status != FileStatus::kTooLarge)
        text += ": " + SystemErrorMessage(systemError);
    return text;
}

#ifdef _WIN32

InputFile::~InputFile()
{
    Close();
}

void InputFile::Close()
{
    if (handle != nullptr)
        CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
    size = 0;
}

FileReadResult InputFile::Open(const std::string& path, size_t maxSize)
{
    Close();
    const std::wstring wide = SystemPath(path);
    if (wide.empty())
        return Failed(FileStatus::kCannotOpen, ERROR_FILE_NOT_FOUND);
    // MAX_PATH counts the closing NUL, so 259 characters is the longest plain path that passes; a
    // path with the long-path prefix is exempt. rfind from position 0 matches only at the start.
    if (wide.size() >= MAX_PATH && wide.rfind(L"\\\\?\\", 0) != 0)
        return Failed(FileStatus::kPathTooLong);
    // A folder cannot be opened as a file at all.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Failed(FileStatus::kNotRegularFile);
    HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return Failed(error == ERROR_FILENAME_EXCED_RANGE ? FileStatus::kPathTooLong : FileStatus::kCannotOpen,
            static_cast<int>(error));
    }
    // Stored before the remaining checks so that Close can release it when one of them fails.
    handle = opened;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileInformationByHandle(opened, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Close();
        return Failed(FileStatus::kNotRegularFile);
    }
    LARGE_INTEGER length;
    if (!GetFileSizeEx(opened, &length) || length.QuadPart < 0) {
        // Taken before Close, since CloseHandle may replace the thread's last error.
        const int error = static_cast<int>(GetLastError());
        Close();
        return Failed(FileStatus::kCannotRead, error);
    }
    if (static_cast<unsigned long long>(length.QuadPart) > maxSize) {
        Close();
        FileReadResult result = Failed(FileStatus::kTooLarge);
        result.limit = maxSize;
        return result;
    }
    size = static_cast<uint64_t>(length.QuadPart);
    return {};
}

FileReadResult InputFile::ReadAt(uint64_t offset, uint8_t* dest, size_t count, size_t& got)
{
    got = 0;
    while (got < count) {
        // The handle is synchronous, so OVERLAPPED serves only to give the offset, split into
        // halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + got);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        const DWORD want = static_cast<DWORD>(std::min<size_t>(count - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(static_cast<HANDLE>(handle), dest + got, want, &read, &at)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            return Failed(FileStatus::kCannotRead, static_cast<int>(error));
        }
        if (read == 0)
            break;  // the file shrank: what is there is the file
        got += read;
    }
    return {};
}

#else

namespace {

// Owns one descriptor and closes it when it goes out of scope; -1 means none. Copying is barred
// because two owners would close the same number twice.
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
    int Take()
    {
        const int taken = fd;
        fd = -1;
        return taken;
    }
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
// O_PATH needs no read permission on the folder itself, and such a descriptor is enough for openat
// and fstatat.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A path too long for the system to take whole: its folder is reached one
// folder at a time, so only each name has to fit. Returns the folder's
// descriptor and the last name, or -1 with errno set.
int OpenFolderByDescending(const std::string& path, std::string& last)
{
    Descriptor folder(path[0] == '/' ? open("/", kFolderFlags) : open(".", kFolderFlags));
    size_t start = 0;
    while (folder.Get() >= 0) {
        while (start < path.size() && path[start] == '/')
            ++start;
        const size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // True for the last name. For "a/b/c" the loop opens a, then b inside it, and returns b's
        // descriptor with last set to "c".
        if (end == std::string::npos || path.find_first_not_of('/', end) == std::string::npos) {
            if (name.empty()) {
                errno = EISDIR;
                return -1;
            }
            last = name;
            return folder.Take();
        }
        // The argument is evaluated first, so the next folder is opened through the current one
        // before Reset closes it. A failed openat stores -1 and ends the loop.
        folder.Reset(openat(folder.Get(), name.c_str(), kFolderFlags));
        start = end;
    }
    return -1;
}

}  // namespace

InputFile::~InputFile()
{
    Close();
}

void InputFile::Close()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    size = 0;
}

FileReadResult InputFile::Open(const std::string& path, size_t maxSize)
{
    Close();
    // A NUL inside the path would cut it short at c_str, and another file than the one named would
    // be opened.
    if (path.empty() || path.find('\0') != std::string::npos)
        return Failed(FileStatus::kCannotOpen, ENOENT);
    Descriptor folder(-1);
    std::string name = path;
    int at = AT_FDCWD;
    struct stat named;
    // PATH_MAX counts the closing NUL, so a path of that length is not even tried. errno is then
    // not set, which is why the next test looks at the length first.
    int looked = path.size() < PATH_MAX ? fstatat(at, name.c_str(), &named, 0) : -1;
    if (looked != 0 && (path.size() >= PATH_MAX || errno == ENAMETOOLONG)) {
        folder.Reset(OpenFolderByDescending(path, name));
        if (folder.Get() < 0)
            return Failed(errno == ENAMETOOLONG ? FileStatus::kPathTooLong : FileStatus::kCannotOpen, errno);
        at = folder.Get();
        looked = fstatat(at, name.c_str(), &named, 0);
        if (looked != 0 && errno == ENAMETOOLONG)
            return Failed(FileStatus::kPathTooLong);
    }
    if (looked != 0)
        return Failed(FileStatus::kCannotOpen, errno);
    // Devices and FIFOs are refused by what the path names, before any open.
    if (!S_ISREG(named.st_mode))
        return Failed(FileStatus::kNotRegularFile);
    // O_NONBLOCK still keeps a FIFO put there since from holding the open.
    Descriptor file(openat(at, name.c_str(), kFileFlags));
    if (file.Get() < 0)
        return Failed(errno == ENAMETOOLONG ? FileStatus::kPathTooLong : FileStatus::kCannotOpen, errno);
    struct stat info;
    if (fstat(file.Get(), &info) != 0)
        return Failed(FileStatus::kCannotRead, errno);
    if (!S_ISREG(info.st_mode))
        return Failed(FileStatus::kNotRegularFile);
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxSize) {
        FileReadResult result = Failed(FileStatus::kTooLarge);
        result.limit = maxSize;
        return result;
    }
    // Ownership passes on only after the last check; on the failing returns above, file closes the
    // descriptor itself.
    fd = file.Take();
    size = static_cast<uint64_t>(info.st_size);
    return {};
}

FileReadResult InputFile::ReadAt(uint64_t offset, uint8_t* dest, size_t count, size_t& got)
{
    got = 0;
    while (got < count) {
        // pread may return fewer bytes than asked for, so the loop goes on from what has come.
        // After EINTR got is unchanged and the same read is repeated.
        const ssize_t read = pread(fd, dest + got, count - got, static_cast<off_t>(offset + got));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return Failed(FileStatus::kCannotRead, errno);
        }
        if (read == 0)
            break;  // the file shrank: what is there is the file
        got += static_cast<size_t>(read);
    }
    return {};
}

#endif

FileReadResult ReadWholeFile(const std::string& path, size_t maxSize, FileBytes& bytes)
{
    // Cleared first, so after any failure bytes has size 0 and shows nothing of an earlier file.
    bytes.Clear();
    InputFile file;
    FileReadResult result = file.Open(path, maxSize);
    if (!result.Ok())
        return result;
    const size_t total = static_cast<size_t>(file.Size());
    if (!bytes.Reserve(total)) {
        result.status = FileStatus::kTooLarge;
        result.limit = maxSize;
        return result;
    }
    size_t got = 0;
    result = file.ReadAt(0, bytes.Room(), total, got);
    // Only the bytes that came are counted, so a file that shrank gives a shorter result. An empty
    // file succeeds with size 0.
    if (result.Ok())
        bytes.SetSize(got);
    return result;
}
