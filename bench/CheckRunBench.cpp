// Speed of the whole check run over the real replays: search, load, both
// passes and the rows, in replays per second, with 1 worker and with one per
// core; and of the analysis alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CheckResults.h"
#include "DetectionSettings.h"

namespace {

const std::string kReplayFolder = std::string(VARNSIGHT_CORPUS_DIR) + "/replays";

class NoRows : public ResultRows {
public:
    void DeleteAllRows() override { }
    int InsertRow(int position, const std::string&, uint32_t, uint32_t) override { return position; }
    void SetItemText(int, int, const std::string&) override { }
    void RecalcLayout() override { }
    void RequestRepaint() override { }
};

void BM_SearchAndCheck(benchmark::State& state)
{
    if (!std::filesystem::is_directory(kReplayFolder)) {
        state.SkipWithError("no replay corpus");
        return;
    }
    OKIni config;
    SilentProgress progress;
    NoRows rows;
    CheckResults results(config, progress, rows);
    results.jobs = static_cast<unsigned>(state.range(0));
    int64_t replays = 0;
    for (auto _ : state) {
        results.SearchAndCheck({kReplayFolder});
        replays += static_cast<int64_t>(results.replayFiles.size());
    }
    state.counters["replays/s"] = benchmark::Counter(static_cast<double>(replays), benchmark::Counter::kIsRate);
    state.counters["checked"] = results.runCounts.checked;
}
BENCHMARK(BM_SearchAndCheck)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(static_cast<int64_t>(DefaultJobs()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Both passes only, over the replays that are checked, loaded beforehand.
void BM_AnalyseLoaded(benchmark::State& state)
{
    // Loaded once for every call: the benchmark calls this function several times.
    static const std::vector<std::unique_ptr<BWrepFile>> loaded = [] {
        std::vector<std::unique_ptr<BWrepFile>> replays;
        if (std::filesystem::is_directory(kReplayFolder)) {
            for (const auto& entry : std::filesystem::directory_iterator(kReplayFolder)) {
                auto replay = std::make_unique<BWrepFile>();
                if (replay->Load(entry.path().string()) &&
                    LongEnough(replay->header.frameCount, kMinimumGameTime.defaultValue))
                    replays.push_back(std::move(replay));
            }
        }
        return replays;
    }();
    if (loaded.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    ReplayAnalysis analysis;
    ReplayOutcome outcome;
    int64_t replays = 0;
    for (auto _ : state) {
        for (const auto& replay : loaded) {
            analysis.Analyse(*replay, outcome);
            benchmark::DoNotOptimize(outcome.suspiciousNames.data());
        }
        replays += static_cast<int64_t>(loaded.size());
    }
    state.counters["replays/s"] = benchmark::Counter(static_cast<double>(replays), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyseLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
