// varnsight-cli: looks inside replays from the command line.
#include <cstdio>

#include "Cli.h"

int main(int argc, char** argv)
{
    return RunCli(argc, argv, stdout, stderr);
}
