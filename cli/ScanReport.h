// A scan's result as the programs hand it on: the rows the result list shows,
// the files that were skipped and the counts, written as JSON or CSV. Free of
// window code, so the command line and the window's export share it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "CheckResults.h"
#include "ResultRow.h"

struct ScanReport {
    size_t replaysFound = 0;
    std::vector<ResultRow> players;
    std::vector<SkippedReplay> skipped;
    RunCounts counts;
};

// The rows the list shows, in its order, with the run's skipped files and counts.
ScanReport MakeScanReport(const CheckResults& results);

// One JSON document on one line. False when a write or the flush failed.
bool WriteScanJson(std::FILE* out, const ScanReport& report);
// A header line and one line per row, CRLF-terminated. A cell that starts with
// "=", "+", "-", "@", tab or CR gets a leading "'" so no spreadsheet runs it as
// a formula. False when a write or the flush failed.
bool WriteScanCsv(std::FILE* out, const ScanReport& report);
