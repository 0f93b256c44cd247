// The check of one replay file: load, game length, analysis. One checker per
// thread; checkers share nothing, so workers check files side by side.
#pragma once

#include <cstdint>
#include <string>

#include "BWrepFile.h"
#include "ReplayAnalysis.h"

// What became of one replay handed to the check.
enum class ReplayCheck : uint8_t {
    kChecked,
    kUnreadable,  // not a file, did not open or did not decode
    kTooShort,  // shorter than "MinimumGameTime"
};

// Loads a replay, refusing anything that is not a regular file (a named pipe
// would block). On failure reason, when given, says why in a few words.
bool LoadReplay(BWrepFile& replay, const std::string& path, std::string* reason = nullptr);
// Whether a game of frameCount frames lasts at least minimumMinutes whole minutes.
bool LongEnough(uint32_t frameCount, int minimumMinutes);

class ReplayChecker {
public:
    // Loads, tests the length and analyses one replay. outcome gets the names
    // for kChecked and the reason for the others; CheckResults::ApplyCheck
    // records it.
    ReplayCheck Check(const std::string& path, int minimumGameTime, ReplayOutcome& outcome);
    // The steps after the load: the length test and the analysis.
    ReplayCheck CheckLoaded(const BWrepFile& replay, int minimumGameTime, ReplayOutcome& outcome);

private:
    ReplayAnalysis analysis;
};
