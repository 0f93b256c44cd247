// The whole check of one replay over any bytes: load, game length, both
// passes of the analysis, the player records and the rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    // fmemopen refuses an empty buffer; the reader sees an empty stream instead.
    std::vector<uint8_t> bytes(data, data + size);
    std::FILE* stream = size != 0 ? fmemopen(bytes.data(), bytes.size(), "rb") : std::tmpfile();
    if (stream == nullptr)
        return 0;
    BWrepFile replay;
    const bool loaded = replay.Load(stream);
    std::fclose(stream);

    static OKIni config;
    static SilentProgress progress;
    static CountingRows rows;
    static CheckResults results(config, progress, rows);
    static ReplayChecker checker;
    static ReplayOutcome outcome;
    results.ClearResults();
    // Every game long enough, so the analysis sees every loadable input.
    const ReplayCheck check = loaded ? checker.CheckLoaded(replay, 0, outcome) : ReplayCheck::kUnreadable;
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
