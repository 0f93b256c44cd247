#include "ReplayCheck.h"

ReplayCheck ReplayChecker::Check(const std::string& path, const CheckRules& rules, ReplayOutcome& outcome)
{
    return Finish(replay.LoadForCheck(path, rules.settings.MinimumFrames()), rules, outcome);
}

ReplayCheck ReplayChecker::Check(const uint8_t* data, size_t size, const CheckRules& rules, ReplayOutcome& outcome)
{
    return Finish(replay.LoadForCheck(data, size, rules.settings.MinimumFrames()), rules, outcome);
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
    if (status == LoadStatus::kTooShort || !LongEnough(replay.header.frameCount, rules.settings.MinimumGameTime())) {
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
