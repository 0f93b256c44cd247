// `varnsight-cli dump FILE...`: each replay as one JSON object per line.
#pragma once

#include <cstdio>

// Writes one line per file to out and a short reason per unreadable file to err.
// Returns 0 when every file loaded, 1 when any did not, 2 for a usage error.
int RunDump(int argc, char** argv, std::FILE* out, std::FILE* err);
