// The one place the folder walk meets the file system. An open folder is
// listed and its subfolders are opened through it, so the walk goes down
// folder by folder and works below paths of any length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Paths are built with the system's separator.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Whether a path given as a folder already ends in a separator.
bool EndsInSeparator(const std::string& path);

// What tells one folder from another on the system, whatever path reaches it.
struct FolderId {
    uint64_t volume = 0;  // device, or volume serial number
    uint64_t file = 0;  // inode, or file index

    bool operator<(const FolderId& other) const
    {
        return volume != other.volume ? volume < other.volume : file < other.file;
    }
};

struct FolderEntry {
    std::string name;  // UTF-8 on Windows, the bytes as stored elsewhere
    bool isFolder = false;  // a link counts as what it points to
};

class OpenFolder {
public:
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    // Opens the folder at path; false when it is not a folder or cannot be read.
    bool Open(const std::string& path);
    // Opens the subfolder name of parent, whose full path is path.
    bool OpenChild(const OpenFolder& parent, const std::string& name, const std::string& path);
    FolderId Id() const { return id; }
    // Every entry but "." and "..", in byte order of the names. Entries that
    // vanish while listed may be missing.
    void List(std::vector<FolderEntry>& entries) const;

private:
#ifdef _WIN32
    std::string path;
#else
    int descriptor = -1;
#endif
    FolderId id;
};
