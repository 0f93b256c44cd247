/*
 * Adapts the command line to the console, with one half for Windows and one for POSIX systems. On
 * Windows, ConsoleSession switches consoles to UTF-8 and escape codes and restores them at the
 * end; CanDrawProgress tests the mode it sets, so the session should exist first. ExpandWildcards
 * lists a folder there and filters the names with MatchesWildcard, which is built on both systems.
 * The POSIX half mostly passes things through.
 */
#include "Console.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "DisplayName.h"
#include "Utf8Path.h"

#ifdef _WIN32
#include "WindowsText.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// Changes the 26 ASCII letters alone, whatever the locale; bytes of longer UTF-8 characters pass
// unchanged.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One character of UTF-8 at text[i]: its length in bytes (1 for a stray byte).
size_t CharacterLength(std::string_view text, size_t i)
{
    // At least 1, so that the matcher moves on even over bytes that are not valid UTF-8.
    return std::max<size_t>(Utf8SequenceLength(text.substr(i)), 1);
}

#ifdef _WIN32

// GetConsoleMode fails for files and pipes, so redirected streams give nullptr and are left alone
// by the callers.
HANDLE ConsoleHandle(std::FILE* stream)
{
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    if (handle == -1 || !GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode))
        return nullptr;
    return reinterpret_cast<HANDLE>(handle);
}

#endif

}  // namespace

#ifdef _WIN32

ConsoleSession::ConsoleSession()
{
    std::FILE* streams[2] = {stdout, stderr};
    bool console = false;
    for (int i = 0; i < 2; ++i) {
        HANDLE handle = ConsoleHandle(streams[i]);
        if (handle == nullptr)
            continue;
        console = true;
        DWORD mode = 0;
        GetConsoleMode(handle, &mode);
        // Only a mode really changed is recorded. When both streams share one console, the second
        // finds the flag already set, and the first alone restores it.
        if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
            SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
            outputMode[i] = mode;
            modeChanged[i] = true;
        }
    }
    if (console) {
        outputCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
}

ConsoleSession::~ConsoleSession()
{
    // Buffered text must go out while the console still reads UTF-8 and escape codes, so flushing
    // comes before restoring.
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* streams[2] = {stdout, stderr};
    for (int i = 0; i < 2; ++i) {
        if (HANDLE handle = ConsoleHandle(streams[i]); handle != nullptr && modeChanged[i])
            SetConsoleMode(handle, outputMode[i]);
    }
    if (outputCodePage != 0)
        SetConsoleOutputCP(outputCodePage);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr || count != argc) {
        // Should the two ever disagree, the C runtime's reading stands.
        for (int i = 0; i < argc; ++i)
            arguments.emplace_back(argv[i]);
    } else {
        for (int i = 0; i < count; ++i)
            arguments.push_back(Utf8FromWide(wide[i]));
    }
    // The array and its strings are one block owned by the caller; it is freed also when the
    // counts differed.
    if (wide != nullptr)
        LocalFree(wide);
    return arguments;
}

void UseBinaryOutput(std::FILE* stream)
{
    // Text already buffered is written under the old mode, before the switch.
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

bool CanDrawProgress(std::FILE* stream)
{
    HANDLE handle = ConsoleHandle(stream);
    DWORD mode = 0;
    return handle != nullptr && GetConsoleMode(handle, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int TerminalColumns(std::FILE* stream)
{
    HANDLE handle = ConsoleHandle(stream);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (handle == nullptr || !GetConsoleScreenBufferInfo(handle, &info))
        return 0;
    // Both edges are inclusive: a window from column 0 to 119 is 120 wide.
    return std::max(0, info.srWindow.Right - info.srWindow.Left + 1);
}

std::vector<std::string> ExpandWildcards(const std::string& argument)
{
    // Without a separator, find_last_of gives npos and adding 1 wraps to 0, so the whole argument
    // is the pattern. "games\*.rep" splits into "games\" and "*.rep".
    const size_t nameStart = argument.find_last_of("\\/:") + 1;
    const std::string_view pattern = std::string_view(argument).substr(nameStart);
    if (pattern.find_first_of("*?") == std::string_view::npos)
        return {argument};
    const std::string folder = argument.substr(0, nameStart);

    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(PathFromUtf8(folder.empty() ? "." : folder), error), end;
         !error && it != end; it.increment(error)) {
        // Kept apart from the loop's error, so that one entry whose type can't be read doesn't end
        // the listing.
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        std::string name = Utf8FromPath(it->path().filename());
        if (!name.empty() && MatchesWildcard(pattern, name))
            names.push_back(std::move(name));
    }
    if (names.empty())
        return {argument};
    // Directory order is not specified; sorting by bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(folder + name);
    return paths;
}

#else

ConsoleSession::ConsoleSession() = default;
ConsoleSession::~ConsoleSession() = default;

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryOutput(std::FILE*) { }

bool CanDrawProgress(std::FILE* stream)
{
    return isatty(fileno(stream)) != 0;
}

int TerminalColumns(std::FILE* stream)
{
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

std::vector<std::string> ExpandWildcards(const std::string& argument)
{
    return {argument};
}

#endif

bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // Greedy with one step back to the last "*": linear for the patterns
    // people type.
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        // Lets "*" match nothing at first and remembers where it stood, in the pattern and in the
        // name.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterLength(name, n);
            continue;
        }
        if (p < pattern.size()) {
            const size_t length = CharacterLength(pattern, p);
            if (length == 1 && n < name.size() && LowerAscii(pattern[p]) == LowerAscii(name[n])) {
                ++p;
                ++n;
                continue;
            }
            // Characters longer than one byte must match exactly, case included.
            if (length > 1 && name.substr(n, length) == pattern.substr(p, length)) {
                p += length;
                n += length;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        // On a mismatch the last "*" takes one character more and matching resumes behind it. For
        // "*.rep" and "a.b.rep", the first "." matches, "r" fails against "b", and the star grows
        // until it covers "a.b".
        p = starP + 1;
        starN += CharacterLength(name, starN);
        n = starN;
    }
    // The name is used up; stars left over match nothing, so "a*" accepts "a", while other
    // leftovers fail.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
