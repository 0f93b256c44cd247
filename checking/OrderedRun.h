// Checks a list of replays with worker threads ahead of the list position and
// hands the results over in list order, on the calling thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReplayCheck.h"

struct OrderedRunSteps {
    // Called before file i's result is applied; false ends the run there.
    std::function<bool(size_t index)> next;
    std::function<void(size_t index, ReplayCheck check, const ReplayOutcome& outcome)> apply;
};

// One checker per worker thread, kept by the caller from run to run: a
// worker starts where the last run's left off, its buffers grown and paged in.
using WorkerCheckers = std::vector<std::unique_ptr<ReplayChecker>>;

// Checks every file with up to workers threads, worker i with workerCheckers[i]
// (made as needed) and its own copy of the rules; the calling thread checks
// them itself, with checker, when workers is 1 or no thread can be started.
// The calls to next and apply are the same for any number of workers.
void CheckInOrder(const std::vector<std::string>& files, size_t workers, const CheckRules& rules,
    ReplayChecker& checker, WorkerCheckers& workerCheckers, const OrderedRunSteps& steps);
