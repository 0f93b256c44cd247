#include "CheckResults.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "DetectionSettings.h"

namespace {

std::string LowerAscii(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool EndsInRep(const std::string& name)
{
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "rep") == 0;
}

// How far each worker may run ahead of the file whose result is applied next:
// enough to keep every worker busy while one slow file holds the list back,
// few enough that a run of any length holds only a handful of outcomes.
constexpr size_t kOutcomesPerWorker = 8;

}  // namespace

uint32_t LevelColor(OKIni& config, int suspiciousCount)
{
    if (suspiciousCount <= ReadSetting(config, kLowSuspicious))
        return kColorGreen;
    return suspiciousCount > ReadSetting(config, kMedSuspicious) ? kColorRed : kColorYellow;
}

unsigned DefaultJobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

CheckResults::CheckResults(OKIni& configDocument, ProgressDisplay& progressDisplay, ResultRows& rows)
    : config(configDocument), progress(progressDisplay), resultList(rows)
{
}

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
        CheckAll();
    }
    cancelRequested.store(false, std::memory_order_relaxed);
    progress.Hide();
    FillList();
}

void CheckResults::CheckAll()
{
    const size_t workers = std::min<size_t>(jobs, replayFiles.size());
    if (workers > 1 && CheckAllInParallel(workers))
        return;
    for (size_t i = 0; i < replayFiles.size() && !StopRequested(); ++i) {
        ReportProgress(replayFiles[i], static_cast<int>(i));
        CheckReplay(replayFiles[i]);
    }
}

bool CheckResults::StopRequested()
{
    if (cancelRequested.load(std::memory_order_relaxed))
        cancelled = true;
    return cancelled;
}

