// `varnsight-cli scan`: the desktop program's search-and-check run without a
// window, printing the result rows as text, JSON or CSV.
#pragma once

#include <cstdio>

// The command's help text (usage, options, exit statuses).
void PrintScanHelp(std::FILE* to);

// Rows go to out; progress (when err is a terminal), warnings, errors and the
// closing summary go to err.
int RunScan(int argc, char** argv, std::FILE* out, std::FILE* err);
