// Strict readers of what the command line writes, so tests check the output
// by reading it back as any consumer would.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Kind {
        kNull,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject
    };
    Kind kind = Kind::kNull;
    bool boolean = false;
    double number = 0;
    // A string's bytes: UTF-8, with each lone surrogate U+DC80 to U+DCFF taken
    // back as the byte 0x80 to 0xFF it stands for (as Python's os.fsencode does).
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member of that name; a null value when there is none.
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](size_t index) const { return items.at(index); }
    bool Has(std::string_view key) const;
};

// One JSON value filling the whole text (a final newline allowed). Strict: the
// text must be UTF-8, strings may not hold raw control characters, and any
// other lone surrogate is an error.
bool ParseJson(std::string_view text, JsonValue& value, std::string& error);

// CSV as RFC 4180 has it: records end in CR LF, fields are quoted when they
// hold a comma, a quote or a line break, quotes doubled inside. False for
// anything else (a bare field holding a quote, CR or LF; a record without CR LF).
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records, std::string& error);

// Everything written to a stream from its start.
std::string ReadAll(std::FILE* stream);

// The command line run in-process with its output captured.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};
CliRun RunCommandLine(const std::vector<std::string>& arguments);

// Changes the current folder for the object's life.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path);
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder();

private:
    std::string previous;
};

// Runs body in a child process that is killed after seconds; the child's exit
// status, or -1 when it did not end by itself (blocked, killed, crashed).
int RunInChild(int seconds, int (*body)(void*), void* context);
