// The whole command line of varnsight-cli: the program's own options, "help"
// and the commands.
#pragma once

#include <cstdio>

// argv[0] is the program; the exit status is returned.
int RunCli(int argc, char** argv, std::FILE* out, std::FILE* err);
