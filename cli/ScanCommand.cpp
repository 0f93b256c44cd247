/*
 * Runs the scan command from its arguments to its exit status. RunScan has ParseOptions fill a
 * ScanOptions, stops there for help or wrong usage, and tests the folders before it reads settings
 * and aliases. These and the options go into a CheckResults, which does the search and check. A
 * ScanReport made from it then feeds the output, the skipped list, the summary and the --fail-on
 * test.
 */
#include "ScanCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CheckResults.h"
#include "CommandLine.h"
#include "Console.h"
#include "DetectionSettings.h"
#include "DisplayName.h"
#include "ExitStatus.h"
#include "GameFacts.h"
#include "ScanReport.h"
#include "TerminalProgress.h"
#include "TerminalText.h"
#include "Utf8Path.h"

namespace {

// ParseOptions tells these rows apart by long name, so a new row needs a branch there too: its
// chain has no final else and would pass over an unknown name silently.
constexpr OptionSpec kScanOptions[] = {
    {'c', "config", "FILE", "settings file (default: Config.ini in the current folder, when there)"},
    {'f', "format", "FORMAT", "text (default), json or csv"},
    {'j', "jobs", "N", "replays checked at once, 1 to 1024 (default: one per core)"},
    {'\0', "only-suspicious", nullptr, "only players with at least one suspicious replay"},
    {'\0', "fail-on", "LEVEL", "exit with status 1 when a row is LEVEL or worse (yellow or red)"},
    {'\0', "since", "DATE", "only games played on or after DATE (YYYY-MM-DD, UTC)"},
    {'\0', "until", "DATE", "only games played on or before DATE (YYYY-MM-DD, UTC)"},
    {'a', "aliases", "FILE",
        "one person per line under all their names (default: Aliases.txt beside the settings file, when there)"},
    {'d', "details", nullptr, "each game's facts and each player's verdict in the output"},
    {'v', "verbose", nullptr, "list the skipped files on stderr"},
    {'h', "help", nullptr, "show this help and exit"},
};

// Holds the values a run uses when an option is absent. configGiven and aliasesGiven are kept
// apart from the paths because a missing file is an error only when the user named it.
struct ScanOptions {
    std::string configPath = "Config.ini";
    bool configGiven = false;
    bool onlySuspicious = false;
    bool verbose = false;
    bool help = false;
    ReportFormat format = ReportFormat::kText;
    bool failOnGiven = false;
    Level failOn = Level::kRed;  // a row at this level or worse fails the scan
    unsigned jobs = DefaultJobs();
    // The widest bounds int64_t has, so without --since and --until the range is open at both
    // ends.
    int64_t since = std::numeric_limits<int64_t>::min();
    int64_t until = std::numeric_limits<int64_t>::max();
    bool datesGiven = false;
    std::string aliasesPath;
    bool aliasesGiven = false;
    bool details = false;
    std::vector<std::string> folders;
};

// A whole number of workers from 1 to 1024, digits only.
bool ParseJobs(std::string_view text, unsigned& jobs)
{
    constexpr unsigned kMostJobs = 1024;
    // Four digits are enough for 1024 and keep value at 9999 or less, so it cannot overflow below.
    // Leading zeros count: "0016" gives 16, "00016" is refused.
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

// False, with the reason in error, for an option line the command cannot run.
bool ParseOptions(int argc, char** argv, ScanOptions& options, std::string& error)
{
    ParsedLine parsed;
    if (!ParseCommandLine(argc, argv, kScanOptions, parsed, error))
        return false;
    // A repeated option overwrites its earlier value. --help only sets a flag and the loop goes
    // on, so a bad value elsewhere on the line still ends as wrong usage.
    for (const ParsedOption& option : parsed.options) {
        const std::string_view name = option.spec->longName;
        const std::string& value = option.value;
        if (name == "help") {
            options.help = true;
        } else if (name == "only-suspicious") {
            options.onlySuspicious = true;
        } else if (name == "verbose") {
            options.verbose = true;
        } else if (name == "config") {
            if (value.empty()) {
                error = "--config needs a file";
                return false;
            }
            options.configPath = value;
            options.configGiven = true;
        } else if (name == "format") {
            if (!ParseReportFormat(value, options.format)) {
                error = "--format takes text, json or csv";
                return false;
            }
        } else if (name == "jobs") {
            if (!ParseJobs(value, options.jobs)) {
                error = "--jobs takes a number from 1 to 1024";
                return false;
            }
        } else if (name == "since" || name == "until") {
            const bool read = name == "since" ? SinceOfDate(value, options.since) : UntilOfDate(value, options.until);
            if (!read) {
                error = "--" + std::string(name) + " takes a date as YYYY-MM-DD";
                return false;
            }
            options.datesGiven = true;
        } else if (name == "aliases") {
            if (value.empty()) {
                error = "--aliases needs a file";
                return false;
            }
            options.aliasesPath = value;
            options.aliasesGiven = true;
        } else if (name == "details") {
            options.details = true;
        } else if (name == "fail-on") {
            options.failOnGiven = true;
            if (!ParseLevel(value, options.failOn) || options.failOn == Level::kGreen) {
                error = "--fail-on takes yellow or red";
                return false;
            }
        }
    }
    options.folders = std::move(parsed.operands);
    if (!options.help && options.folders.empty()) {
        error = "no FOLDER given";
        return false;
    }
    return true;
}

// Reads the settings. A missing default file means the defaults, as in the
// desktop program; a named file must be there and be a regular file. A value
// that is not a number, or is negative, is worth a word, with the value it
// stands for.
bool LoadSettings(DetectionSettings& settings, const ScanOptions& options, std::FILE* err)
{
    const SettingsFile file = ReadSettingsFile(options.configPath);
    const std::string shown = TerminalText(options.configPath);
    // An unread file has three outcomes: a named one ends the scan, a default one that is there
    // but unreadable gets a warning, and a missing default one passes without a word.
    if (!file.read) {
        if (options.configGiven) {
            std::fprintf(err, "varnsight-cli scan: %s: %s\n", shown.c_str(), file.error.c_str());
            return false;
        }
        if (!file.missing)
            std::fprintf(
                err, "varnsight-cli scan: %s: %s; using the default settings\n", shown.c_str(), file.error.c_str());
    }
    for (const SettingNote& note : file.notes)
        std::fprintf(err, "varnsight-cli scan: %s: %s=%s is %s; using %d\n", shown.c_str(), note.key,
            TerminalText(note.text).c_str(), note.problem, note.used);
    // Copied even when nothing was read, so the defaults must then already be in file.settings.
    settings = file.settings;
    return true;
}

// The aliases file: a named one must be readable; the default one beside
// the settings file counts when it is there.
bool LoadAliases(AliasFile& aliases, const ScanOptions& options, std::FILE* err)
{
    std::string path = options.aliasesPath;
    if (!options.aliasesGiven) {
        // For plain "Config.ini" the parent path is empty, which leaves the bare alias file name
        // in the current folder; "conf/Config.ini" leads to the one inside conf.
        const std::filesystem::path settings = PathFromUtf8(options.configPath);
        path = Utf8FromPath(settings.parent_path() / kAliasFileName);
    }
    std::string error;
    std::error_code status;
    // Only a named file is tested for being there. exists sets status when the test itself fails
    // and leaves it clear for a file that is simply absent, hence the ENOENT text for that case.
    if (options.aliasesGiven && !std::filesystem::exists(PathFromUtf8(path), status)) {
        std::fprintf(err, "varnsight-cli scan: %s: %s\n", TerminalText(path).c_str(),
            status ? status.message().c_str() : std::strerror(ENOENT));
        return false;
    }
    if (!aliases.Load(PathFromUtf8(path), error)) {
        std::fprintf(err, "varnsight-cli scan: %s: %s\n", TerminalText(path).c_str(), error.c_str());
        return false;
    }
    return true;
}

// Writes the general reason for each skipped replay and adds the specific one in brackets, unless
// it is empty or would repeat the general text.
void ListSkipped(const ScanReport& report, std::FILE* err)
{
    for (const SkippedReplay& skipped : report.skipped) {
        const char* what = SkipReason(skipped.check);
        std::string line = "varnsight-cli scan: skipped " + TerminalText(skipped.path) + ": " + what;
        if (!skipped.reason.empty() && skipped.reason != what)
            line += " (" + TerminalText(skipped.reason) + ")";
        std::fprintf(err, "%s\n", line.c_str());
    }
}

void PrintUsageLine(std::FILE* to)
{
    std::fputs("usage: varnsight-cli scan [OPTION]... FOLDER...\n", to);
}

}  // namespace

// The option list comes from the table the parser uses, but the exit statuses are plain text and
// must be changed together with the returns of RunScan.
void PrintScanHelp(std::FILE* to)
{
    PrintUsageLine(to);
    std::fputs("Checks every replay below the folders and prints one row per player.\n\noptions:\n", to);
    PrintOptions(to, kScanOptions);
    std::fputs("\nexit status: 0 done; 1 a row reached the --fail-on level; 2 wrong usage or a FOLDER\n"
               "that is not a folder; 3 the output could not be written.\n",
        to);
}

// Usage problems, bad folders and unusable settings or aliases return before any replay is
// checked. After the run, lost output is tested first, and only then can a row at the --fail-on
// level decide the status.
int RunScan(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    ScanOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(err, "varnsight-cli scan: %s\n", TerminalText(error).c_str());
        PrintUsageLine(err);
        std::fputs("Try 'varnsight-cli scan --help' for more information.\n", err);
        return kExitUsage;
    }
    if (options.help) {
        PrintScanHelp(out);
        return FinishOutput(out, err, "varnsight-cli scan", "help");
    }
    for (const std::string& folder : options.folders) {
        struct stat info;
        if (StatUtf8(folder, info) != 0) {
            std::fprintf(err, "varnsight-cli scan: %s: %s\n", TerminalText(folder).c_str(), std::strerror(errno));
            return kExitUsage;
        }
        if (!S_ISDIR(info.st_mode)) {
            std::fprintf(err, "varnsight-cli scan: %s: not a folder\n", TerminalText(folder).c_str());
            return kExitUsage;
        }
    }

