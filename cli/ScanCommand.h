// `varnsight-cli scan`: the desktop program's search-and-check run without a
// window, printing the result rows as text, JSON or CSV.
#pragma once

#include <cstdio>

// Usage text of the subcommand's arguments.
constexpr const char* kScanArguments = "[--config FILE] [--only-suspicious] [--format text|json|csv] FOLDER...";

// Rows go to out; progress (when err is a terminal), errors and the closing
// summary go to err. Returns 0 after a run, 2 for a usage error or a FOLDER
// that is not a folder (nothing is searched then).
int RunScan(int argc, char** argv, std::FILE* out, std::FILE* err);
