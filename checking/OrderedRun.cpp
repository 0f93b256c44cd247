#include "OrderedRun.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// How far each worker may run ahead of the file whose result is applied next:
// enough to keep every worker busy while one slow file holds the list back,
// few enough that a run of any length holds only a handful of outcomes.
constexpr size_t kOutcomesPerWorker = 8;

void CheckOneByOne(const std::vector<std::string>& files, const CheckRules& rules, ReplayChecker& checker,
    const OrderedRunSteps& steps)
{
    ReplayOutcome outcome;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!steps.next(i))
            return;
        const ReplayCheck check = checker.Check(files[i], rules, outcome);
        steps.apply(i, check, outcome);
    }
}

// False, with nothing done, when no worker could be started.
bool CheckInParallel(const std::vector<std::string>& files, size_t workers, const CheckRules& rules,
    WorkerCheckers& checkers, const OrderedRunSteps& steps)
{
    while (checkers.size() < workers)
        checkers.push_back(std::make_unique<ReplayChecker>());
    const size_t count = files.size();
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
    bool stop = false;  // the run ended early: take no more files

    // Each worker reads its own copy of the settings and rules.
    auto work = [&, rules](ReplayChecker& checker) {
        ReplayOutcome outcome;
        std::unique_lock lock(mutex);
        for (;;) {
            slotFreed.wait(
                lock, [&] { return stop || nextToTake >= count || nextToTake < nextToApply + slots.size(); });
            if (stop || nextToTake >= count)
                return;
            const size_t index = nextToTake++;
            lock.unlock();
            // files does not change while workers run.
            const ReplayCheck check = checker.Check(files[index], rules, outcome);
            lock.lock();
            Slot& slot = slots[index % slots.size()];
            slot.check = check;
            std::swap(slot.outcome, outcome);
            slot.ready = true;
            if (index == nextToApply)
                resultReady.notify_one();
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t i = 0; i < workers; ++i) {
        try {
            threads.emplace_back(work, std::ref(*checkers[i]));
        } catch (const std::system_error&) {
            // Fewer workers only make the run slower.
            break;
        }
    }
    if (threads.empty())
        return false;

    for (size_t i = 0; i < count; ++i) {
        if (!steps.next(i)) {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            slotFreed.notify_all();
            break;
        }
        Slot& slot = slots[i % slots.size()];
        {
            std::unique_lock lock(mutex);
            resultReady.wait(lock, [&] { return slot.ready; });
        }
        // No worker writes this slot again before nextToApply passes i.
        steps.apply(i, slot.check, slot.outcome);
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

}  // namespace

void CheckInOrder(const std::vector<std::string>& files, size_t workers, const CheckRules& rules,
    ReplayChecker& checker, WorkerCheckers& workerCheckers, const OrderedRunSteps& steps)
{
    workers = std::min(workers, files.size());
    if (workers > 1 && CheckInParallel(files, workers, rules, workerCheckers, steps))
        return;
    CheckOneByOne(files, rules, checker, steps);
}
