// varnsight-cli: looks inside replays from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Console.h"

#include "DumpCommand.h"
#include "ScanCommand.h"

namespace {

struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(int argc, char** argv, std::FILE* out, std::FILE* err);
};

constexpr Command kCommands[] = {
    {"dump", "FILE...", "print each replay's header slots and actions, one JSON object per line", RunDump},
    {"scan", kScanArguments, "check every replay below the folders and print one row per player", RunScan},
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: varnsight-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& command : kCommands)
        std::fprintf(to, "  %s %s\n      %s\n", command.name, command.arguments, command.summary);
}

}  // namespace

int main(int argc, char** rawArgv)
{
    ConsoleSession console;
    std::vector<std::string> arguments = Utf8Arguments(argc, rawArgv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    char** argv = pointers.data();
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2, stdout, stderr);
    }
    std::fprintf(stderr, "varnsight-cli: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
