/*
 * Builds throwaway folder trees on disk for tests. The constructor claims a fresh root folder and
 * keeps its path as UTF-8 text. The chained calls turn a relative name into a full path through
 * Path, create missing parent folders and then the entry itself. The destructor removes whatever
 * is below the root, and the root with it.
 */
#include "TempTree.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

#include "Utf8Path.h"

namespace fs = std::filesystem;

fs::path UniqueTempPath(std::string_view prefix, std::string_view suffix)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Seeded on the first call; later calls go on in the same sequence.
    static std::mt19937_64 random{std::random_device{}()};
    for (;;) {
        uint64_t bits = random();
        std::string name(prefix);
        // Sixteen digits of 4 bits use up the 64 bits, lowest first: bits ending in 0x2F start the
        // digits with "f2".
        for (int i = 0; i < 16; ++i, bits >>= 4)
            name += kHex[bits & 0xF];
        name += suffix;
        fs::path path = fs::temp_directory_path() / name;
        std::error_code error;
        // symlink_status looks at a link itself, so a name held by a dangling link counts as
        // taken.
        if (!fs::exists(fs::symlink_status(path, error)))
            return path;
    }
}

TempTree::TempTree()
{
    // create_directory reports false when another process got there first.
    for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
        const fs::path path = UniqueTempPath("varnsight-");
        std::error_code error;
        if (fs::create_directory(path, error))
            root = Utf8FromPath(path);
    }
}

TempTree::~TempTree()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    // remove_all deletes links without following them, so a link to ".." does no harm outside the
    // tree.
    std::error_code ignored;
    if (!root.empty())
        fs::remove_all(PathFromUtf8(root), ignored);
}

TempTree& TempTree::File(std::string_view relative, const std::vector<uint8_t>& bytes)
{
    return File(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TempTree& TempTree::File(std::string_view relative, std::string_view text)
{
    const fs::path path = PathFromUtf8(Path(relative));
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\n" as one byte on Windows. The temporary stream closes at the end of the
    // statement, so the bytes are written out before the next call.
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

TempTree& TempTree::Folder(std::string_view relative)
{
    fs::create_directories(PathFromUtf8(Path(relative)));
    return *this;
}

TempTree& TempTree::Pipe(std::string_view relative)
{
#ifndef _WIN32
    const std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path);
#else
    (void)relative;
#endif
    return *this;
}

TempTree& TempTree::Link(std::string_view relative, std::string_view target)
{
    const fs::path path = PathFromUtf8(Path(relative));
    fs::create_directories(path.parent_path());
    // The target is not joined with the root; a relative one is resolved from the folder that
    // holds the link.
    fs::create_symlink(PathFromUtf8(target), path);
    return *this;
}

std::string TempTree::Path(std::string_view relative) const
{
    if (relative.empty())
        return root;
    std::string path = root;
    path += static_cast<char>(fs::path::preferred_separator);
    for (const char c : relative)
        path += c == '/' ? static_cast<char>(fs::path::preferred_separator) : c;
    return path;
}

std::string TempTree::FolderPath(std::string_view relative) const
{
    return Path(relative) + static_cast<char>(fs::path::preferred_separator);
}
