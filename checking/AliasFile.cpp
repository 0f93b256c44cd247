/*
 * Keeps a text file that groups player names by person, holding each line's original text beside
 * the names decoded from it. Load passes the file's bytes to Parse, which cuts them into lines;
 * lookups and edits then find a person through LineOf, which ignores the case of ASCII letters.
 * Join and Split change the lines in memory only, and nothing reaches the disk until Save writes
 * what Text puts together. Only Join encodes names anew, so comments and lines it does not
 * understand go back as they came.
 */
#include "AliasFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "DisplayName.h"
#include "PlayerRecords.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Gives -1 for a character that is no hex digit. Both cases are read, though AppendHexByte writes
// capitals only.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes the high half first: 0x2F becomes \x2F, from 0x2F >> 4 = 2 and 0x2F & 15 = 15, the digit
// F.
void AppendHexByte(std::string& out, uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

// The names of a line, or none when the line is a comment, blank or not
// understood.
std::vector<std::string> NamesOfLine(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    // The raw line must be UTF-8 even if the names in it are not: such bytes can only be given as
    // \xHH.
    if (first == text.size() || text[first] == '#' || !IsValidUtf8(text))
        return {};
    std::vector<std::string> names;
    size_t start = 0;
    // The bound includes text.size() so that the end of the text closes a field as a bar does. In
    // "Bob | bob2" the bar at 4 closes "Bob " and the end at 10 closes " bob2"; both are then
    // trimmed.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\\') {
            ++i;  // the escaped character is never a separator
            continue;
        }
        if (i < text.size() && text[i] != '|')
            continue;
        std::string_view field = text.substr(start, i - start);
        // Trimming comes before decoding, so a space written as \x20 at the edge of a name
        // survives.
        while (!field.empty() && IsBlank(field.front()))
            field.remove_prefix(1);
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        std::string name;
        // One bad field discards the whole line. An empty field is bad too, so "Bob |" names
        // nobody.
        if (!DecodeAliasName(field, name))
            return {};
        names.push_back(std::move(name));
        start = i + 1;
    }
    return names;
}

std::string LineText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += " | ";
        text += EncodeAliasName(name);
    }
    return text;
}

}  // namespace

// Makes a name fit to stand in a line: " a|b" becomes "\x20a\|b". An empty name gives an empty
// text, which DecodeAliasName refuses.
std::string EncodeAliasName(std::string_view name)
{
    std::string text;
    size_t i = 0;
    while (i < name.size()) {
        const auto byte = static_cast<uint8_t>(name[i]);
        // Above 1 it is the length of a multi-byte character, copied whole; 0 marks a byte that is
        // not valid UTF-8, escaped below.
        const size_t sequence = Utf8SequenceLength(name.substr(i));
        if (sequence > 1) {
            text.append(name.substr(i, sequence));
            i += sequence;
            continue;
        }
        // Spaces inside a name stay plain, as only those at its ends would be trimmed. The name's
        // place in the line is not known here, so a leading # is escaped even where it could not
        // start a comment.
        const bool edge = i == 0 || i + 1 == name.size();
        if (byte == '\\' || byte == '|') {
            text += '\\';
            text += static_cast<char>(byte);
        } else if (byte == '\t') {
            text += "\\t";
        } else if (sequence == 0 || byte < 0x20 || byte == 0x7F || (edge && byte == ' ') || (i == 0 && byte == '#')) {
            // Bytes that are not UTF-8, controls, and what the reader would
            // trim or take for a comment.
            AppendHexByte(text, byte);
        } else {
            text += static_cast<char>(byte);
        }
        ++i;
    }
    return text;
}

