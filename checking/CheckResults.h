// The result state of a check run and its operations: search the folders,
// check every replay, keep one record per player and turn the records into
// rows. Free of window code: the progress display is reached through its
// interface, and the rows are handed over once the run is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "AliasFile.h"
#include "DetectionSettings.h"
#include "OrderedRun.h"
#include "PlayerRecords.h"
#include "PlayerStats.h"
#include "ProgressDisplay.h"
#include "ReplayCheck.h"
#include "ResultRow.h"

// Files of the current run by what became of them.
struct RunCounts {
    int checked = 0;
    int unreadable = 0;
    int tooShort = 0;
    int outsideDates = 0;
};

// A replay of the run that was not checked, and why; or a folder that was
// not searched (kFolderNotSearched), and why.
struct SkippedReplay {
    std::string path;
    ReplayCheck check = ReplayCheck::kUnreadable;  // or kTooShort, kOutsideDates, kFolderNotSearched
    // why the load failed, "too short", "outside the dates", or why the folder was not searched
    std::string reason;
};

// A replay of the run that loaded (checked or too short), when the run keeps
// details: the game's facts and, if checked, how each active player came out.
struct ReplayDetails {
    std::string path;
    bool checked = false;
    ReplayFormat format = ReplayFormat::kLegacy;
    GameFacts facts;
    std::vector<PlayerVerdict> verdicts;  // in slot order
};

// Workers for a check run when nobody says otherwise: one per core.
unsigned DefaultJobs();

class CheckResults {
public:
    // progress must outlive this object.
    explicit CheckResults(ProgressDisplay& progress);
    CheckResults(const CheckResults&) = delete;
    CheckResults& operator=(const CheckResults&) = delete;

    // The whole run over the ticked folders (each ending in "/" or not). With no
    // folder nothing happens, not even clearing.
    void SearchAndCheck(const std::vector<std::string>& folders);
    // Appends the replays below folder to replayFiles (see CollectReplayFiles).
    void CollectReplays(const std::string& folder);
    void ReportProgress(const std::string& path, int index);
    // Checks one replay as a run's worker does and applies the result.
    ReplayCheck CheckReplay(const std::string& path);
    // Counts the file and records its outcome when it was checked, or lists it
    // as skipped. Results are applied in list order.
    void ApplyCheck(ReplayCheck check, const ReplayOutcome& outcome, const std::string& path);
    // A game for every active name, the path for every suspicious one.
    void RecordOutcome(const ReplayOutcome& outcome, const std::string& path);
    // Appends a record as RecordOutcome does for a new name.
    void AddPlayer(PlayerStats record);
    // See PlayerRecords::Find.
    const PlayerStats* FindPlayer(std::string_view name) const;
    void ClearResults();
    // One row per record shown (all, or only the suspicious ones), in record order.
    std::vector<ResultRow> Rows() const;
    // Stops the run in progress before its next replay; the rows then hold the
    // replays checked so far. Safe from any thread. A run that starts later is
    // not affected.
    void Cancel();
    // Whether the last run stopped early because of Cancel.
    bool Cancelled() const;

    std::vector<std::string> replayFiles;
    // Read once per run, before it starts; every worker checks with its own copy.
    DetectionSettings settings;
    bool showOnlySuspicious = false;
    // Threads that load and analyse replays during SearchAndCheck; with 1 the
    // calling thread checks every file itself. The rows, counts and progress
    // calls are the same for any number: results are applied in list order,
    // on the calling thread.
    unsigned jobs = DefaultJobs();
    RunCounts runCounts;
    // Every folder of the run's search that could not be searched, in the
    // order met, then every replay of the run that was not checked, in list
    // order.
    std::vector<SkippedReplay> skippedReplays;
    // Only games that started between these Unix times (UTC, both included)
    // are checked; the others are skipped as outside the dates.
    int64_t since = std::numeric_limits<int64_t>::min();
    int64_t until = std::numeric_limits<int64_t>::max();
    // The people whose names Rows joins.
    AliasFile aliases;
    // Whether the run keeps replayDetails and every record's games.
    bool keepDetails = false;
    // Every replay that loaded, in list order, when keepDetails is set.
    std::vector<ReplayDetails> replayDetails;

private:
    // Notes a pending Cancel; true from then on until the next run.
    bool StopRequested();
    CheckRules Rules() const;
    void KeepDetails(bool checked, const ReplayOutcome& outcome, const std::string& path);

    ProgressDisplay& progress;
    PlayerRecords records;
    ReplayChecker checker;
    WorkerCheckers workerCheckers;
    ReplayOutcome outcome;
    std::atomic<bool> cancelRequested{false};
    bool cancelled = false;

public:
    // Every record of the run, in order of first appearance of the name.
    const std::vector<PlayerStats>& players{records.All()};
};
