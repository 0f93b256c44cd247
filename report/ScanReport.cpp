#include "ScanReport.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "DisplayName.h"
#include "JsonWriter.h"
#include "TerminalText.h"
#include "Utf8Path.h"

namespace {

// A CSV cell: a leading "'" before what a spreadsheet would take for a
// formula; quoted, with quotes doubled, when it holds a comma, a quote or a
// line break.
std::string CsvField(std::string_view text)
{
    std::string utf8 = Utf8OrLatin1(text);
    if (!utf8.empty() && std::string_view("=+-@\t\r").find(utf8[0]) != std::string_view::npos)
        utf8.insert(0, 1, '\'');
    if (utf8.find_first_of(",\"\r\n") == std::string::npos)
        return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

bool ParseReportFormat(std::string_view name, ReportFormat& format)
{
    if (name == "text")
        format = ReportFormat::kText;
    else if (name == "json")
        format = ReportFormat::kJson;
    else if (name == "csv")
        format = ReportFormat::kCsv;
    else
        return false;
    return true;
}

const char* SkipReason(ReplayCheck check)
{
    return check == ReplayCheck::kTooShort ? "too short" : "unreadable";
}

ScanReport MakeScanReport(const CheckResults& results)
{
    ScanReport report;
    report.replaysFound = results.replayFiles.size();
    report.players = results.Rows();
    report.skipped = results.skippedReplays;
    report.counts = results.runCounts;
    return report;
}

bool WriteScanJson(std::FILE* out, const ScanReport& report)
{
    JsonWriter json(out);
    json.BeginObject();
    json.Field("replaysFound", static_cast<uint64_t>(report.replaysFound));
    json.Key("players");
    json.BeginArray();
    for (const ResultRow& row : report.players) {
        json.BeginObject();
        json.Field("name", DisplayName(row.name));
        json.Field("suspicious", row.suspicious);
        json.Field("games", row.games);
        json.Field("text", CountsText(row));
        json.Field("level", LevelName(row.level));
        json.Key("suspiciousReplays");
        json.BeginArray();
        for (const std::string& path : row.suspiciousReplays)
            json.Path(path);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("skipped");
    json.BeginArray();
    for (const SkippedReplay& skipped : report.skipped) {
        json.BeginObject();
        json.Key("path");
        json.Path(skipped.path);
        json.Field("reason", SkipReason(skipped.check));
        // The loader's own words, when it gave any beyond the reason itself.
        if (!skipped.reason.empty() && skipped.reason != SkipReason(skipped.check))
            json.Field("detail", skipped.reason);
        json.EndObject();
    }
    json.EndArray();
    json.Key("summary");
    json.BeginObject();
    json.Field("found", static_cast<uint64_t>(report.replaysFound));
    json.Field("checked", report.counts.checked);
    json.Field("unreadable", report.counts.unreadable);
    json.Field("tooShort", report.counts.tooShort);
    json.EndObject();
    json.EndObject();
    json.EndLine();
    return json.Flush();
}

bool WriteScanCsv(std::FILE* out, const ScanReport& report)
{
    bool written = std::fputs("name,suspicious,games,text,level\r\n", out) >= 0;
    for (size_t i = 0; written && i < report.players.size(); ++i) {
        const ResultRow& row = report.players[i];
        std::string line = CsvField(DisplayName(row.name)) + "," + std::to_string(row.suspicious) + "," +
            std::to_string(row.games) + "," + CsvField(CountsText(row)) + "," + LevelName(row.level) + "\r\n";
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    written = std::fflush(out) == 0 && written;
    return written && std::ferror(out) == 0;
}

bool WriteScanText(std::FILE* out, const ScanReport& report)
{
    bool written = std::fprintf(out, "Result of replay search: %zu Replays found\n", report.replaysFound) >= 0;
    std::vector<std::string> names;
    size_t nameWidth = 0;
    size_t countsWidth = 0;
    std::vector<std::string> counts;
    for (const ResultRow& row : report.players) {
        names.push_back(TerminalText(DisplayName(row.name)));
        nameWidth = std::max(nameWidth, DisplayWidth(names.back()));
        counts.push_back(CountsText(row));
        countsWidth = std::max(countsWidth, counts.back().size());
    }
    for (size_t i = 0; written && i < names.size(); ++i) {
        std::string line = names[i];
        line.append(nameWidth - DisplayWidth(names[i]) + 2, ' ');
        line += counts[i];
        line.append(countsWidth - counts[i].size() + 2, ' ');
        line += LevelName(report.players[i].level);
        line += '\n';
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    written = std::fflush(out) == 0 && written;
    return written && std::ferror(out) == 0;
}

bool WriteScanReport(std::FILE* out, const ScanReport& report, ReportFormat format, int& error)
{
    errno = 0;
    bool written = false;
    switch (format) {
    case ReportFormat::kText:
        written = WriteScanText(out, report);
        break;
    case ReportFormat::kJson:
        written = WriteScanJson(out, report);
        break;
    case ReportFormat::kCsv:
        written = WriteScanCsv(out, report);
        break;
    }
    error = written ? 0 : errno;
    return written;
}

bool WriteScanReportFile(const std::string& path, const ScanReport& report, ReportFormat format, int& error)
{
    std::FILE* out = OpenUtf8(path.c_str(), "wb");
    if (out == nullptr) {
        error = errno;
        return false;
    }
    bool written = WriteScanReport(out, report, format, error);
    if (std::fclose(out) != 0 && written) {
        error = errno;
        written = false;
    }
    return written;
}
