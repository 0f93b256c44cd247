// Reading a replay file whole, the one place the reader touches the file
// system. Paths are UTF-8.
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

enum class FileReadResult : uint8_t {
    kRead,
    kCannotOpen,
    kNotRegularFile,
    kPathTooLong,
    kCannotRead,
    kTooLarge,  // larger than the caller's limit, or than memory allows
};

// Opens path without blocking, makes sure through the open file that it is a
// regular file, and reads it whole into bytes. Nothing waits on a FIFO or a
// device. Files larger than maxSize are not read.
FileReadResult ReadWholeFile(const std::string& path, size_t maxSize, FileBytes& bytes);
