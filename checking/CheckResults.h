// The result state of a check run and its operations: search the folders,
// check every replay, keep one record per player and turn the records into
// rows. Free of window code: the progress display and the result list are
// reached through their interfaces.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BWrepFile.h"
#include "OKIni.h"
#include "PlayerStats.h"
#include "ProgressDisplay.h"
#include "ReplayAnalysis.h"
#include "ResultRows.h"

// Files of the current run by what became of them.
struct RunCounts {
    int checked = 0;
    int unreadable = 0;
    int tooShort = 0;
};

// A replay of the run that was not checked, and why.
struct SkippedReplay {
    std::string path;
    ReplayCheck check;  // kUnreadable or kTooShort
    std::string reason;  // why the load failed, or "too short"
};

// The row colour of a record with this many suspicious replays.
uint32_t LevelColor(OKIni& config, int suspiciousCount);

// Workers for a check run when nobody says otherwise: one per core.
unsigned DefaultJobs();

class CheckResults {
public:
    // The references must outlive this object; a window that implements an
    // interface itself may pass itself.
    CheckResults(OKIni& config, ProgressDisplay& progress, ResultRows& resultList);
    CheckResults(const CheckResults&) = delete;
    CheckResults& operator=(const CheckResults&) = delete;
    // Leaves the list alone (it may be gone already); its owner clears it.
    virtual ~CheckResults() = default;

    // The whole run over the ticked folders (each ending in "/" or not). With no
    // folder nothing happens, not even clearing.
    void SearchAndCheck(const std::vector<std::string>& folders);
    // Appends every file below folder whose name ends in "rep", depth first,
    // entries in byte order of their names.
    void CollectReplays(const std::string& folder);
    void ReportProgress(const std::string& path, int index);
    // Loads, tests the length, analyses and records one replay.
    ReplayCheck CheckReplay(const std::string& path);
    // What CheckReplay does with a replay's result: counts the file and, when it
    // was checked, records its outcome. A run that checks files elsewhere (see
    // CheckReplayFile) applies their results here, in list order.
    void ApplyCheck(ReplayCheck check, const ReplayOutcome& outcome, const std::string& path);
    // A game for every active name, the path for every suspicious one.
    void RecordOutcome(const ReplayOutcome& outcome, const std::string& path);
    void RecordCommand(int player, std::string_view name, std::string_view text);
    // The first record whose name equals name with ASCII letters lower-cased on
    // both sides (other bytes compare as they are); none when there is none.
    PlayerStats* FindPlayer(std::string_view name);
    void ClearResults();
    void FillList();
    // Stops the run in progress before its next replay; the rows then hold the
    // replays checked so far. Safe from any thread. A run that starts later is
    // not affected.
    void Cancel();
    // Whether the last run stopped early because of Cancel.
    bool Cancelled() const;
    // Whether FillList gives the record a row.
    bool ShowsRow(const PlayerStats& record) const;
    // The background colour FillList gives a row with this many suspicious replays.
    uint32_t RowColor(int suspiciousCount) const { return LevelColor(config, suspiciousCount); }

    std::vector<std::string> replayFiles;
    std::vector<PlayerStats> players;
    bool showOnlySuspicious = false;
    // Threads that load and analyse replays during SearchAndCheck; with 1 the
    // calling thread checks every file itself. The rows, counts and progress
    // calls are the same for any number: results are applied in list order,
    // on the calling thread.
    unsigned jobs = DefaultJobs();
    ReplayAnalysis analysis;  // selections, hotkeyGroups, unitOwner, buildCounts
    RunCounts runCounts;
    // Every replay of the run that was not checked, in list order.
    std::vector<SkippedReplay> skippedReplays;

protected:
    OKIni& config;
    ProgressDisplay& progress;
    ResultRows& resultList;

private:
    struct FolderId {
        uint64_t device;
        uint64_t inode;
    };
    void CollectFolder(const std::string& folder, std::vector<FolderId>& walk);
    // Checks replayFiles in list order, reporting each file before its result
    // is applied.
    void CheckAll();
    // The same with workers checking ahead of the list position; false, with
    // nothing done, when no worker could be started.
    bool CheckAllInParallel(size_t workers);
    // Notes a pending Cancel; true from then on until the next run.
    bool StopRequested();

    ReplayOutcome outcome;
    std::atomic<bool> cancelRequested{false};
    bool cancelled = false;
    // Lower-cased name -> index of its first record in players; covers the first
    // indexedPlayers records.
    std::unordered_map<std::string, size_t> playerIndex;
    size_t indexedPlayers = 0;
};
