// The Windows edge of every part: text is UTF-8 inside the program and UTF-16
// at the system's wide calls, converted only here. Include it instead of
// <windows.h>, so every file sees the same lean declarations.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

// Text in the code page as UTF-16; false when the code page rejects a byte
// sequence or the text is too long for the call.
inline bool WideFromCodePage(UINT codePage, std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return true;
    if (text.size() > INT_MAX / 4)
        return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return true;
}

// "" for text that is not UTF-8: it names no file.
inline std::wstring WideFromUtf8(std::string_view text)
{
    std::wstring wide;
    if (!WideFromCodePage(CP_UTF8, text, wide))
        wide.clear();
    return wide;
}

// Appends the UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
inline void AppendUtf8(std::wstring_view wide, std::string& out)
{
    if (wide.empty() || wide.size() > INT_MAX / 4)
        return;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data() + start, length, nullptr, nullptr);
}

inline std::string Utf8FromWide(std::wstring_view wide)
{
    std::string text;
    AppendUtf8(wide, text);
    return text;
}

// A UTF-8 path as the wide file calls take it. Long ones get their "\\?\"
// form, which has no length limit but must be absolute and use backslashes
// only; below the limit, with room for a folder's "\*", the path is kept.
inline std::wstring SystemPath(std::string_view path)
{
    std::wstring wide = WideFromUtf8(path);
    constexpr size_t kShortEnough = 240;
    if (wide.size() < kShortEnough || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed)
        return wide;
    full.resize(written);
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
#endif
