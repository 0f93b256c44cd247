// The whole check of one replay over any bytes: load, game length, both
// passes of the analysis, the player records and the rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BWrepFile.h"
#include "CheckResults.h"

namespace {

// Rows go nowhere, but every call is made as the window's list receives it.
class CountingRows : public ResultRows {
public:
    void DeleteAllRows() override { rows = 0; }
    int InsertRow(int position, const std::string& text, uint32_t, uint32_t) override
    {
        size += text.size();
        ++rows;
        return position;
    }
    void SetItemText(int, int, const std::string& text) override { size += text.size(); }
    void RecalcLayout() override { }
    void RequestRepaint() override { }

    int rows = 0;
    size_t size = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OKIni config;
    static SilentProgress progress;
    static CountingRows rows;
    static CheckResults results(config, progress, rows);
    static ReplayChecker checker;
    static ReplayOutcome outcome;
    results.ClearResults();
    // Every game long enough, so the analysis sees every loadable input. One
    // checker for every input, as a worker keeps its buffers and tables.
    const ReplayCheck check = checker.Check(data, size, 0, outcome);
    results.ApplyCheck(check, outcome, "fuzz.rep");
    // Twice, as a folder given twice would check it.
    results.ApplyCheck(check, outcome, "fuzz.rep");
    results.FillList();
    if (check == ReplayCheck::kChecked && results.players.size() > static_cast<size_t>(kSlotCount))
        __builtin_trap();
    if (rows.rows != static_cast<int>(results.players.size()))
        __builtin_trap();
    return 0;
}
