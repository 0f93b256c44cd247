// The whole check of one replay over any bytes: load, game length, both
// passes of the analysis, the player records and the rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BWrepFile.h"
#include "CheckResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentProgress progress;
    static CheckResults results(progress);
    static ReplayChecker checker;
    static ReplayOutcome outcome;
    results.ClearResults();
    // Every game long enough, so the analysis sees every loadable input. One
    // checker for every input, as a worker keeps its buffers and tables.
    static const DetectionSettings anyLength(0, kLowSuspicious.defaultValue, kMedSuspicious.defaultValue);
    const ReplayCheck check = checker.Check(data, size, anyLength, outcome);
    results.ApplyCheck(check, outcome, "fuzz.rep");
    // Twice, as a folder given twice would check it.
    results.ApplyCheck(check, outcome, "fuzz.rep");
    const std::vector<ResultRow> rows = results.Rows();
    if (check == ReplayCheck::kChecked && results.players.size() > static_cast<size_t>(kSlotCount))
        __builtin_trap();
    if (rows.size() != results.players.size())
        __builtin_trap();
    return 0;
}
