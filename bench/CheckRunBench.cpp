// Speed of the whole check run over the real replays: search, load, both
// passes and the rows, in replays per second, with 1 and 2 workers and one per
// core; the run against its floor (reading the files and decompressing what a
// check cannot do without) in the same process; and the analysis and the bare
// walk of its action data alone.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CheckResults.h"
#include "DetectionSettings.h"
#include "ReplaySearch.h"

namespace {

const std::string kReplayFolder = std::string(VARNSIGHT_CORPUS_DIR) + "/replays";

void BM_SearchAndCheck(benchmark::State& state)
{
    if (!std::filesystem::is_directory(kReplayFolder)) {
        state.SkipWithError("no replay corpus");
        return;
    }
    SilentProgress progress;
    CheckResults results(progress);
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
    ->Arg(2)
    ->Arg(static_cast<int64_t>(DefaultJobs()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What no check can avoid: read every file whole, decompress the header, and
// for the replays long enough the action section. Returns the files read.
size_t ReadFloor(
    const std::vector<std::string>& files, uint32_t minimumFrames, FileBytes& bytes, std::vector<uint8_t>& actionData)
{
    size_t read = 0;
    for (const std::string& path : files) {
        if (!ReadWholeFile(path, kMaxReplayFileSize, bytes).Ok())
            continue;
        ++read;
        SectionSource source(bytes.Data(), bytes.Size());
        uint8_t value[4] = {};
        if (ReadSection(source, value, 4, 4) != kSectionRead)
            continue;
        uint32_t magic = 0;
        std::memcpy(&magic, value, 4);
        if (magic == kExtendedReplayMagic)
            source.Skip(4);
        else if (magic != kReplayMagic)
            continue;
        uint8_t header[kHeaderSize] = {};
        if (ReadSection(source, header, kHeaderSize, kHeaderSize, nullptr, ChunkCodecs::kDclOrZlib) != kSectionRead)
            continue;
        uint32_t frames = 0;
        std::memcpy(&frames, header + kHeaderFrameCount, 4);
        if (frames < minimumFrames)
            continue;
        if (ReadSection(source, value, 4, 4, nullptr, ChunkCodecs::kDclOrZlib) != kSectionRead)
            continue;
        uint32_t size = 0;
        std::memcpy(&size, value, 4);
        // Real replays only; a size no file of this length can fill is left alone.
        if (size > 64 * source.Remaining() + kChunkSize)
            continue;
        if (actionData.size() < size)
            actionData.resize(size);
        ReadSection(source, actionData.data(), size, size, nullptr, ChunkCodecs::kDclOrZlib);
        benchmark::DoNotOptimize(actionData.data());
    }
    return read;
}

// CPU time of the calling thread, which does all of a 1-job run's work: what
// a busy machine takes away from the thread does not count.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The check run with 1 job and the floor, taken in turns in each iteration so
// that a busy machine slows both alike; check/floor is the ratio of their
// times, in CPU time of the thread (cpu) and in real time.
void BM_CheckAgainstFloor(benchmark::State& state)
{
    if (!std::filesystem::is_directory(kReplayFolder)) {
        state.SkipWithError("no replay corpus");
        return;
    }
    SilentProgress progress;
    CheckResults results(progress);
    results.jobs = 1;
    std::vector<std::string> files;
    CollectReplayFiles(kReplayFolder, files);
    const uint32_t minimumFrames = DetectionSettings().MinimumFrames();
    FileBytes bytes;
    std::vector<uint8_t> actionData;
    using Clock = std::chrono::steady_clock;
    Clock::duration checkTime{};
    Clock::duration floorTime{};
    double checkCpu = 0;
    double floorCpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double startCpu = ThreadCpuMs();
        results.SearchAndCheck({kReplayFolder});
        const auto checked = Clock::now();
        const double checkedCpu = ThreadCpuMs();
        benchmark::DoNotOptimize(ReadFloor(files, minimumFrames, bytes, actionData));
        const auto done = Clock::now();
        const double doneCpu = ThreadCpuMs();
        checkTime += checked - start;
        floorTime += done - checked;
        checkCpu += checkedCpu - startCpu;
        floorCpu += doneCpu - checkedCpu;
    }
    const double perFile = static_cast<double>(state.iterations()) * static_cast<double>(files.size());
    const double check = std::chrono::duration<double, std::milli>(checkTime).count();
    const double floor = std::chrono::duration<double, std::milli>(floorTime).count();
    state.counters["check_ms/file"] = check / perFile;
    state.counters["floor_ms/file"] = floor / perFile;
    state.counters["check/floor"] = floor > 0 ? check / floor : 0;
    state.counters["cpu_check_ms/file"] = checkCpu / perFile;
    state.counters["cpu_floor_ms/file"] = floorCpu / perFile;
    state.counters["cpu_check/floor"] = floorCpu > 0 ? checkCpu / floorCpu : 0;
}
BENCHMARK(BM_CheckAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// The replays that are checked, loaded once for every benchmark that uses
// them: the benchmark calls each function several times.
const std::vector<std::unique_ptr<BWrepFile>>& LoadedReplays()
{
    static const std::vector<std::unique_ptr<BWrepFile>> loaded = [] {
        std::vector<std::unique_ptr<BWrepFile>> replays;
        if (std::filesystem::is_directory(kReplayFolder)) {
            for (const auto& entry : std::filesystem::directory_iterator(kReplayFolder)) {
                auto replay = std::make_unique<BWrepFile>();
                if (replay->Load(entry.path().string()) &&
                    LongEnough(replay->header.frameCount, DetectionSettings().MinimumGameTime()))
                    replays.push_back(std::move(replay));
            }
        }
        return replays;
    }();
    return loaded;
}

// Both passes only, over the replays that are checked, loaded beforehand.
void BM_AnalyseLoaded(benchmark::State& state)
{
    const auto& loaded = LoadedReplays();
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

// The same replays walked with nothing done but reading each action's code:
// the part of the analysis's time that the stream's shape alone costs.
void BM_WalkLoaded(benchmark::State& state)
{
    const auto& loaded = LoadedReplays();
    if (loaded.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    int64_t actions = 0;
    for (auto _ : state) {
        uint32_t codes = 0;
        for (const auto& replay : loaded) {
            WalkActions(replay->actions.data.data(), replay->actions.dataSize, ActionCodesOf(replay->format),
                [&](const ActionView& action) {
                    codes += action.actionId;
                    ++actions;
                });
        }
        benchmark::DoNotOptimize(codes);
    }
    state.counters["actions/s"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
