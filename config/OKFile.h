// A line reader over a C stream, with the line rules the INI reader relies on.
#pragma once

#include <cstdio>
#include <string>

// Access modes of Open.
constexpr int kAccessRead = 0;  // "r"
constexpr int kAccessReadUpdate = 1;  // "r+"
constexpr int kAccessAppend = 2;  // "a"
constexpr int kAccessCreate = 3;  // "w+"
// Translation of Open: text mode; any other value is binary.
constexpr int kTranslationText = 4;

class OKFile {
public:
    // Longest piece one ReadLine delivers; the rest of a longer line follows.
    static constexpr size_t kMaxLine = 1023;

    OKFile() = default;
    OKFile(const OKFile&) = delete;
    OKFile& operator=(const OKFile&) = delete;
    virtual ~OKFile();

    // Closes any open stream first. Returns false, with nothing open, when the
    // file does not open or is not a regular file (a folder, a named pipe or a
    // device is never read from nor waited on).
    bool Open(const char* path, int access, int translation);
    // False when no stream is open (line untouched). Otherwise true, with line
    // set to the next piece: bytes up to and including LF, at most kMaxLine
    // bytes, or the empty string at the end of the file. In text mode CR LF
    // reads as LF. The piece is a C string: a NUL byte ends it there.
    bool ReadLine(std::string& line);
    void Close();
    // True once a read has met the end of the file (or failed).
    bool AtEnd() const;
    // Creates path, or cuts it to nothing, and closes it again.
    static bool CreateEmpty(const char* path);

    std::FILE* file = nullptr;
    bool isOpen = false;
    bool textMode = false;
};
