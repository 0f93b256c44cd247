// How the commands end, and what they say when their output is lost.
#pragma once

#include <cstdio>

constexpr int kExitDone = 0;
constexpr int kExitFound = 1;  // scan: a row reached --fail-on; dump: a file did not load
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;  // the output could not be written

// "<who>: the <what> could not be written: <why>" on err, the why taken from
// error (errno), or "write error" when the system gave none; kExitOutput.
int OutputLost(std::FILE* err, const char* who, const char* what, int error);

// Flushes out: kExitDone when everything written to it got there, otherwise
// OutputLost with errno.
int FinishOutput(std::FILE* out, std::FILE* err, const char* who, const char* what);