// On failure name may hold the part decoded so far, so it is of use only when this returns true.
bool DecodeAliasName(std::string_view text, std::string& name)
{
    name.clear();
    if (text.empty() || !IsValidUtf8(text))
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|')
            return false;
        if (c != '\\') {
            name += c;
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\':
        case '|':
            name += text[i];
            break;
        case 't':
            name += '\t';
            break;
        case 'x': {
            // The bounds are tested before each digit is read, so a cut-off "\x4" fails instead of
            // reading past the end.
            const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            // For \x42 this is 4 << 4 | 2 = 66, the letter B. The step of 2 below passes the
            // digits, and the loop itself passes the x.
            name += static_cast<char>(high << 4 | low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return !name.empty();
}

bool AliasFile::Load(const std::filesystem::path& path, std::string& error)
{
    // Cleared first, so a failed load leaves no people from an earlier file.
    lines.clear();
    std::error_code status;
    if (!std::filesystem::exists(path, status)) {
        // A missing file leaves status clear; an error here means that its existence could not be
        // determined, for example for lack of permission.
        if (!status)
            return true;
        error = status.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "not a regular file";
        return false;
    }
    // Binary mode keeps "\r\n" as it is, so that Parse can record each line's own ending.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    Parse(bytes);
    return true;
}

void AliasFile::Parse(std::string_view bytes)
{
    lines.clear();
    // A byte-order mark at the start belongs to the first line as read.
    size_t start = 0;
    while (start < bytes.size()) {
        // For "A\r\nB" the first line gets the text "A" and the end "\r\n", the second "B" and no
        // end. A file ending in "\n" gives no extra empty line.
        size_t end = bytes.find('\n', start);
        Line line;
        if (end == std::string_view::npos) {
            line.text = bytes.substr(start);
            start = bytes.size();
        } else {
            line.text = bytes.substr(start, end - start);
            line.end = "\n";
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
            start = end + 1;
        }
        std::string_view text = line.text;
        // The mark is hidden from the name reader only; it stays in line.text, so Text writes it
        // back.
        if (lines.empty() && text.substr(0, 3) == kByteOrderMark)
            text.remove_prefix(3);
        line.names = NamesOfLine(text);
        lines.push_back(std::move(line));
    }
}

std::string AliasFile::Text() const
{
    std::string text;
    for (const Line& line : lines) {
        text += line.text;
        text += line.end;
    }
    return text;
}

bool AliasFile::Save(const std::filesystem::path& path, std::string& error) const
{
    std::filesystem::path temporary = path;
    temporary += ".new";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot be written";
            return false;
        }
        const std::string text = Text();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the check below, before the
        // old file is replaced.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            error = "cannot be written";
            return false;
        }
    }
    std::error_code status;
    std::filesystem::rename(temporary, path, status);
    if (status) {
        // A separate code, so that the cleanup cannot overwrite the reason for the failed rename.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = status.message();
        return false;
    }
    return true;
}

int AliasFile::LineOf(std::string_view name) const
{
    std::string key;
    LowerAscii(name, key);
    std::string other;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const std::string& alias : lines[i].names) {
            LowerAscii(alias, other);
            if (other == key)
                return static_cast<int>(i);
        }
    }
    return -1;
}

// The reference points into lines, so it must not be used after a later Load, Parse, Join or
// Split.
const std::vector<std::string>& AliasFile::PersonOf(std::string_view name) const
{
    static const std::vector<std::string> kNobody;
    const int line = LineOf(name);
    return line >= 0 ? lines[static_cast<size_t>(line)].names : kNobody;
}

bool AliasFile::Empty() const
{
    for (const Line& line : lines) {
        if (!line.names.empty())
            return false;
    }
    return true;
}

std::vector<std::vector<std::string>> AliasFile::People() const
{
    std::vector<std::vector<std::string>> people;
    for (const Line& line : lines) {
        if (!line.names.empty())
            people.push_back(line.names);
    }
    return people;
}

void AliasFile::Join(const std::vector<std::string>& names)
{
    std::vector<std::string> joined;
    std::vector<std::string> keys;
    std::string key;
    // Adds a name unless it is already there in any ASCII case; the first spelling met is the one
    // kept.
    auto add = [&](const std::string& name) {
        LowerAscii(name, key);
        for (const std::string& known : keys) {
            if (known == key)
                return;
        }
        keys.push_back(key);
        joined.push_back(name);
    };
    int target = -1;
    std::vector<size_t> gone;
    for (const std::string& name : names) {
        const int line = LineOf(name);
        if (line < 0) {
            add(name);
            continue;
        }
        // The person's whole line is taken in file order and in the file's spelling, not the
        // caller's. With lines "Bob | bob2" and "Eve | Mal", joining Eve, Zed and bob2 gives Eve,
        // Mal, Zed, Bob, bob2 on the second line, and the first goes.
        for (const std::string& alias : lines[static_cast<size_t>(line)].names)
            add(alias);
        if (target < 0)
            target = line;
        else if (line != target)
            gone.push_back(static_cast<size_t>(line));
    }
    // Fewer than two different names make no group, so the file stays unchanged.
    if (joined.size() < 2)
        return;
    if (target < 0) {
        // A file whose last line has no end gets one before the new line.
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = "\n";
        lines.push_back({LineText(joined), "\n", joined});
        return;
    }
    Line& line = lines[static_cast<size_t>(target)];
    // Rewriting the first line would lose its byte-order mark, so it is noted here and put back in
    // front. The line's ending is left alone.
    const bool byteOrderMark = target == 0 && line.text.rfind(kByteOrderMark, 0) == 0;
    line.text = std::string(byteOrderMark ? kByteOrderMark : "") + LineText(joined);
    line.names = joined;
    std::vector<Line> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool drop = false;
        // An index can be in gone twice, when two of the names share a line; the test gives the
        // same result.
        for (size_t index : gone)
            drop = drop || index == i;
        if (!drop)
            kept.push_back(std::move(lines[i]));
    }
    lines = std::move(kept);
}

// Removes the whole line, so the person's other names go with it. A name on no line changes
// nothing; one that is also on a later line belongs to that line from now on.
void AliasFile::Split(std::string_view name)
{
    const int line = LineOf(name);
    if (line >= 0)
        lines.erase(lines.begin() + line);
}
