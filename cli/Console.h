// Where the command line meets the system's console: arguments, output modes,
// the terminal's abilities and, on Windows, wildcards the shell leaves alone.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// For the life of the program: on Windows, consoles take UTF-8 output and
// understand escape codes; what was set before is put back at the end.
// Nothing to do on POSIX systems.
class ConsoleSession {
public:
    ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;
    ~ConsoleSession();

private:
    unsigned outputCodePage = 0;
    unsigned long outputMode[2] = {};
    bool modeChanged[2] = {};
};

// The program's arguments as UTF-8: argv itself on POSIX systems; on Windows
// the wide command line, since argv is in the ANSI code page there.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Writes bytes exactly: no "\n" becomes "\r\n" on Windows. For JSON, JSON
// Lines and CSV, whose line ends are part of the format.
void UseBinaryOutput(std::FILE* stream);

// A terminal that keeps a line redrawn with "\r" and "\033[K".
bool CanDrawProgress(std::FILE* stream);

// The terminal's width in characters; 0 when it is not a terminal or unknown.
int TerminalColumns(std::FILE* stream);

// True when the name matches the pattern: "*" any run of characters, "?" any
// one; letters compared without case, as Windows compares file names.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Windows shells hand "*" and "?" over unexpanded, so the program expands them
// itself, in the last part of the path only: the files of that folder whose
// names match, sorted by name; the argument as it is when none match or it has
// no wildcard. POSIX shells have already expanded: the argument as it is.
std::vector<std::string> ExpandWildcards(const std::string& argument);