bool CheckResults::CheckAllInParallel(size_t workers)
{
    // The settings document is not safe to read from several threads (a lookup
    // may add a section), and it does not change during a run.
    const int minimumGameTime = ReadSetting(config, kMinimumGameTime);
    const size_t count = replayFiles.size();

    struct Slot {
        ReplayCheck check = ReplayCheck::kUnreadable;
        ReplayOutcome outcome;
        bool ready = false;
    };
    // File i's result waits in slot i % size until it is applied.
    std::vector<Slot> slots(workers * kOutcomesPerWorker);
    std::mutex mutex;
    std::condition_variable resultReady;  // the run waits for the file it applies next
    std::condition_variable slotFreed;  // workers wait for room ahead of it
    size_t nextToTake = 0;
    size_t nextToApply = 0;
    bool stop = false;  // the run was cancelled: take no more files

    auto work = [&] {
        ReplayAnalysis workerAnalysis;
        ReplayOutcome workerOutcome;
        std::unique_lock lock(mutex);
        for (;;) {
            slotFreed.wait(
                lock, [&] { return stop || nextToTake >= count || nextToTake < nextToApply + slots.size(); });
            if (stop || nextToTake >= count)
                return;
            const size_t index = nextToTake++;
            lock.unlock();
            // replayFiles does not change while workers run.
            const ReplayCheck check =
                CheckReplayFile(replayFiles[index], minimumGameTime, workerAnalysis, workerOutcome);
            lock.lock();
            Slot& slot = slots[index % slots.size()];
            slot.check = check;
            std::swap(slot.outcome, workerOutcome);
            slot.ready = true;
            if (index == nextToApply)
                resultReady.notify_one();
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t i = 0; i < workers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer workers only make the run slower.
            break;
        }
    }
    if (threads.empty())
        return false;

    for (size_t i = 0; i < count; ++i) {
        if (StopRequested()) {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            slotFreed.notify_all();
            break;
        }
        ReportProgress(replayFiles[i], static_cast<int>(i));
        Slot& slot = slots[i % slots.size()];
        {
            std::unique_lock lock(mutex);
            resultReady.wait(lock, [&] { return slot.ready; });
        }
        // No worker writes this slot again before nextToApply passes i.
        ApplyCheck(slot.check, slot.outcome, replayFiles[i]);
        {
            std::lock_guard lock(mutex);
            slot.ready = false;
            nextToApply = i + 1;
        }
        slotFreed.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
    return true;
}

void CheckResults::CollectReplays(const std::string& folder)
{
    std::vector<FolderId> walk;
    CollectFolder(folder, walk);
}

void CheckResults::CollectFolder(const std::string& folder, std::vector<FolderId>& walk)
{
    if (StopRequested())
        return;
    // A folder already being searched higher up (reached again through a link)
    // would add nothing but a loop.
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    FolderId id{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    for (const FolderId& open : walk) {
        if (open.device == id.device && open.inode == id.inode)
            return;
    }

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    struct Entry {
        std::string name;
        unsigned char type;
    };
    std::vector<Entry> entries;
    while (const dirent* entry = readdir(dir))
        entries.push_back({entry->d_name, entry->d_type});
    closedir(dir);
    // Byte order, so every machine meets the files in the same order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    walk.push_back(id);
    for (const Entry& entry : entries) {
        std::string path = prefix + entry.name;
        // Links (and entries of unknown type) are judged by what they point to.
        bool isFolder = entry.type == DT_DIR;
        if (entry.type != DT_DIR && entry.type != DT_REG) {
            struct stat target;
            isFolder = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        }
        if (isFolder) {
            if (entry.name != "." && entry.name != "..")
                CollectFolder(path, walk);
        } else if (EndsInRep(entry.name)) {
            replayFiles.push_back(std::move(path));
        }
    }
    walk.pop_back();
}

void CheckResults::ReportProgress(const std::string& path, int index)
{
    progress.SetStatusText("Checking " + path);
    progress.SetProgressPos(index);
}

ReplayCheck CheckResults::CheckReplay(const std::string& path)
{
    const ReplayCheck check = CheckReplayFile(path, ReadSetting(config, kMinimumGameTime), analysis, outcome);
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
    }
}

void CheckResults::RecordOutcome(const ReplayOutcome& replayOutcome, const std::string& path)
{
    for (const std::string& name : replayOutcome.activeNames) {
        if (PlayerStats* record = FindPlayer(name)) {
            ++record->gameCount;
        } else {
            PlayerStats created;
            created.name = name;
            created.gameCount = 1;
            players.push_back(std::move(created));
        }
    }
    for (const std::string& name : replayOutcome.suspiciousNames) {
        if (PlayerStats* record = FindPlayer(name))
            record->suspiciousReplays.push_back(path);
    }
}

void CheckResults::RecordCommand(int player, std::string_view name, std::string_view text)
{
    analysis.RecordCommand(player, name, text);
}

PlayerStats* CheckResults::FindPlayer(std::string_view name)
{
    // Records are only ever appended or all discarded; catch up with both.
    if (indexedPlayers > players.size()) {
        playerIndex.clear();
        indexedPlayers = 0;
    }
    for (; indexedPlayers < players.size(); ++indexedPlayers)
        playerIndex.try_emplace(LowerAscii(players[indexedPlayers].name), indexedPlayers);
    auto found = playerIndex.find(LowerAscii(name));
    return found != playerIndex.end() ? &players[found->second] : nullptr;
}

void CheckResults::ClearResults()
{
    resultList.DeleteAllRows();
    replayFiles.clear();
    players.clear();
    playerIndex.clear();
    indexedPlayers = 0;
    analysis.Clear();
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

bool CheckResults::ShowsRow(const PlayerStats& record) const
{
    return !showOnlySuspicious || record.SuspiciousCount() != 0;
}

void CheckResults::FillList()
{
    resultList.DeleteAllRows();
    int row = 0;
    char text[64];
    for (const PlayerStats& record : players) {
        if (!ShowsRow(record))
            continue;
        std::snprintf(text, sizeof text, "%d from %d replays", record.SuspiciousCount(), record.gameCount);
        uint32_t level = LevelColor(config, record.SuspiciousCount());
        resultList.InsertRow(row, record.name, kColorBlack, level);
        resultList.SetItemText(row, 1, text);
        ++row;
    }
    resultList.RecalcLayout();
    resultList.RequestRepaint();
}
