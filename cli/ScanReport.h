// A scan's result as the programs hand it on: the rows the result list shows,
// the files that were skipped and the counts, written as JSON or CSV. Free of
// window code, so the command line and the window's export share it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "CheckResults.h"

struct ReportRow {
    std::string name;  // as shown (UTF-8)
    int suspicious = 0;
    int games = 0;
    std::string text;  // "%d from %d replays"
    std::string level;  // "green", "yellow" or "red"
    std::vector<std::string> suspiciousReplays;  // paths as the file system gave them
};

struct ScanReport {
    size_t replaysFound = 0;
    std::vector<ReportRow> players;
    std::vector<SkippedReplay> skipped;
    RunCounts counts;
};

// The rows the list shows, in its order, with the run's skipped files and counts.
ScanReport MakeScanReport(const CheckResults& results);

// "unreadable", "too short" or "folder not searched".
const char* SkipReason(ReplayCheck check);

// "green", "yellow" or "red" for a row colour.
const char* LevelName(uint32_t backColor);

// One JSON document on one line. False when a write or the flush failed.
bool WriteScanJson(std::FILE* out, const ScanReport& report);
// A header line and one line per row, CRLF-terminated. A cell that starts with
// "=", "+", "-", "@", tab or CR gets a leading "'" so no spreadsheet runs it as
// a formula. False when a write or the flush failed.
bool WriteScanCsv(std::FILE* out, const ScanReport& report);
