#include "ReplayCheck.h"

ReplayCheck ReplayChecker::Check(const std::string& path, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    return Finish(replay.LoadForCheck(path, settings.MinimumFrames()), settings, outcome);
}

ReplayCheck ReplayChecker::Check(
    const uint8_t* data, size_t size, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    return Finish(replay.LoadForCheck(data, size, settings.MinimumFrames()), settings, outcome);
}

ReplayCheck ReplayChecker::Finish(LoadStatus status, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    outcome.Clear();
    if (status == LoadStatus::kUnreadable) {
        outcome.skipReason = replay.LoadError();
        return ReplayCheck::kUnreadable;
    }
    // A header of the most frames there are passes the early test whatever
    // the minimum; the length is decided here.
    if (status == LoadStatus::kTooShort || !LongEnough(replay.header.frameCount, settings.MinimumGameTime())) {
        outcome.skipReason = "too short";
        return ReplayCheck::kTooShort;
    }
    analysis.Analyse(replay, outcome);
    return ReplayCheck::kChecked;
}
