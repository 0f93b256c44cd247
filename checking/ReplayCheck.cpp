#include "ReplayCheck.h"

#include <cmath>
#include <limits>

bool LongEnough(uint32_t frameCount, int minimumMinutes)
{
    // The game runs at 23.8 frames per second, taken in single precision.
    const double framesPerSecond = static_cast<double>(23.8f);
    const int64_t seconds = static_cast<int64_t>(frameCount / framesPerSecond);
    return seconds / 60 >= minimumMinutes;
}

uint32_t MinimumFrameCount(int minimumMinutes)
{
    constexpr uint32_t kMost = std::numeric_limits<uint32_t>::max();
    if (LongEnough(0, minimumMinutes))
        return 0;
    if (!LongEnough(kMost, minimumMinutes))
        return kMost;
    // Near the answer by arithmetic, then exact by the test itself.
    const double estimate = std::ceil(60.0 * minimumMinutes * static_cast<double>(23.8f));
    uint32_t frames = estimate >= kMost ? kMost : static_cast<uint32_t>(estimate);
    while (frames < kMost && !LongEnough(frames, minimumMinutes))
        ++frames;
    while (frames > 0 && LongEnough(frames - 1, minimumMinutes))
        --frames;
    return frames;
}

ReplayCheck ReplayChecker::Check(const std::string& path, const CheckRules& rules, ReplayOutcome& outcome)
{
    return Finish(replay.LoadForCheck(path, MinimumFrameCount(rules.minimumGameTime)), rules, outcome);
}

ReplayCheck ReplayChecker::Check(const uint8_t* data, size_t size, const CheckRules& rules, ReplayOutcome& outcome)
{
    return Finish(replay.LoadForCheck(data, size, MinimumFrameCount(rules.minimumGameTime)), rules, outcome);
}

ReplayCheck ReplayChecker::Check(const std::string& path, int minimumGameTime, ReplayOutcome& outcome)
{
    CheckRules rules;
    rules.minimumGameTime = minimumGameTime;
    return Check(path, rules, outcome);
}

ReplayCheck ReplayChecker::Check(const uint8_t* data, size_t size, int minimumGameTime, ReplayOutcome& outcome)
{
    CheckRules rules;
    rules.minimumGameTime = minimumGameTime;
    return Check(data, size, rules, outcome);
}

ReplayCheck ReplayChecker::Finish(LoadStatus status, const CheckRules& rules, ReplayOutcome& outcome)
{
    outcome.Clear();
    if (status == LoadStatus::kUnreadable) {
        outcome.skipReason = replay.LoadError();
        return ReplayCheck::kUnreadable;
    }
    if (rules.HasDates()) {
        const int64_t start = GameStartTime(replay.header);
        if (start < rules.since || start > rules.until) {
            outcome.skipReason = "outside the dates";
            return ReplayCheck::kOutsideDates;
        }
    }
    // A header of the most frames there are passes the early test whatever
    // the minimum; the length is decided here.
    ReplayCheck check = ReplayCheck::kChecked;
    if (status == LoadStatus::kTooShort || !LongEnough(replay.header.frameCount, rules.minimumGameTime)) {
        outcome.skipReason = "too short";
        check = ReplayCheck::kTooShort;
    } else {
        analysis.Analyse(replay, outcome);
    }
    if (rules.facts) {
        ReadGameFacts(replay.header, outcome.facts);
        outcome.format = replay.format;
        outcome.hasFacts = true;
    }
    return check;
}
