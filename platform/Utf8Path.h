// Paths are UTF-8 strings inside the program. Only here do they take the
// system's own form: bytes as they are on POSIX systems, UTF-16 on Windows
// (whose narrow file functions would read them in the ANSI code page).
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

// Text that is not UTF-8 names no file on Windows: an empty path.
inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
#ifdef _WIN32
    try {
        return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    } catch (const std::exception&) {
        return {};
    }
#else
    return std::filesystem::path(std::string(utf8));
#endif
}

// A Windows name that is no valid UTF-16 (a lone surrogate) gives "".
inline std::string Utf8FromPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    try {
        const std::u8string utf8 = path.u8string();
        return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    } catch (const std::exception&) {
        return {};
    }
#else
    return path.string();
#endif
}

// std::fopen for a UTF-8 path.
inline std::FILE* OpenUtf8(const char* path, const char* mode)
{
#ifdef _WIN32
    std::wstring wideMode;
    for (const char* c = mode; *c != '\0'; ++c)
        wideMode += static_cast<wchar_t>(*c);
    const std::filesystem::path wide = PathFromUtf8(path);
    return wide.empty() ? nullptr : _wfopen(wide.c_str(), wideMode.c_str());
#else
    return std::fopen(path, mode);
#endif
}

// stat() for a UTF-8 path (Windows' narrow stat reads the ANSI code page);
// on Windows only st_mode and st_size are filled in. errno as stat sets it.
inline int StatUtf8(const std::string& path, struct stat& info)
{
#ifdef _WIN32
    // The C runtime's stat refuses a folder named with a separator at its end
    // ("D:\replays\"), as users often write it; only a drive's root keeps it.
    std::wstring name = PathFromUtf8(path).wstring();
    const size_t written = name.size();
    while (name.size() > 1 && (name.back() == L'\\' || name.back() == L'/') && !(name.size() == 3 && name[1] == L':'))
        name.pop_back();
    struct _stat64 wide { };
    if (_wstat64(name.c_str(), &wide) != 0)
        return -1;
    if (name.size() != written && (wide.st_mode & _S_IFDIR) == 0) {
        errno = ENOTDIR;
        return -1;
    }
    info = {};
    info.st_mode = wide.st_mode;
    info.st_size = static_cast<decltype(info.st_size)>(wide.st_size);
    return 0;
#else
    return stat(path.c_str(), &info);
#endif
}
