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

ReplayCheck ReplayChecker::Check(const std::string& path, int minimumGameTime, ReplayOutcome& outcome)
{
    return Finish(replay.LoadActionData(path, MinimumFrameCount(minimumGameTime)), minimumGameTime, outcome);
}

ReplayCheck ReplayChecker::Check(const uint8_t* data, size_t size, int minimumGameTime, ReplayOutcome& outcome)
{
    return Finish(replay.LoadActionData(data, size, MinimumFrameCount(minimumGameTime)), minimumGameTime, outcome);
}

namespace {

// Whether the actions decode as a load that keeps records would find.
const char* WhyActionsDoNotDecode(const BWrepFile& replay)
{
    const WalkResult walk = WalkActions(replay.actions.data.data(), replay.actions.dataSize,
        ActionCodesOf(replay.format), kMaxActionRecords, [](const ActionView&) {});
    return walk.end == WalkEnd::kEnd ? nullptr : ActionDataFault(walk.actions);
}

}  // namespace

ReplayCheck ReplayChecker::Finish(LoadStatus status, int minimumGameTime, ReplayOutcome& outcome)
{
    outcome.Clear();
    if (status == LoadStatus::kUnreadable) {
        outcome.skipReason = replay.LoadError();
        return ReplayCheck::kUnreadable;
    }
    // A header of the most frames there are passes the early test whatever
    // the minimum; the length is decided here, once the actions are known
    // to decode, as they are before it in a load.
    if (status == LoadStatus::kLoaded && !LongEnough(replay.header.frameCount, minimumGameTime)) {
        if (const char* fault = WhyActionsDoNotDecode(replay)) {
            outcome.skipReason = fault;
            return ReplayCheck::kUnreadable;
        }
    }
    if (status == LoadStatus::kTooShort || !LongEnough(replay.header.frameCount, minimumGameTime)) {
        outcome.skipReason = "too short";
        return ReplayCheck::kTooShort;
    }
    // The actions are decoded as they are analysed.
    return analysis.Analyse(replay, outcome) ? ReplayCheck::kChecked : ReplayCheck::kUnreadable;
}
