#include "ScanCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CheckResults.h"
#include "Console.h"
#include "DisplayName.h"
#include "OKIni.h"
#include "ScanReport.h"

namespace {

enum class Format {
    kText,
    kJson,
    kCsv
};

struct ScanOptions {
    std::string configPath = "Config.ini";
    bool configGiven = false;
    bool onlySuspicious = false;
    Format format = Format::kText;
    unsigned jobs = DefaultJobs();
    std::vector<std::string> folders;
};

void PrintScanUsage(std::FILE* err)
{
    std::fprintf(err,
        "usage: varnsight-cli scan %s\n"
        "  Checks every replay below the folders and prints one row per player.\n"
        "  --config FILE      settings file (default: Config.ini in the current folder)\n"
        "  --only-suspicious  only players with at least one suspicious replay\n"
        "  --format FORMAT    text (default), json or csv\n"
        "  --jobs N           replays checked at once (default: one per core; 1: one by one)\n",
        kScanArguments);
}

// A whole number of workers from 1 to 1024, digits only.
bool ParseJobs(std::string_view text, unsigned& jobs)
{
    constexpr unsigned kMostJobs = 1024;
    if (text.empty() || text.size() > 4)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMostJobs)
        return false;
    jobs = value;
    return true;
}

bool ParseFormat(std::string_view name, Format& format)
{
    if (name == "text")
        format = Format::kText;
    else if (name == "json")
        format = Format::kJson;
    else if (name == "csv")
        format = Format::kCsv;
    else
        return false;
    return true;
}

// False (with a message on err) for an unknown option, a missing option value
// or no folder.
bool ParseOptions(int argc, char** argv, ScanOptions& options, std::FILE* err)
{
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.folders.emplace_back(arg);
            continue;
        }
        std::string_view value;
        bool hasValue = false;
        if (size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--only-suspicious" && !hasValue) {
            options.onlySuspicious = true;
        } else if (arg == "--config") {
            if (!takeValue() || value.empty()) {
                std::fprintf(err, "varnsight-cli scan: --config needs a file\n");
                return false;
            }
            options.configPath = value;
            options.configGiven = true;
        } else if (arg == "--format") {
            if (!takeValue() || !ParseFormat(value, options.format)) {
                std::fprintf(err, "varnsight-cli scan: --format takes text, json or csv\n");
                return false;
            }
        } else if (arg == "--jobs") {
            if (!takeValue() || !ParseJobs(value, options.jobs)) {
                std::fprintf(err, "varnsight-cli scan: --jobs takes a number from 1 to 1024\n");
                return false;
            }
        } else {
            std::fprintf(err, "varnsight-cli scan: unknown option '%.*s'\n", static_cast<int>(arg.size()), arg.data());
            return false;
        }
    }
    if (options.folders.empty()) {
        std::fprintf(err, "varnsight-cli scan: no FOLDER given\n");
        return false;
    }
    return true;
}

// Text as UTF-8: kept when it is valid UTF-8, otherwise each byte taken as a
// Latin-1 character, as the JSON output writes it.
std::string ToUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// Characters on screen of a UTF-8 text (one per code point).
size_t DisplayWidth(std::string_view utf8)
{
    size_t width = 0;
    for (unsigned char c : utf8)
        width += (c & 0xC0) != 0x80;
    return width;
}

// The rows the run builds, kept for printing.
class CollectedRows : public ResultRows {
public:
    struct Row {
        std::string name;
        std::string counts;
        uint32_t backColor = 0;
    };

    void DeleteAllRows() override { rows.clear(); }
    int InsertRow(int position, const std::string& text, uint32_t, uint32_t backColor) override
    {
        size_t at = std::min(static_cast<size_t>(position), rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), Row{text, {}, backColor});
        return static_cast<int>(at);
    }
    void SetItemText(int row, int column, const std::string& text) override
    {
        if (column == 1 && row >= 0 && static_cast<size_t>(row) < rows.size())
            rows[static_cast<size_t>(row)].counts = text;
    }
    void RecalcLayout() override { }
    void RequestRepaint() override { }

    std::vector<Row> rows;
};

// A one-line bar on a terminal: "[#####.....] 12/370 Checking path".
class TerminalProgress : public ProgressDisplay {
public:
    explicit TerminalProgress(std::FILE* terminal) : err(terminal) { }

