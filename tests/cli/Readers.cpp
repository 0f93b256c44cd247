/*
 * Reads back what the command line writes and runs it under control. A recursive descent JSON
 * parser and a CSV reader turn text into values, stopping with a message at the first thing they
 * do not accept. RunCommandLine calls RunCli with temporary files as its streams and collects them
 * through ReadAll. The remaining helpers handle process state: a scoped change of the current
 * folder, and a forked child with a time limit.
 */
#include "Readers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Cli.h"

namespace {

// Walks text with at as the index of the next unread byte. A reading method that succeeds leaves
// at just past what it read; one that fails records the reason through Fail, and its callers pass
// the false up. The text is only viewed, so it must outlive the parser. Neither at nor problem is
// reset, so one parser serves one text.
class JsonParser {
public:
    explicit JsonParser(std::string_view source) : text(source) { }

    bool Parse(JsonValue& value, std::string& error)
    {
        if (!Value(value, 0)) {
            error = problem + " at byte " + std::to_string(at);
            return false;
        }
        // One newline is allowed here and no other blank: "1\n" passes, while "1 " and "1\n\n" are
        // errors.
        if (at < text.size() && text[at] == '\n')
            ++at;
        if (at != text.size()) {
            error = "text after the value at byte " + std::to_string(at);
            return false;
        }
        return true;
    }

private:
    // Returns false so that callers can fail in one statement. It leaves at alone, because Parse
    // reports that position with the reason.
    bool Fail(const char* what)
    {
        problem = what;
        return false;
    }
    void Blanks()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool Literal(std::string_view word)
    {
        // Near the end substr gives a shorter piece, so "tru" simply differs from "true". It would
        // throw if at were past the end; Value has checked that before calling.
        if (text.substr(at, word.size()) != word)
            return Fail("unknown literal");
        at += word.size();
        return true;
    }
    bool Value(JsonValue& value, int depth)
    {
        // Bounds the recursion so that deep nesting cannot exhaust the stack. The outermost value
        // has depth 0, so 65 arrays may be nested and the 66th fails.
        if (depth > 64)
            return Fail("too deep");
        Blanks();
        if (at >= text.size())
            return Fail("value expected");
        // The first byte alone decides the kind. Whatever matches no other kind goes to Number, so
        // a stray letter is reported as "number expected".
        const char c = text[at];
        if (c == '{')
            return Object(value, depth);
        if (c == '[')
            return Array(value, depth);
        if (c == '"') {
            value.kind = JsonValue::Kind::kString;
            return String(value.text);
        }
        if (c == 't' || c == 'f') {
            value.kind = JsonValue::Kind::kBool;
            value.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value.kind = JsonValue::Kind::kNull;
            return Literal("null");
        }
        return Number(value);
    }
    // Takes whole numbers only. For 1.5 it stops at the point and succeeds with 1; the caller then
    // fails on the point it did not expect.
    bool Number(JsonValue& value)
    {
        const size_t start = at;
        if (at < text.size() && text[at] == '-')
            ++at;
        const size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits)
            return Fail("number expected");
        // The count starts after the minus sign, so 0 and -0 pass while 01 and -01 fail.
        if (text[digits] == '0' && at - digits > 1)
            return Fail("leading zero");
        value.kind = JsonValue::Kind::kNumber;
        // strtod needs a terminated string, which a view does not give, so the digits are copied
        // first.
        value.number = std::strtod(std::string(text.substr(start, at - start)).c_str(), nullptr);
        return true;
    }
    // Entered with at on the opening brace. Members are kept in the order of the text, and a
    // repeated name is stored again rather than replacing the first.
    bool Object(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Kind::kObject;
        ++at;
        Blanks();
        // The empty object is settled before the loop, since the loop demands a key on each pass.
        // That is also why {"a": 1,} fails with "key expected".
        if (at < text.size() && text[at] == '}') {
            ++at;
            return true;
        }
        for (;;) {
            Blanks();
            std::string key;
            // When String failed, problem already holds the precise reason and is kept. It is
            // still empty when there was no quote to start a key, as nothing has failed before.
            if (at >= text.size() || text[at] != '"' || !String(key))
                return problem.empty() ? Fail("key expected") : false;
            Blanks();
            if (at >= text.size() || text[at] != ':')
                return Fail("':' expected");
            ++at;
            JsonValue member;
            if (!Value(member, depth + 1))
                return false;
            value.members.emplace_back(std::move(key), std::move(member));
            Blanks();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == '}') {
                ++at;
                return true;
            }
            return Fail("',' or '}' expected");
        }
    }
    // Same shape as Object. After a comma another value must follow, so [1,] fails when Value
    // meets the bracket and hands it to Number.
    bool Array(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Kind::kArray;
        ++at;
        Blanks();
        if (at < text.size() && text[at] == ']') {
            ++at;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!Value(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
            Blanks();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == ']') {
                ++at;
                return true;
            }
            return Fail("',' or ']' expected");
        }
    }
    // Reads exactly four digits, the highest first: 00e9 gives 0xE9. The length is checked once up
    // front, so the loop can read without further checks.
    bool Hex4(uint32_t& value)
    {
        if (at + 4 > text.size())
            return Fail("short \\u escape");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("bad hex digit");
        }
        return true;
    }
    // Shifts bind tighter than & and |, so each byte is its marker combined with the next six bits
    // or fewer. For U+00E9 the lead is 0xC0 | 3 = 0xC3 and the second byte is 0x80 | 0x29 = 0xA9.
    // String keeps surrogates from getting here.
    static void AppendUtf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Length of the well-formed UTF-8 sequence at at, 0 when there is none.
    size_t Utf8Length() const
    {
        const auto lead = static_cast<uint8_t>(text[at]);
        size_t length = 0;
        // These bounds apply to the second byte only; later ones just need the form 10xxxxxx.
        // After E0 and F0 the raised minimum rejects overlong forms, after ED the lowered maximum
        // rejects encoded surrogates, and after F4 it rejects anything above U+10FFFF. Leads C0
        // and C1 are refused outright, since they could only start overlong forms.
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return 0;
        }
        if (at + length > text.size())
            return 0;
        for (size_t i = 1; i < length; ++i) {
            const auto c = static_cast<uint8_t>(text[at + i]);
            if (i == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80)
                return 0;
        }
        return length;
    }
    // Entered with at on the opening quote and leaves it past the closing one. Text is appended to
    // out without clearing it, so callers pass an empty string.
    bool String(std::string& out)
    {
        ++at;
        for (;;) {
            if (at >= text.size())
                return Fail("unterminated string");
            const auto c = static_cast<uint8_t>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20)
                return Fail("raw control character in a string");
            if (c >= 0x80) {
                const size_t length = Utf8Length();
                if (length == 0)
                    return Fail("text that is not UTF-8");
                out.append(text.data() + at, length);
                at += length;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++at;
                continue;
            }
            if (++at >= text.size())
                return Fail("unterminated escape");
            const char e = text[at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (text.substr(at, 2) != "\\u")
                        return Fail("lone high surrogate");
                    at += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return Fail("bad surrogate pair");
                    AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
                    out += static_cast<char>(cp - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Fail("lone low surrogate outside U+DC80 to U+DCFF");
                } else {
                    AppendUtf8(out, cp);
                }
                break;
            }
            default:
                return Fail("unknown escape");
            }
        }
    }

    std::string_view text;
    size_t at = 0;
    std::string problem;
};

}  // namespace

