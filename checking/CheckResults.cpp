#include "CheckResults.h"

#include <algorithm>
#include <thread>

#include "OrderedRun.h"
#include "ReplaySearch.h"

unsigned DefaultJobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

CheckResults::CheckResults(ProgressDisplay& progressDisplay) : progress(progressDisplay) { }

void CheckResults::SearchAndCheck(const std::vector<std::string>& folders)
{
    if (folders.empty())
        return;
    ClearResults();
    cancelRequested.store(false, std::memory_order_relaxed);
    cancelled = false;
    progress.Show();
    progress.SetStatusText("Searching selected directorys for replays ...");
    progress.SetProgressPos(0);
    for (const std::string& folder : folders) {
        if (StopRequested())
            break;
        CollectReplays(folder);
    }
    if (!cancelled) {
        progress.SetStatusText("Checking replays ...");
        progress.SetProgressRange(static_cast<int>(replayFiles.size()));
        OrderedRunSteps steps;
        steps.next = [this](size_t index) {
            if (StopRequested())
                return false;
            ReportProgress(replayFiles[index], static_cast<int>(index));
            return true;
        };
        steps.apply = [this](size_t index, ReplayCheck check, const ReplayOutcome& result) {
            ApplyCheck(check, result, replayFiles[index]);
        };
        CheckInOrder(replayFiles, jobs, settings, checker, workerCheckers, steps);
    }
    cancelRequested.store(false, std::memory_order_relaxed);
    progress.Hide();
}

bool CheckResults::StopRequested()
{
    if (cancelRequested.load(std::memory_order_relaxed))
        cancelled = true;
    return cancelled;
}

void CheckResults::CollectReplays(const std::string& folder)
{
    std::vector<SkippedFolder> folders;
    CollectReplayFiles(
        folder, replayFiles, [this] { return StopRequested(); }, &folders);
    for (SkippedFolder& skipped : folders)
        skippedReplays.push_back({std::move(skipped.path), ReplayCheck::kFolderNotSearched, std::move(skipped.reason)});
}

void CheckResults::ReportProgress(const std::string& path, int index)
{
    progress.SetStatusText("Checking " + path);
    progress.SetProgressPos(index);
}

ReplayCheck CheckResults::CheckReplay(const std::string& path)
{
    const ReplayCheck check = checker.Check(path, settings, outcome);
    ApplyCheck(check, outcome, path);
    return check;
}

void CheckResults::ApplyCheck(ReplayCheck check, const ReplayOutcome& replayOutcome, const std::string& path)
{
    switch (check) {
    case ReplayCheck::kChecked:
        RecordOutcome(replayOutcome, path);
        ++runCounts.checked;
        break;
    case ReplayCheck::kUnreadable:
        ++runCounts.unreadable;
        skippedReplays.push_back({path, check, replayOutcome.skipReason});
        break;
    case ReplayCheck::kTooShort:
        ++runCounts.tooShort;
        skippedReplays.push_back({path, check, replayOutcome.skipReason});
        break;
    case ReplayCheck::kFolderNotSearched:
        break;
    }
}

void CheckResults::RecordOutcome(const ReplayOutcome& replayOutcome, const std::string& path)
{
    for (const std::string& name : replayOutcome.activeNames) {
        if (PlayerStats* record = records.Find(name)) {
            ++record->gameCount;
        } else {
            PlayerStats created;
            created.name = name;
            created.gameCount = 1;
            records.Append(std::move(created));
        }
    }
    for (const std::string& name : replayOutcome.suspiciousNames) {
        if (PlayerStats* record = records.Find(name))
            record->suspiciousReplays.push_back(path);
    }
}

void CheckResults::AddPlayer(PlayerStats record)
{
    records.Append(std::move(record));
}

const PlayerStats* CheckResults::FindPlayer(std::string_view name) const
{
    return records.Find(name);
}

void CheckResults::ClearResults()
{
    replayFiles.clear();
    records.Clear();
    runCounts = RunCounts{};
    skippedReplays.clear();
}

void CheckResults::Cancel()
{
    cancelRequested.store(true, std::memory_order_relaxed);
}

bool CheckResults::Cancelled() const
{
    return cancelled;
}

std::vector<ResultRow> CheckResults::Rows() const
{
    return MakeResultRows(records.All(), showOnlySuspicious, settings);
}
