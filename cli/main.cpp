// varnsight-cli: looks inside replays from the command line.
#ifndef _WIN32
#include <csignal>
#endif
#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"
#include "Console.h"

int main(int argc, char** argv)
{
#ifndef _WIN32
    // A reader that goes away (`dump | head -1`) is an output that cannot be
    // written: the write fails, one line says so and the status is 3.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    ConsoleSession console;
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return RunCli(argc, pointers.data(), stdout, stderr);
}
