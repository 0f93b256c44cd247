/*
 * Decides whether one replay gets analysed, and records the reason when it does not. The Check
 * overloads load a path or a byte buffer into the replay member and pass the load's status to
 * Finish. Finish tests in a fixed order: unreadable, outside the dates, too short, then the
 * analysis itself. Facts are added last, for checked and too short replays alike, when the rules
 * ask for them.
 */
#include "ReplayCheck.h"

#include "GameFacts.h"

namespace {

// Whether the actions decode as a load that keeps records would find.
const char* WhyActionsDoNotDecode(const BWrepFile& replay)
{
    // The visitor does nothing, as only the way the walk ends matters here.
    const WalkEnd end = WalkActions(
        replay.actions.data.data(), replay.actions.dataSize, ActionCodesOf(replay.format), [](const ActionView&) {});
    return end == WalkEnd::kEnd ? nullptr : ActionDataFault();
}

}  // namespace

bool SinceOfDate(std::string_view isoDate, int64_t& since)
{
    return ParseIsoDate(isoDate, since);
}

bool UntilOfDate(std::string_view isoDate, int64_t& until)
{
    int64_t dayStart = 0;
    if (!ParseIsoDate(isoDate, dayStart))
        return false;
    // The day's last second, 23:59:59, because Finish still accepts a start equal to until.
    until = dayStart + 86399;
    return true;
}

ReplayCheck ReplayChecker::Check(const std::string& path, const CheckRules& rules, ReplayOutcome& outcome)
{
    return Finish(replay.LoadActionData(path, rules.settings.MinimumFrames()), rules, outcome);
}

ReplayCheck ReplayChecker::Check(const uint8_t* data, size_t size, const CheckRules& rules, ReplayOutcome& outcome)
{
    return Finish(replay.LoadActionData(data, size, rules.settings.MinimumFrames()), rules, outcome);
}

ReplayCheck ReplayChecker::Check(const std::string& path, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    CheckRules rules;
    rules.settings = settings;
    return Check(path, rules, outcome);
}

ReplayCheck ReplayChecker::Check(
    const uint8_t* data, size_t size, const DetectionSettings& settings, ReplayOutcome& outcome)
{
    CheckRules rules;
    rules.settings = settings;
    return Check(data, size, rules, outcome);
}

ReplayCheck ReplayChecker::Finish(LoadStatus status, const CheckRules& rules, ReplayOutcome& outcome)
{
    // Analyse clears the outcome too, but the early returns below come before it and would leave
    // the last replay's results standing.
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
    // the minimum; the length is decided here, once the actions are known
    // to decode, as they are before it in a load.
    const bool longEnough = LongEnough(replay.header.frameCount, rules.settings.MinimumGameTime());
    // Actions that do not decode outrank a short length: such a replay counts as unreadable, not
    // too short. A long enough one skips this walk, since Analyse decodes the actions anyway.
    if (status == LoadStatus::kLoaded && !longEnough) {
        if (const char* fault = WhyActionsDoNotDecode(replay)) {
            outcome.skipReason = fault;
            return ReplayCheck::kUnreadable;
        }
    }
    ReplayCheck check = ReplayCheck::kChecked;
    if (status == LoadStatus::kTooShort || !longEnough) {
        outcome.skipReason = "too short";
        check = ReplayCheck::kTooShort;
    } else if (!analysis.Analyse(replay, outcome)) {
        // The actions are decoded as they are analysed.
        return ReplayCheck::kUnreadable;
    }
    if (rules.facts) {
        ReadGameFacts(replay.header, outcome.facts);
        outcome.format = replay.format;
        outcome.hasFacts = true;
    }
    return check;
}
