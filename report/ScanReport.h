// A scan's result as the programs hand it on: the rows the result list shows,
// the files that were skipped and the counts, written as text, JSON or CSV.
// Free of window code, so the command line and the window's export share it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "CheckResults.h"
#include "ResultRow.h"

struct ScanReport {
    size_t replaysFound = 0;
    std::vector<ResultRow> players;
    std::vector<SkippedReplay> skipped;
    RunCounts counts;
    // The run was limited to dates: the count of replays outside them is written.
    bool dates = false;
    // Every replay that loaded with its facts, when the run kept them (owned
    // by the run, which outlives the report); null writes no details.
    const std::vector<ReplayDetails>* replays = nullptr;
};

enum class ReportFormat {
    kText,
    kJson,
    kCsv,
};

// "text", "json" or "csv"; false, with format unchanged, for any other name.
bool ParseReportFormat(std::string_view name, ReportFormat& format);

// The rows the list shows, in its order, with the run's skipped files and counts.
ScanReport MakeScanReport(const CheckResults& results);

// "unreadable", "too short", "outside the dates" or "folder not searched".
const char* SkipReason(ReplayCheck check);

// A heading, then one line per row: name, counts and level in columns as a
// terminal shows them. False when a write or the flush failed.
bool WriteScanText(std::FILE* out, const ScanReport& report);
// One JSON document on one line. False when a write or the flush failed.
bool WriteScanJson(std::FILE* out, const ScanReport& report);
// A header line and one line per row, CRLF-terminated. A cell that starts with
// "=", "+", "-", "@", tab or CR gets a leading "'" so no spreadsheet runs it as
// a formula. False when a write or the flush failed.
bool WriteScanCsv(std::FILE* out, const ScanReport& report);

// The report in format. False when a write or the flush failed; error is then
// errno as the failing call left it (0 when it gave no reason).
bool WriteScanReport(std::FILE* out, const ScanReport& report, ReportFormat format, int& error);
// The same into a new file at path (UTF-8), replacing what is there.
bool WriteScanReportFile(const std::string& path, const ScanReport& report, ReportFormat format, int& error);
