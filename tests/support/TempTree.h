// A temporary folder tree for tests, removed with the object:
//
//   TempTree tree;
//   tree.File("a/game.rep", bytes).Folder("a/old.rep").Link("a/loop", "..");
//   tree.Path("a/")  ->  "/tmp/varnsight-0123456789abcdef/a/"
//
// Paths are UTF-8, with the system's separator between the root and the rest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A name in the temporary folder that nothing has yet: prefix, 16 random hex
// digits, suffix. Nothing is created.
std::filesystem::path UniqueTempPath(std::string_view prefix, std::string_view suffix = {});

class TempTree {
public:
    TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree();

    // Parent folders are created as needed.
    TempTree& File(std::string_view relative, const std::vector<uint8_t>& bytes = {});
    TempTree& File(std::string_view relative, std::string_view text);
    TempTree& Folder(std::string_view relative);
    // A named pipe on POSIX systems (a reader would wait on it forever);
    // Windows file systems hold none, so nothing is made there.
    TempTree& Pipe(std::string_view relative);
    // A symbolic link at relative pointing to target (taken as written).
    TempTree& Link(std::string_view relative, std::string_view target);

    // The root's path joined with relative ("" gives the root, without a
    // separator); on Windows "/" in relative becomes "\\".
    std::string Path(std::string_view relative = {}) const;
    // The same with the separator at its end, as the window names folders.
    std::string FolderPath(std::string_view relative = {}) const;

private:
    std::string root;
};