    // The command-line tool never creates or writes a settings file.
    DetectionSettings settings;
    if (!LoadSettings(settings, options, err))
        return kExitUsage;

    TerminalProgress terminal(err);
    SilentProgress silent;
    // The cast gives both arms of the conditional one type. terminal and silent are declared
    // before results, so they are destroyed after it and the reference handed to it stays valid.
    ProgressDisplay& progress = CanDrawProgress(err) ? static_cast<ProgressDisplay&>(terminal) : silent;
    CheckResults results(progress);
    results.settings = settings;
    if (!LoadAliases(results.aliases, options, err))
        return kExitUsage;
    results.since = options.since;
    results.until = options.until;
    results.keepDetails = options.details;
    results.showOnlySuspicious = options.onlySuspicious;
    results.jobs = options.jobs;
    results.SearchAndCheck(options.folders);

    const ScanReport report = MakeScanReport(results);
    // CSV rows bring their own CRLF, which a text-mode stream on Windows would turn into CR CR LF.
    if (options.format != ReportFormat::kText)
        UseBinaryOutput(out);
    // Keeps the cause of a failed write, since the printing to err that follows may change errno
    // before OutputLost reports it.
    int writeError = 0;
    const bool written = WriteScanReport(out, report, options.format, writeError);
    if (options.verbose)
        ListSkipped(report, err);

    const RunCounts& counts = report.counts;
    std::fprintf(err, "varnsight-cli scan: %zu found, %d checked, %d skipped as unreadable, %d skipped as too short",
        report.replaysFound, counts.checked, counts.unreadable, counts.tooShort);
    if (report.dates)
        std::fprintf(err, ", %d skipped as outside the dates", counts.outsideDates);
    std::fputc('\n', err);
    // Tested after the skipped list and the summary, so both are still printed when the output is
    // lost, and before --fail-on, so that a failed write outranks a matching row.
    if (!written)
        return OutputLost(err, "varnsight-cli scan", "results", writeError);
    if (options.failOnGiven) {
        for (const ResultRow& row : report.players) {
            // Relies on worse levels comparing greater: a yellow threshold also catches red, and
            // one such row settles the status.
            if (row.level >= options.failOn)
                return kExitFound;
        }
    }
    return kExitDone;
}
