// `varnsight-cli dump FILE...`: each replay as one JSON object per line.
#pragma once

#include <cstdio>

// The command's help text (usage, options, exit statuses).
void PrintDumpHelp(std::FILE* to);

// Writes one line per file to out, each whole or not at all, and a short
// reason per file that did not load to err. Returns 0 when every file loaded,
// 1 when any did not, 2 for a usage error, 3 when the output could not be
// written (nothing more is written then).
int RunDump(int argc, char** argv, std::FILE* out, std::FILE* err);
