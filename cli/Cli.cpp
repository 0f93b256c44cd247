/*
 * Picks what a command line asks for by its first argument: the version, help, or a command from
 * one table that also feeds the usage text. Requested text goes to out and ends through Finish,
 * whose result becomes the exit status. Mistakes are reported on err together with the usage, and
 * return kExitUsage.
 */
#include "Cli.h"

#include <cstdio>
#include <string_view>

#include "DumpCommand.h"
#include "ExitStatus.h"
#include "ScanCommand.h"
#include "TerminalText.h"
#include "VarnsightVersion.h"

namespace {

// One row per command; dispatch, "help COMMAND" and the usage text read the same table, so a new
// command needs just a new row.
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(int argc, char** argv, std::FILE* out, std::FILE* err);
    void (*help)(std::FILE* to);
};

constexpr Command kCommands[] = {
    {"dump", "[OPTION]... FILE...", "print each replay's header slots and actions, one JSON object per line", RunDump,
        PrintDumpHelp},
    {"scan", "[OPTION]... FOLDER...", "check every replay below the folders and print one row per player", RunScan,
        PrintScanHelp},
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: varnsight-cli [--help] [--version] COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& command : kCommands)
        std::fprintf(to, "  %s %s\n      %s\n", command.name, command.arguments, command.summary);
    std::fprintf(to,
        "  help [COMMAND]\n      show this help, or a command's options\n\n"
        "options:\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n\n"
        "'varnsight-cli COMMAND --help' lists a command's options.\n");
}

const Command* FindCommand(std::string_view name)
{
    for (const Command& command : kCommands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

int Finish(std::FILE* out, std::FILE* err)
{
    return FinishOutput(out, err, "varnsight-cli", "output");
}

}  // namespace

int RunCli(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    if (argc < 2) {
        PrintUsage(err);
        return kExitUsage;
    }
    const std::string_view first = argv[1];
    if (first == "--version") {
        std::fprintf(out, "varnsight-cli %s\n", VARNSIGHT_VERSION);
        return Finish(out, err);
    }
    // A bare "help" is handled here, so the next branch can rely on argv[2] being there.
    if (first == "--help" || first == "-h" || (first == "help" && argc == 2)) {
        PrintUsage(out);
        return Finish(out, err);
    }
    if (first == "help") {
        const Command* command = FindCommand(argv[2]);
        if (command == nullptr || argc > 3) {
            // Names the word that is wrong: "help foo" reports foo, while "help dump scan" reports
            // scan, the argument too many.
            std::fprintf(err, "varnsight-cli help: no command '%s'\n", TerminalText(argv[argc > 3 ? 3 : 2]).c_str());
            PrintUsage(err);
            return kExitUsage;
        }
        command->help(out);
        return Finish(out, err);
    }
    // The command sees its own arguments alone: for "scan -j 2 games", argc drops from 5 to 3 and
    // argv[0] is "-j", not a program name. Its status is returned as it is, without Finish.
    if (const Command* command = FindCommand(first))
        return command->run(argc - 2, argv + 2, out, err);
    // A lone "-" is too short for an option and is reported as an unknown command.
    if (first.size() > 1 && first[0] == '-')
        std::fprintf(err, "varnsight-cli: unknown option '%s'\n", TerminalText(first).c_str());
    else
        std::fprintf(err, "varnsight-cli: unknown command '%s'\n", TerminalText(first).c_str());
    PrintUsage(err);
    return kExitUsage;
}
