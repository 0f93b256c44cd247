// `varnsight-cli scan`: the desktop program's search-and-check run without a
// window, printing the result rows as text, JSON or CSV.
#pragma once

#include <cstdio>

// Exit statuses of the commands.
constexpr int kExitDone = 0;
constexpr int kExitFound = 1;  // scan: a row reached --fail-on; dump: a file did not load
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;  // the output could not be written

// The command's help text (usage, options, exit statuses).
void PrintScanHelp(std::FILE* to);

// Rows go to out; progress (when err is a terminal), warnings, errors and the
// closing summary go to err.
int RunScan(int argc, char** argv, std::FILE* out, std::FILE* err);
