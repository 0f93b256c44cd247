#include "ReplayCheck.h"

namespace {

// Whether the actions decode as a load that keeps records would find.
const char* WhyActionsDoNotDecode(const BWrepFile& replay)
{
    // As many actions as the record list takes: every action takes two bytes at least.
    const uint32_t size = replay.actions.dataSize;
    const WalkResult walk =
        WalkActions(replay.actions.data.data(), size, ActionCodesOf(replay.format), size / 2, [](const ActionView&) {});
    return walk.end == WalkEnd::kEnd ? nullptr : ActionDataFault();
}

}  // namespace

ReplayCheck ReplayChecker::Check(const std::string& path, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    return Finish(replay.LoadActionData(path, settings.MinimumFrames()), settings, outcome);
}

ReplayCheck ReplayChecker::Check(
    const uint8_t* data, size_t size, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    return Finish(replay.LoadActionData(data, size, settings.MinimumFrames()), settings, outcome);
}

ReplayCheck ReplayChecker::Finish(LoadStatus status, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    outcome.Clear();
    if (status == LoadStatus::kUnreadable) {
        outcome.skipReason = replay.LoadError();
        return ReplayCheck::kUnreadable;
    }
    // A header of the most frames there are passes the early test whatever
    // the minimum; the length is decided here, once the actions are known
    // to decode, as they are before it in a load.
    const bool longEnough = LongEnough(replay.header.frameCount, settings.MinimumGameTime());
    if (status == LoadStatus::kLoaded && !longEnough) {
        if (const char* fault = WhyActionsDoNotDecode(replay)) {
            outcome.skipReason = fault;
            return ReplayCheck::kUnreadable;
        }
    }
    if (status == LoadStatus::kTooShort || !longEnough) {
        outcome.skipReason = "too short";
        return ReplayCheck::kTooShort;
    }
    // The actions are decoded as they are analysed.
    return analysis.Analyse(replay, outcome) ? ReplayCheck::kChecked : ReplayCheck::kUnreadable;
}