// The first member wins when a name is repeated. The shared null value lives until the program
// ends, so a lookup such as value["a"]["b"] works even when "a" is absent. Otherwise the reference
// points into this object and is valid only as long as the member is.
const JsonValue& JsonValue::operator[](std::string_view key) const
{
    static const JsonValue kNone;
    for (const auto& [name, value] : members) {
        if (name == key)
            return value;
    }
    return kNone;
}

// Tells an absent member from one that is present and null, which the lookup operator cannot.
bool JsonValue::Has(std::string_view key) const
{
    for (const auto& member : members) {
        if (member.first == key)
            return true;
    }
    return false;
}

bool ParseJson(std::string_view text, JsonValue& value, std::string& error)
{
    // Clears what an earlier parse left, since members and items are only ever appended. After a
    // failure the value may hold the part read so far.
    value = JsonValue();
    return JsonParser(text).Parse(value, error);
}

// The outer loop reads a record per pass, the inner one a field. Empty text gives no records, a
// lone CR LF gives one record with one empty field, and "a," before CR LF gives two fields, the
// second empty. After a failure, records keeps those completed before it.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records, std::string& error)
{
    records.clear();
    size_t at = 0;
    while (at < text.size()) {
        std::vector<std::string> record;
        for (;;) {
            std::string field;
            if (at < text.size() && text[at] == '"') {
                ++at;
                for (;;) {
                    if (at >= text.size()) {
                        error = "unterminated quoted field";
                        return false;
                    }
                    if (text[at] == '"') {
                        // Two quotes stand for one, so "a""b" reads as a"b. A single quote closes
                        // the field, and then only a comma or CR LF is accepted below.
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        break;
                    }
                    field += text[at++];
                }
            } else {
                // Stops at any CR without looking further; the check for CR LF after the field
                // rejects one that stands alone.
                while (at < text.size() && text[at] != ',' && text[at] != '\r') {
                    if (text[at] == '"' || text[at] == '\n') {
                        error = "quote or line feed in a bare field";
                        return false;
                    }
                    field += text[at++];
                }
            }
            record.push_back(std::move(field));
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (text.substr(at, 2) == "\r\n") {
                at += 2;
                break;
            }
            error = "record without CR LF at byte " + std::to_string(at);
            return false;
        }
        records.push_back(std::move(record));
    }
    return true;
}

