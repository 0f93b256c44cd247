// varnsight-cli: looks inside replays from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"
#include "Console.h"

int main(int argc, char** argv)
{
    ConsoleSession console;
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return RunCli(argc, pointers.data(), stdout, stderr);
}
