// The check of one replay file: load, game length, analysis. One checker per
// thread; checkers share nothing, so workers check files side by side.
#pragma once

#include <cstdint>
#include <string>

#include "BWrepFile.h"
#include "DetectionSettings.h"
#include "ReplayAnalysis.h"

// What became of one replay handed to the check.
enum class ReplayCheck : uint8_t {
    kChecked,
    kUnreadable,  // not a file, did not open or did not decode
    kTooShort,  // shorter than "MinimumGameTime"
    // Not a replay's: a folder of the search that could not be listed or
    // entered, so whatever it holds was not checked.
    kFolderNotSearched,
};

// Keeps the replay's buffers and the analysis tables from one replay to the
// next, so a worker checks every file without fresh memory.
class ReplayChecker {
public:
    // Loads what the check reads, tests the length (before the actions are
    // decoded) and analyses one replay. outcome gets the names for kChecked
    // and the reason for the others; CheckResults::ApplyCheck records it.
    ReplayCheck Check(const std::string& path, const DetectionSettings& settings, ReplayOutcome& outcome);
    // The same for a replay's bytes in memory.
    ReplayCheck Check(const uint8_t* data, size_t size, const DetectionSettings& settings, ReplayOutcome& outcome);

private:
    ReplayCheck Finish(LoadStatus status, const DetectionSettings& settings, ReplayOutcome& outcome);

    BWrepFile replay;
    ReplayAnalysis analysis;
};
