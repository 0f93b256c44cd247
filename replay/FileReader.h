// Reading files: the one place the reader touches the file system. Paths are
// UTF-8. Nothing here knows what a replay is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A byte buffer whose room is kept from one file to the next and never
// zero-filled: every byte in use was written by a read.
class FileBytes {
public:
    const uint8_t* Data() const { return storage.get(); }
    size_t Size() const { return size; }
    size_t Capacity() const { return capacity; }

    // Room for count bytes, with the bytes in use kept; false when it cannot
    // be had.
    bool Reserve(size_t count);
    uint8_t* Room() { return storage.get(); }
    void SetSize(size_t count) { size = count; }
    void Clear() { size = 0; }
    // Gives the room back.
    void Release();

private:
    std::unique_ptr<uint8_t[]> storage;
    size_t capacity = 0;
    size_t size = 0;
};

enum class FileStatus : uint8_t {
    kRead,
    kCannotOpen,
    kNotRegularFile,
    kPathTooLong,
    kCannotRead,
    kTooLarge,  // larger than the caller's limit, or than memory allows
};

// How opening or reading a file ended, with the system's own error where it
// gave one (errno, or GetLastError on Windows; 0 when it gave none).
struct FileReadResult {
    FileStatus status = FileStatus::kRead;
    int systemError = 0;
    size_t limit = 0;  // for kTooLarge: the limit that was passed

    bool Ok() const { return status == FileStatus::kRead; }
    // A short lower-case phrase with the system's reason after a colon, as
    // "cannot be opened: No such file or directory"; empty for kRead.
    std::string Describe() const;
};

// A regular file opened for reading. The path is looked at before it is
// opened: what is not a regular file there (a device, a FIFO, a folder, also
// behind a link) is never opened, as opening some devices does something. The
// open file is tested again, so nothing swapped in between is read.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Files larger than maxSize are not opened.
    FileReadResult Open(const std::string& path, size_t maxSize);
    void Close();
    // The size when opened.
    uint64_t Size() const { return size; }
    // Reads up to count bytes at offset into dest; got receives how many came
    // (fewer at the end of the file, which may have shrunk since).
    FileReadResult ReadAt(uint64_t offset, uint8_t* dest, size_t count, size_t& got);

private:
#ifdef _WIN32
    void* handle = nullptr;
#else
    int fd = -1;
#endif
    uint64_t size = 0;
};

// The system's text for an error number (errno, or GetLastError on Windows).
std::string SystemErrorMessage(int error);

// Opens path as InputFile does and reads it whole into bytes. Files larger
// than maxSize are not read.
FileReadResult ReadWholeFile(const std::string& path, size_t maxSize, FileBytes& bytes);
