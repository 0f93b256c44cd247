// A small option parser with the habits of the usual command-line tools:
// "-j 2", "-j2", "--jobs 2", "--jobs=2", flags that may be bundled ("-vh"),
// and "--" ending the options. Options may stand before, between or after the
// operands.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

struct OptionSpec {
    char shortName;  // '\0' when there is none
    const char* longName;  // without the leading "--"
    const char* valueName;  // nullptr for a flag
    const char* help;
};

struct ParsedOption {
    const OptionSpec* spec;
    std::string value;
};

struct ParsedLine {
    std::vector<ParsedOption> options;  // in the order given
    std::vector<std::string> operands;
};

// False, with a one-line reason in error, for an unknown option, an option
// without its value, or a flag given a value.
bool ParseCommandLine(int argc, char** argv, std::span<const OptionSpec> specs, ParsedLine& parsed, std::string& error);

// The options' lines of a help text: "  -c, --config FILE  text", aligned.
void PrintOptions(std::FILE* to, std::span<const OptionSpec> specs);