    void Show() override { visible = true; }
    void Hide() override
    {
        if (drawn)
            std::fputs("\r\033[K", err);
        std::fflush(err);
        visible = drawn = false;
    }
    void SetStatusText(const std::string& text) override
    {
        status = text;
        // While files are checked a position follows each text; draw then.
        if (range == 0)
            Draw(false);
    }
    void SetProgressRange(int count) override
    {
        range = count;
        Draw(true);
    }
    void SetProgressPos(int pos) override
    {
        position = pos;
        Draw(false);
    }

private:
    void Draw(bool force)
    {
        if (!visible)
            return;
        // Redraw at most 20 times a second: a terminal is slower than the run.
        auto now = std::chrono::steady_clock::now();
        if (!force && drawn && now - lastDraw < std::chrono::milliseconds(50))
            return;
        lastDraw = now;

        int columns = TerminalColumns(err);
        if (columns <= 0)
            columns = 80;
        std::string line;
        if (range > 0) {
            constexpr int kBar = 24;
            int filled = static_cast<int>(static_cast<int64_t>(position) * kBar / range);
            line = "[" + std::string(static_cast<size_t>(filled), '#') +
                std::string(static_cast<size_t>(kBar - filled), '.') + "] " + std::to_string(position) + "/" +
                std::to_string(range) + " ";
        }
        // Keep the end of a long path: the file name is what tells files apart.
        std::string text = ToUtf8(status);
        size_t room = static_cast<size_t>(columns > 1 ? columns - 1 : 1);
        room = room > line.size() ? room - line.size() : 0;
        if (DisplayWidth(text) > room) {
            size_t cut = 0;
            while (cut < text.size() && DisplayWidth(std::string_view(text).substr(cut)) + 3 > room)
                ++cut;
            while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                ++cut;
            text = room >= 3 ? "..." + text.substr(cut) : std::string();
        }
        line += text;
        std::fprintf(err, "\r%s\033[K", line.c_str());
        std::fflush(err);
        drawn = true;
    }

    std::FILE* err;
    bool visible = false;
    bool drawn = false;
    std::string status;
    int range = 0;
    int position = 0;
    std::chrono::steady_clock::time_point lastDraw;
};

void WriteText(std::FILE* out, const ScanReport& report)
{
    std::fprintf(out, "Result of replay search: %zu Replays found\n", report.replaysFound);
    size_t nameWidth = 0;
    size_t countsWidth = 0;
    for (const ReportRow& row : report.players) {
        nameWidth = std::max(nameWidth, DisplayWidth(row.name));
        countsWidth = std::max(countsWidth, row.text.size());
    }
    for (const ReportRow& row : report.players) {
        std::string line = row.name;
        line.append(nameWidth - DisplayWidth(row.name) + 2, ' ');
        line += row.text;
        line.append(countsWidth - row.text.size() + 2, ' ');
        line += row.level;
        std::fprintf(out, "%s\n", line.c_str());
    }
}

}  // namespace

int RunScan(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    ScanOptions options;
    if (!ParseOptions(argc, argv, options, err)) {
        PrintScanUsage(err);
        return 2;
    }
    for (const std::string& folder : options.folders) {
        struct stat info;
        if (stat(folder.c_str(), &info) != 0) {
            std::fprintf(err, "varnsight-cli scan: %s: %s\n", folder.c_str(), std::strerror(errno));
            return 2;
        }
        if (!S_ISDIR(info.st_mode)) {
            std::fprintf(err, "varnsight-cli scan: %s: not a folder\n", folder.c_str());
            return 2;
        }
    }

    // The command-line tool never creates or writes a file: a missing settings
    // file means the defaults.
    OKIni config;
    if (!config.LoadExisting(options.configPath.c_str()) && options.configGiven)
        std::fprintf(
            err, "varnsight-cli scan: %s: cannot be read, using the default settings\n", options.configPath.c_str());

    TerminalProgress terminal(err);
    SilentProgress silent;
    ProgressDisplay& progress = CanDrawProgress(err) ? static_cast<ProgressDisplay&>(terminal) : silent;
    CollectedRows list;
    CheckResults results(config, progress, list);
    results.showOnlySuspicious = options.onlySuspicious;
    results.jobs = options.jobs;
    results.SearchAndCheck(options.folders);

    const ScanReport report = MakeScanReport(results);
    if (options.format != Format::kText)
        UseBinaryOutput(out);
    switch (options.format) {
    case Format::kText:
        WriteText(out, report);
        break;
    case Format::kJson:
        WriteScanJson(out, report);
        break;
    case Format::kCsv:
        WriteScanCsv(out, report);
        break;
    }
    std::fflush(out);

    const RunCounts& counts = results.runCounts;
    std::fprintf(err, "varnsight-cli scan: %zu found, %d checked, %d skipped as unreadable, %d skipped as too short\n",
        results.replayFiles.size(), counts.checked, counts.unreadable, counts.tooShort);
    return 0;
}
