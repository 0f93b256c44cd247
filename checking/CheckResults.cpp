/*
 * Takes a check run from folders to per-player records. SearchAndCheck clears the old results,
 * fills replayFiles, then has CheckInOrder load the files, on worker threads when jobs allows, and
 * hand each result to ApplyCheck in list order. ApplyCheck counts the file, then updates the
 * player records or lists it as skipped. Cancel touches only the atomic cancelRequested, and a run
 * applies its results on the thread that called SearchAndCheck. Rows builds its rows from the
 * records on request.
 */
#include "CheckResults.h"

#include <algorithm>
#include <thread>

#include "OrderedRun.h"
#include "People.h"
#include "ReplaySearch.h"

unsigned DefaultJobs()
{
    // hardware_concurrency may return 0 when the number is unknown.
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
    // A Cancel during the search skips the checking altogether: replayFiles may hold paths, but no
    // player record or count comes of them.
    if (!cancelled) {
        progress.SetStatusText("Checking replays ...");
        progress.SetProgressRange(static_cast<int>(replayFiles.size()));
        // One snapshot for the whole run, so every file is judged by the same settings and dates.
        const CheckRules rules = Rules();
        OrderedRunSteps steps;
        steps.next = [this](size_t index) {
            // Runs before this file's result is applied, so the position shown is the number of
            // files already applied: 0 for the first.
            if (StopRequested())
                return false;
            ReportProgress(replayFiles[index], static_cast<int>(index));
            return true;
        };
        steps.apply = [this](size_t index, ReplayCheck check, const ReplayOutcome& result) {
            ApplyCheck(check, result, replayFiles[index]);
        };
        CheckInOrder(replayFiles, jobs, rules, checker, workerCheckers, steps);
    }
    // Drops a request that came after the last file was let through; cancelled then stays false,
    // as the run was complete.
    cancelRequested.store(false, std::memory_order_relaxed);
    progress.Hide();
}

bool CheckResults::StopRequested()
{
    // cancelled latches the request, so Cancelled can still answer after the run has reset
    // cancelRequested.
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
    const ReplayCheck check = checker.Check(path, Rules(), outcome);
    ApplyCheck(check, outcome, path);
    return check;
}

CheckRules CheckResults::Rules() const
{
    CheckRules rules;
    rules.settings = settings;
    rules.since = since;
    rules.until = until;
    rules.facts = keepDetails;
    return rules;
}

void CheckResults::KeepDetails(bool checked, const ReplayOutcome& replayOutcome, const std::string& path)
{
    if (!keepDetails || !replayOutcome.hasFacts)
        return;
    ReplayDetails& details = replayDetails.emplace_back();
    details.path = path;
    details.checked = checked;
    details.format = replayOutcome.format;
    details.facts = replayOutcome.facts;
    if (checked)
        details.verdicts = replayOutcome.verdicts;
}

void CheckResults::ApplyCheck(ReplayCheck check, const ReplayOutcome& replayOutcome, const std::string& path)
{
    switch (check) {
    case ReplayCheck::kChecked:
        // Must precede RecordOutcome, which takes the last entry of replayDetails as this game's.
        KeepDetails(true, replayOutcome, path);
        RecordOutcome(replayOutcome, path);
        ++runCounts.checked;
        break;
    case ReplayCheck::kUnreadable:
        ++runCounts.unreadable;
        skippedReplays.push_back({path, check, replayOutcome.skipReason});
        break;
    case ReplayCheck::kTooShort:
        KeepDetails(false, replayOutcome, path);
        ++runCounts.tooShort;
        skippedReplays.push_back({path, check, replayOutcome.skipReason});
        break;
    case ReplayCheck::kOutsideDates:
        ++runCounts.outsideDates;
        skippedReplays.push_back({path, check, replayOutcome.skipReason});
        break;
    // CollectReplays lists such folders itself, and they count as no file.
    case ReplayCheck::kFolderNotSearched:
        break;
    }
}

void CheckResults::RecordOutcome(const ReplayOutcome& replayOutcome, const std::string& path)
{
    // The game's details were kept just before, when the run keeps them.
    const bool games = keepDetails && replayOutcome.hasFacts && !replayDetails.empty();
    // With 5 details kept, this game has index 4. When games is false the index goes unused, and
    // subtracting 0 keeps an empty list from wrapping.
    const auto replay = static_cast<uint32_t>(replayDetails.size() - (games ? 1 : 0));
    for (size_t i = 0; i < replayOutcome.activeNames.size(); ++i) {
        const std::string& name = replayOutcome.activeNames[i];
        PlayerStats* record = records.Find(name);
        if (record != nullptr) {
            ++record->gameCount;
        } else {
            PlayerStats created;
            created.name = name;
            created.gameCount = 1;
            record = &records.Append(std::move(created));
        }
        // Name i and verdict i belong together; a name beyond the verdicts still has its game
        // counted but gets no entry in games.
        if (games && i < replayOutcome.verdicts.size())
            record->games.push_back({replay, replayOutcome.verdicts[i].slot});
    }
    // Comes after the loop above, so that a name first seen in this replay already has its record.
    // A name without a record is passed over.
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
    replayDetails.clear();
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
    if (aliases.Empty())
        return MakeResultRows(records.All(), showOnlySuspicious, settings);
    // Names are joined before the rows are made, so a person's suspicious replays under several
    // names are put together before showOnlySuspicious is applied.
    return MakeResultRows(JoinPeople(records.All(), aliases), showOnlySuspicious, settings);
}
