// The aliases file: one person per line, under every name they play as.
//
//   # Comments and blank lines are kept as they are.
//   Bob | bob2 | B0b
//   Eve | \x20Eve\x20 | Eve\|Mallory
//
// Names are separated by "|" and trimmed of the blanks around them; the first
// is the name shown. Inside a name "\\" is a backslash, "\|" a bar, "\t" a tab
// and "\xHH" any byte, so every name a replay holds can be written, bytes that
// are not UTF-8 included. A line that does not read this way is kept as it is
// and means nothing. The text is UTF-8; names compare as player names do
// (ASCII letters without regard to case). A name on two lines belongs to the
// first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The file's name, beside the settings file.
constexpr const char* kAliasFileName = "Aliases.txt";

class AliasFile {
public:
    // Reads the file; a file that does not exist reads as empty. False, with
    // error set, when it exists and cannot be read.
    bool Load(const std::filesystem::path& path, std::string& error);
    void Parse(std::string_view bytes);
    // The file's bytes: every line as read, joined and changed people written anew.
    std::string Text() const;
    // Writes Text() to a temporary file beside path, then renames it over
    // path, so a reader sees the old file or the new one, never a part.
    bool Save(const std::filesystem::path& path, std::string& error) const;

    // The names of the person who plays as name, shown name first; empty when
    // name is on no line.
    const std::vector<std::string>& PersonOf(std::string_view name) const;
    // True when no line names a person.
    bool Empty() const;
    // Every person of the file, in line order.
    std::vector<std::vector<std::string>> People() const;

    // One person from here on under all these names and the names of the
    // people they already belong to; the first name's person gives the shown
    // name. The line of the first of them takes the person; the others' lines
    // go.
    void Join(const std::vector<std::string>& names);
    // The person who plays as name is no longer one: their line goes.
    void Split(std::string_view name);

private:
    struct Line {
        std::string text;  // as read, without its end
        std::string_view end;  // "\n", "\r\n" or "" for a last line without one (literals)
        std::vector<std::string> names;  // empty when the line names nobody
    };

    // Index of the first line that holds name, or -1.
    int LineOf(std::string_view name) const;

    std::vector<Line> lines;
};

// One name as the file writes it, and back; false for a text that is not one
// name (an unknown escape, an unescaped "|", bytes that are not UTF-8, nothing).
std::string EncodeAliasName(std::string_view name);
bool DecodeAliasName(std::string_view text, std::string& name);