std::string ReadAll(std::FILE* stream)
{
    // Pushes buffered text out before going back to the start. The stream must be open for reading
    // as well as writing, as those from tmpfile are.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, got);
    return text;
}

CliRun RunCommandLine(const std::vector<std::string>& arguments)
{
    // Owns the bytes that argv points to, so it must be complete before the pointers are taken and
    // must outlive the call.
    std::vector<std::string> words = {"varnsight-cli"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // Ends the array with a null pointer, as main receives it. The count passed to RunCli comes
    // from words and leaves it out.
    argv.push_back(nullptr);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    CliRun run;
    // Without both files nothing is run and the status stays -1.
    if (out == nullptr || err == nullptr)
        return run;
    run.status = RunCli(static_cast<int>(words.size()), argv.data(), out.get(), err.get());
    run.out = ReadAll(out.get());
    run.err = ReadAll(err.get());
    return run;
}

CurrentFolder::CurrentFolder(const std::string& path)
{
    char here[4096];
    // If this fails, previous stays empty and the destructor leaves the folder as it is.
    if (getcwd(here, sizeof here) != nullptr)
        previous = here;
    // Going on in the wrong folder would make relative paths mean something else, so the process
    // stops. The current folder belongs to the whole process, so threads must not rely on
    // different ones.
    if (chdir(path.c_str()) != 0)
        std::abort();
}

CurrentFolder::~CurrentFolder()
{
    if (!previous.empty() && chdir(previous.c_str()) != 0)
        std::abort();
}

// A failed fork or wait also gives -1. With seconds at 0 no alarm is set and the child may run
// without limit.
int RunInChild(int seconds, int (*body)(void*), void* context)
{
    // Empties the stdio buffers first. Otherwise the child would inherit a copy of the unwritten
    // text, and a flush there would write it a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Unless body handles or blocks it, SIGALRM ends the child when the time is up, and the
        // parent then sees a signal instead of an exit.
        alarm(static_cast<unsigned>(seconds));
        // Leaves without running exit handlers or static destructors, which belong to the parent's
        // test run. Only the low 8 bits of the result reach the parent: 256 arrives as 0, and -1
        // as 255.
        _exit(body(context));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
