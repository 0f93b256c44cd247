/*
 * Gathers the results of a run into a ScanReport and writes it as text, JSON or CSV.
 * WriteScanReport picks the writer by format and turns a failure into an errno value;
 * WriteScanReportFile puts the opening and closing of a file around it. Each writer flushes before
 * it reports success, so a full disk shows up in the return value. When the report carries replay
 * details, JSON and text add them to the rows, while CSV writes a different table instead.
 */
#include "ScanReport.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string_view>

#include "DisplayName.h"
#include "GameFacts.h"
#include "JsonWriter.h"
#include "PlayerGames.h"
#include "TerminalText.h"
#include "Utf8Path.h"

namespace {

// A CSV cell: a leading "'" before what a spreadsheet would take for a
// formula; quoted, with quotes doubled, when it holds a comma, a quote or a
// line break.
std::string CsvField(std::string_view text)
{
    // Converted first, so that the tests below see the text that is written. The cell =a,"b" first
    // becomes '=a,"b" and then, because of its comma and quotes, "'=a,""b""".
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

// A player's verdict in a checked replay; null when the slot was not active.
const PlayerVerdict* VerdictOfSlot(const ReplayDetails& replay, int slot)
{
    // The pointer leads into replay.verdicts, so it holds only as long as the replay is neither
    // changed nor destroyed.
    for (const PlayerVerdict& verdict : replay.verdicts) {
        if (verdict.slot == slot)
            return &verdict;
    }
    return nullptr;
}

// Writes a key and its array into an object the caller has already opened, so it may only be
// called between that object's BeginObject and EndObject.
void WriteReplaysJson(JsonWriter& json, const std::vector<ReplayDetails>& replays)
{
    json.Key("replays");
    json.BeginArray();
    for (const ReplayDetails& replay : replays) {
        json.BeginObject();
        json.Key("path");
        // Written with Path and not Field, because Field would go through String, which turns the
        // bytes of a path that is not valid UTF-8 into Latin-1 characters.
        json.Path(replay.path);
        json.Field("format", ReplayFormatName(replay.format));
        json.Field("checked", replay.checked);
        json.Field("start", IsoTime(replay.facts.startTime));
        json.Field("title", ShownText(replay.facts.title));
        json.Field("map", ShownText(replay.facts.map));
        json.Field("frames", replay.facts.frames);
        json.Key("players");
        json.BeginArray();
        for (const SlotFacts& player : replay.facts.players) {
            json.BeginObject();
            json.Field("name", DisplayName(player.name));
            json.Field("race", RaceName(player.race));
            json.Field("team", player.team);
            json.Field("computer", player.computer);
            // A replay that was not checked leaves these four fields out, so a reader can tell
            // "not checked" from "not suspicious". In a checked replay, a slot without a verdict
            // gets active false, suspicious false and two nulls.
            if (replay.checked) {
                const PlayerVerdict* verdict = VerdictOfSlot(replay, player.slot);
                // True only when there is a verdict, which is what allows verdict to be
                // dereferenced below without another null test.
                const bool cleared = verdict != nullptr && !verdict->suspicious;
                json.Field("active", verdict != nullptr);
                json.Field("suspicious", verdict != nullptr && verdict->suspicious);
                json.Key("clearedAtFrame");
                if (cleared)
                    json.UInt(verdict->clearedAtFrame);
                else
                    json.Null();
                json.Key("clearedBy");
                if (cleared)
                    json.String(DisplayName(verdict->clearedBy));
                else
                    json.Null();
            }
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

// With details, the CSV is one line per player per replay.
bool WriteDetailsCsv(std::FILE* out, const std::vector<ReplayDetails>& replays)
{
    // Fifteen columns: seven for the replay, four for the player and four for the verdict. The
    // lines below are put together in the same order, so a new column has to be added in both
    // places.
    bool written = std::fputs("path,format,checked,start,title,map,frames,name,race,team,computer,active,"
                              "suspicious,clearedAtFrame,clearedBy\r\n",
                       out) >= 0;
    for (size_t i = 0; written && i < replays.size(); ++i) {
        const ReplayDetails& replay = replays[i];
        // The seven replay cells are the same for each of its players, so they are built once and
        // end in a comma. A replay without players gives no line at all.
        const std::string game = CsvField(replay.path) + "," + ReplayFormatName(replay.format) + "," +
            (replay.checked ? "true" : "false") + "," + IsoTime(replay.facts.startTime) + "," +
            CsvField(ShownText(replay.facts.title)) + "," + CsvField(ShownText(replay.facts.map)) + "," +
            std::to_string(replay.facts.frames) + ",";
        for (const SlotFacts& player : replay.facts.players) {
            std::string line = game + CsvField(DisplayName(player.name)) + "," + RaceName(player.race) + "," +
                std::to_string(player.team) + "," + (player.computer ? "true" : "false") + ",";
            if (replay.checked) {
                const PlayerVerdict* verdict = VerdictOfSlot(replay, player.slot);
                const bool cleared = verdict != nullptr && !verdict->suspicious;
                line += std::string(verdict != nullptr ? "true" : "false") + "," +
                    (verdict != nullptr && verdict->suspicious ? "true" : "false") + "," +
                    (cleared ? std::to_string(verdict->clearedAtFrame) : std::string()) + "," +
                    (cleared ? CsvField(DisplayName(verdict->clearedBy)) : std::string());
            } else {
                // The line already ends in a comma, so three more make four empty cells and the
                // row keeps its fifteen columns. Empty means not checked, as opposed to "false".
                line += ",,,";
            }
            line += "\r\n";
            written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        }
    }
    // The flush stands first so that it runs even after a failed write; the other way round, &&
    // would skip it.
    written = std::fflush(out) == 0 && written;
    return written && std::ferror(out) == 0;
}

// The row's games, newest first, one indented line each.
void AppendGames(std::string& text, const ResultRow& row, const std::vector<ReplayDetails>& replays)
{
    std::vector<PlayerGameRow> games = PlayerGameRows(row.gameList, replays);
    // Sorted by the start value and not by the shown date. The sort is stable, so games with the
    // same start keep the order PlayerGameRows gave them.
    std::stable_sort(
        games.begin(), games.end(), [](const PlayerGameRow& a, const PlayerGameRow& b) { return a.start > b.start; });
    for (const PlayerGameRow& game : games) {
        text += "    " + game.date + "  " + TerminalText(game.map) + "  " + game.length + "  vs " +
            TerminalText(game.opponents) + "  " + TerminalText(game.result) + "  " + TerminalText(game.path) + "\n";
    }
}

// The name as a row shows it: with the other names of the person, if any.
std::string RowName(const ResultRow& row)
{
    std::string name = DisplayName(row.name);
    if (row.joinedNames.empty())
        return name;
    // A row shown as A with the joined names B and C reads "A (B, C)".
    name += " (";
    for (size_t i = 0; i < row.joinedNames.size(); ++i)
        name += (i > 0 ? ", " : "") + DisplayName(row.joinedNames[i]);
    return name + ")";
}

}  // namespace

bool ParseReportFormat(std::string_view name, ReportFormat& format)
{
    // The match is exact and case-sensitive: "JSON" is refused.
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
    switch (check) {
    case ReplayCheck::kTooShort:
        return "too short";
    case ReplayCheck::kOutsideDates:
        return "outside the dates";
    case ReplayCheck::kFolderNotSearched:
        return "folder not searched";
    // Both end in the text after the switch, and so would a value outside the enum. Without a
    // default label, the compiler can warn when a new ReplayCheck has no case here.
    case ReplayCheck::kChecked:
    case ReplayCheck::kUnreadable:
        break;
    }
    return "unreadable";
}

ScanReport MakeScanReport(const CheckResults& results)
{
    ScanReport report;
    report.replaysFound = results.replayFiles.size();
    report.players = results.Rows();
    report.skipped = results.skippedReplays;
    report.counts = results.runCounts;
    // The two extremes of int64_t stand for no limit, so a single bound that differs from its
    // extreme is enough to make the run count as limited.
    report.dates =
        results.since != std::numeric_limits<int64_t>::min() || results.until != std::numeric_limits<int64_t>::max();
    // Only the address is taken, so the results must stay alive and unchanged until the report is
    // written. Without details the pointer stays null, which the writers test.
    if (results.keepDetails)
        report.replays = &results.replayDetails;
    return report;
}

bool WriteScanJson(std::FILE* out, const ScanReport& report)
{
    JsonWriter json(out);
    json.BeginObject();
    // On some platforms size_t is a type of its own that matches none of the writer's Value
    // overloads exactly; the cast settles which one is called.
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
        // The key is left out when there are no other names, so readers must treat "joins" as
        // optional.
        if (!row.joinedNames.empty()) {
            json.Key("joins");
            json.BeginArray();
            for (const std::string& name : row.joinedNames)
                json.String(DisplayName(name));
            json.EndArray();
        }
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
    // Left out when the run had no date limits, so that a zero here means that limits were set and
    // no replay fell outside them.
    if (report.dates)
        json.Field("outsideDates", report.counts.outsideDates);
    json.EndObject();
    if (report.replays != nullptr)
        WriteReplaysJson(json, *report.replays);
    json.EndObject();
    json.EndLine();
    // Flush also reports writes that failed earlier, while the buffer was being drained, so this
    // one result covers the whole document.
    return json.Flush();
}

bool WriteScanCsv(std::FILE* out, const ScanReport& report)
{
    // With details the player rows are not written. Skipped files and the run's counts appear in
    // neither CSV table.
    if (report.replays != nullptr)
        return WriteDetailsCsv(out, *report.replays);
    bool written = std::fputs("name,suspicious,games,text,level\r\n", out) >= 0;
    for (size_t i = 0; written && i < report.players.size(); ++i) {
        const ResultRow& row = report.players[i];
        std::string line = CsvField(RowName(row)) + "," + std::to_string(row.suspicious) + "," +
            std::to_string(row.games) + "," + CsvField(CountsText(row)) + "," + LevelName(row.level) + "\r\n";
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    written = std::fflush(out) == 0 && written;
    return written && std::ferror(out) == 0;
}

bool WriteScanText(std::FILE* out, const ScanReport& report)
{
    bool written = std::fprintf(out, "Result of replay search: %zu Replays found\n", report.replaysFound) >= 0;
    // The columns need the widest cell before the first line can go out, so this pass collects and
    // measures and the next one writes.
    std::vector<std::string> names;
    size_t nameWidth = 0;
    size_t countsWidth = 0;
    std::vector<std::string> counts;
    for (const ResultRow& row : report.players) {
        // Escaped before it is measured, because an escape such as \x1b takes four columns where
        // the raw byte takes none.
        names.push_back(TerminalText(RowName(row)));
        nameWidth = std::max(nameWidth, DisplayWidth(names.back()));
        counts.push_back(CountsText(row));
        countsWidth = std::max(countsWidth, counts.back().size());
    }
    for (size_t i = 0; written && i < names.size(); ++i) {
        std::string line = names[i];
        // nameWidth is the largest of these widths, so the subtraction cannot wrap below zero.
        // With names of 4 and 7 columns, the padding is 5 and 2 spaces and the counts start after
        // 9 columns in both lines.
        line.append(nameWidth - DisplayWidth(names[i]) + 2, ' ');
        line += counts[i];
        line.append(countsWidth - counts[i].size() + 2, ' ');
        line += LevelName(report.players[i].level);
        line += '\n';
        // The game lines join the row's own line in one string, so a single write and a single
        // check cover both.
        if (report.replays != nullptr)
            AppendGames(line, report.players[i], *report.replays);
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    written = std::fflush(out) == 0 && written;
    return written && std::ferror(out) == 0;
}

bool WriteScanReport(std::FILE* out, const ScanReport& report, ReportFormat format, int& error)
{
    // Some failures set no errno; clearing it first keeps an older value from being passed on as
    // their reason.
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
    // A success gives 0 even when some call along the way left errno set.
    error = written ? 0 : errno;
    return written;
}

bool WriteScanReportFile(const std::string& path, const ScanReport& report, ReportFormat format, int& error)
{
    // Text in the system's line ends, as the command line writes it to a file;
    // JSON and CSV byte for byte alike everywhere.
    std::FILE* out = OpenUtf8(path.c_str(), format == ReportFormat::kText ? "w" : "wb");
    if (out == nullptr) {
        error = errno;
        return false;
    }
    bool written = WriteScanReport(out, report, format, error);
    // The file is closed whether or not the writing worked. A failed close counts as lost output
    // too, but it replaces the error only when there was none before, so the first reason is kept.
    if (std::fclose(out) != 0 && written) {
        error = errno;
        written = false;
    }
    return written;
}
