// The one place the folder walk meets the file system. An open folder is
// listed and its subfolders are opened through it, so the walk goes down
// folder by folder and works below paths of any length. A folder that is
// listed does not have to be open while its subfolders are walked.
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

    // Opens the folder at path; false when it is not a folder or cannot be
    // read, with the reason in Failure().
    bool Open(const std::string& path);
    // Opens the subfolder name of parent, whose full path is path.
    bool OpenChild(const OpenFolder& parent, const std::string& name, const std::string& path);
    void Close();
    bool IsOpen() const;
    FolderId Id() const { return id; }
    // Every entry but "." and "..", in byte order of the names. Entries that
    // vanish while listed may be missing. Needs only the right to read the
    // folder, not to enter it. False, with the reason in Failure(), when the
    // folder cannot be listed.
    bool List(std::vector<FolderEntry>& entries);
    // Why the last Open, OpenChild or List failed, as "cannot be entered:
    // Permission denied".
    const std::string& Failure() const { return failure; }

private:
#ifdef _WIN32
    std::string path;
#else
    int descriptor = -1;
#endif
    FolderId id;
    std::string failure;
};
