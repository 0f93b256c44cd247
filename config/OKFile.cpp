#include "OKFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Utf8Path.h"

namespace {

// Opens path only when it is a regular file: the test is made on the opened
// file, and the open does not wait, so a named pipe or a device put in the
// file's place is refused rather than read from or blocked on. A truncating
// mode cuts the file only once it is known to be regular. Binary streams:
// Windows would otherwise turn CR LF into LF itself; ReadLine does that in
// text mode, the same on every system.
std::FILE* OpenRegularFile(const char* path, int flags, const char* mode)
{
#ifdef _WIN32
    (void)flags;
    std::FILE* stream = OpenUtf8(path, mode);
    struct stat info;
    if (stream != nullptr && (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(stream);
        errno = EINVAL;
        return nullptr;
    }
    return stream;
#else
    const bool truncate = (flags & O_TRUNC) != 0;
    const int fd = open(path, (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int reason = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = reason;
        return nullptr;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1 || (truncate && ftruncate(fd, 0) != 0)) {
        close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, mode);
    if (stream == nullptr)
        close(fd);
    return stream;
#endif
}

}  // namespace

OKFile::~OKFile()
{
    Close();
}

bool OKFile::Open(const char* path, int access, int translation)
{
    Close();
    const char* mode = "rb";
    int flags = O_RDONLY;
    switch (access) {
    case kAccessReadUpdate:
        mode = "r+b";
        flags = O_RDWR;
        break;
    case kAccessAppend:
        mode = "ab";
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    case kAccessCreate:
        mode = "w+b";
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    default:
        break;
    }
    file = OpenRegularFile(path, flags, mode);
    if (file == nullptr)
        return false;
    isOpen = true;
    textMode = translation == kTranslationText;
    return true;
}

bool OKFile::ReadLine(std::string& line)
{
    if (!isOpen)
        return false;
    char piece[kMaxLine + 1];
    size_t length = 0;
    while (length < kMaxLine) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '\r' && textMode) {
            int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        piece[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // The piece is handled as a C string from here on.
    line.assign(piece, strnlen(piece, length));
    return true;
}

void OKFile::Close()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
    isOpen = false;
}

bool OKFile::AtEnd() const
{
    // A read error ends the file too, so no reader loops on a broken stream.
    return file == nullptr || std::feof(file) != 0 || std::ferror(file) != 0;
}

bool OKFile::CreateEmpty(const char* path)
{
    std::FILE* created = OpenUtf8(path, "w+b");
    if (created == nullptr)
        return false;
    std::fclose(created);
    return true;
}
