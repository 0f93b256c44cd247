#include "TempTree.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TempTree::TempTree()
{
    std::string pattern = (fs::temp_directory_path() / "varnsight-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        root = pattern;
}

TempTree::~TempTree()
{
    std::error_code ignored;
    if (!root.empty())
        fs::remove_all(root, ignored);
}

TempTree& TempTree::File(std::string_view relative, const std::vector<uint8_t>& bytes)
{
    return File(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TempTree& TempTree::File(std::string_view relative, std::string_view text)
{
    fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

TempTree& TempTree::Folder(std::string_view relative)
{
    fs::create_directories(Path(relative));
    return *this;
}

TempTree& TempTree::Link(std::string_view relative, std::string_view target)
{
    fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    fs::create_symlink(fs::path(target), path);
    return *this;
}

std::string TempTree::Path(std::string_view relative) const
{
    if (relative.empty())
        return root;
    return root + "/" + std::string(relative);
}
