#include "OKFile.h"

#include <cstring>

#include <sys/stat.h>

#include "Utf8Path.h"

OKFile::~OKFile()
{
    Close();
}

bool OKFile::Open(const char* path, int access, int translation)
{
    Close();
    const char* mode = "rb";
    switch (access) {
    case kAccessReadUpdate:
        mode = "r+b";
        break;
    case kAccessAppend:
        mode = "ab";
        break;
    case kAccessCreate:
        mode = "w+b";
        break;
    default:
        break;
    }
    // Binary streams: Windows would otherwise turn CR LF into LF itself;
    // ReadLine does that in text mode, the same on every system.
    file = OpenUtf8(path, mode);
    if (file == nullptr)
        return false;
    // A folder opens as a stream here but holds no lines.
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        Close();
        return false;
    }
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
