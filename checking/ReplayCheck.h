// The check of one replay file: load, game length, analysis. One checker per
// thread; checkers share nothing, so workers check files side by side.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "BWrepFile.h"
#include "DetectionSettings.h"
#include "ReplayAnalysis.h"

// What became of one replay handed to the check.
enum class ReplayCheck : uint8_t {
    kChecked,
    kUnreadable,  // not a file, did not open or did not decode
    kTooShort,  // shorter than "MinimumGameTime"
    kOutsideDates,  // started before or after the dates asked for
    // Not a replay's: a folder of the search that could not be listed or
    // entered, so whatever it holds was not checked.
    kFolderNotSearched,
};

// What a check decides beyond the analysis, the same for every replay of a run.
struct CheckRules {
    DetectionSettings settings;
    // Only games that started in this range of Unix times (UTC, both ends
    // included) are checked; the others are kOutsideDates, whatever their length.
    int64_t since = std::numeric_limits<int64_t>::min();
    int64_t until = std::numeric_limits<int64_t>::max();
    // The outcome gets the game's facts for every replay checked or too short.
    bool facts = false;

    bool HasDates() const
    {
        return since != std::numeric_limits<int64_t>::min() || until != std::numeric_limits<int64_t>::max();
    }
};

// The ends of a range of ISO dates ("YYYY-MM-DD", UTC) that holds both days
// whole: the first second of the since day and the last of the until day.
// False, with the time unchanged, for a text that is no date.
bool SinceOfDate(std::string_view isoDate, int64_t& since);
bool UntilOfDate(std::string_view isoDate, int64_t& until);

// Keeps the replay's buffers and the analysis tables from one replay to the
// next, so a worker checks every file without fresh memory.
class ReplayChecker {
public:
    // Loads what the check reads, tests the length (before the actions are
    // decoded) and analyses one replay. outcome gets the names for kChecked
    // and the reason for the others; CheckResults::ApplyCheck records it.
    ReplayCheck Check(const std::string& path, const CheckRules& rules, ReplayOutcome& outcome);
    // The same for a replay's bytes in memory.
    ReplayCheck Check(const uint8_t* data, size_t size, const CheckRules& rules, ReplayOutcome& outcome);
    // With the settings alone: every date, no facts.
    ReplayCheck Check(const std::string& path, const DetectionSettings& settings, ReplayOutcome& outcome);
    ReplayCheck Check(const uint8_t* data, size_t size, const DetectionSettings& settings, ReplayOutcome& outcome);

private:
    ReplayCheck Finish(LoadStatus status, const CheckRules& rules, ReplayOutcome& outcome);

    BWrepFile replay;
    ReplayAnalysis analysis;
};
