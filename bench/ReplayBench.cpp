// Throughput of the replay reader over the real replay corpus: Explode in MB of
// output per second on the corpus's compressed chunks, and Load in replays per
// second. Nothing is measured when the corpus is absent.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BWrepFile.h"
#include "ByteReader.h"
#include "Corpus.h"
#include "Explode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The compressed chunks of one section; they share one work area when decoded.
struct SectionChunks {
    // Kept in file order, because each chunk is decoded with the work area as the chunk before it
    // left it.
    std::vector<Bytes> chunks;
};

// An unreadable path gives an empty vector, not an error; CollectChunks then stops at its first
// read.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks one stored section of decoded size `size`, keeping its compressed
// chunks. For a 4-byte section it also gives the value the section holds.
bool WalkSection(ByteReader& reader, uint32_t size, std::vector<SectionChunks>& sections, uint32_t* value)
{
    // Read only to step over it: the walk does not compare it with the decoded bytes.
    uint32_t checksum = 0;
    uint32_t count = 0;
    if (!reader.ReadU32LittleEndian(checksum) || !reader.ReadU32LittleEndian(count))
        return false;
    SectionChunks section;
    Bytes decoded;
    // Taken as signed, a count of 0x80000000 or more is negative, so the section is treated as
    // having no chunks.
    for (uint32_t i = 0; i<count&& static_cast<int32_t>(count)> 0; ++i) {
        uint32_t length = 0;
        // Checking the length against what is left comes before the allocation, so a damaged
        // length cannot ask for gigabytes.
        if (!reader.ReadU32LittleEndian(length) || length > reader.Remaining())
            return false;
        Bytes chunk(length);
        reader.ReadBytes(chunk.data(), length);
        // The decoded size this chunk should have. For a section of kChunkSize + 100 bytes, chunk
        // 0 has kChunkSize and chunk 1 has 100. A chunk whose stored length equals it was stored
        // uncompressed: it can help to form the value, but is not kept for measuring.
        const uint32_t nominal = std::min(size - kChunkSize * i, kChunkSize);
        if (length == nominal) {
            decoded.insert(decoded.end(), chunk.begin(), chunk.end());
            continue;
        }
        // Decoding is needed only where the caller must know the content to go on: the magic, and
        // the sizes of the sections that follow. Other sections are just cut into chunks.
        if (value != nullptr) {
            auto state = std::make_unique<ExplodeState>();
            uint8_t out[kChunkSize];
            ExplodeIo io;
            io.inData = chunk.data();
            io.inSize = length;
            io.outData = out;
            io.outSize = kChunkSize;
            // The output position is checked before the copy below, which would otherwise read
            // past the end of out.
            if (Explode(*state, io) != kExplodeOk || io.outPos > kChunkSize)
                return false;
            decoded.insert(decoded.end(), out, out + io.outPos);
        }
        section.chunks.push_back(std::move(chunk));
    }
    if (value != nullptr) {
        ByteReader bytes(decoded.data(), decoded.size());
        *value = 0;
        bytes.ReadU32LittleEndian(*value);
    }
    // A section stored wholly uncompressed adds no entry. One that fails midway is dropped too,
    // while sections added before it stay in the list.
    if (!section.chunks.empty())
        sections.push_back(std::move(section));
    return true;
}

// The compressed chunks of one replay file, section by section.
void CollectChunks(const Bytes& file, std::vector<SectionChunks>& sections)
{
    // The order of the walks is the layout of the file: magic, header, then two blocks of data,
    // each preceded by a 4-byte section with its size. Any failure ends the walk, since the start
    // of the next section is then unknown.
    ByteReader reader(file.data(), file.size());
    uint32_t magic = 0;
    if (!WalkSection(reader, 4, sections, &magic) || magic != kReplayMagic)
        return;
    if (!WalkSection(reader, kHeaderSize, sections, nullptr))
        return;
    for (int data = 0; data < 2; ++data) {
        uint32_t size = 0;
        if (!WalkSection(reader, 4, sections, &size))
            return;
        // A size of 0 has no data section behind it; walking one would take the next size section
        // for data.
        if (size > 0 && !WalkSection(reader, size, sections, nullptr))
            return;
    }
}

struct Corpus {
    std::vector<std::string> loadable;  // paths of the replays the reader loads
    // In the same order as loadable, so that loading from file and from memory work on the same
    // replays.
    std::vector<Bytes> loadableBytes;
    std::vector<SectionChunks> sections;  // compressed chunks of the legacy replays
    uint64_t chunkCount = 0;
};

const Corpus& TheCorpus()
{
    // Built on the first call and shared by all the benchmarks. Each one calls this before its
    // timed loop, so reading the corpus is not measured.
    static const Corpus corpus = [] {
        Corpus c;
        for (const CorpusEntry& entry : ReadCorpus()) {
            const std::filesystem::path path = CorpusReplayDir() / entry.file;
            // Independent of the format test below: a replay can serve the Load benchmarks, the
            // Explode benchmark, both or neither.
            if (entry.loadPredicted) {
                c.loadable.push_back(path.string());
                c.loadableBytes.push_back(ReadFile(path));
            }
            if (entry.format == "legacy-dcl")
                CollectChunks(ReadFile(path), c.sections);
        }
        for (const SectionChunks& section : c.sections)
            c.chunkCount += section.chunks.size();
        return c;
    }();
    return corpus;
}

// Times decompression alone: the chunks were cut out beforehand, so no file access or section
// parsing is included.
void BM_Explode(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    auto work = std::make_unique<ExplodeState>();
    uint8_t out[kChunkSize];
    uint64_t produced = 0;
    for (auto _ : state) {
        for (const SectionChunks& section : corpus.sections) {
            std::memset(work.get(), 0, sizeof(ExplodeState));  // once per section, as the reader does
            for (const Bytes& chunk : section.chunks) {
                ExplodeIo io;
                io.inData = chunk.data();
                io.inSize = static_cast<uint32_t>(chunk.size());
                io.outData = out;
                io.outSize = kChunkSize;
                Explode(*work, io);
                // Counts decoded bytes, not compressed input, so the rate is that of the output.
                produced += io.outPos;
            }
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(produced));
    // The same total as above in units of 1,000,000 bytes; kIsRate divides it by the elapsed time.
    state.counters["MB"] = benchmark::Counter(static_cast<double>(produced) / 1e6, benchmark::Counter::kIsRate);
    state.counters["chunks"] = static_cast<double>(corpus.chunkCount);
}

// Opens and reads each file inside the timed loop, and builds and destroys a BWrepFile for every
// replay.
void BM_LoadFromFile(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    int64_t replays = 0;
    for (auto _ : state) {
        for (const std::string& path : corpus.loadable) {
            BWrepFile replay;
            benchmark::DoNotOptimize(replay.Load(path.c_str()));
            ++replays;
        }
    }
    state.SetItemsProcessed(replays);
    state.counters["replays/s"] = benchmark::Counter(static_cast<double>(replays), benchmark::Counter::kIsRate);
}

// What a check run's worker does: one object for every replay, the map
// stepped over, games shorter than the default 15 minutes stopped at the header.
void BM_LoadForCheck(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    // Each Arg given at registration arrives here. With 0 there is no lower limit, as an unsigned
    // frame count cannot be below it.
    const uint32_t minimumFrameCount = static_cast<uint32_t>(state.range(0));
    int64_t replays = 0;
    // Declared outside the loop, unlike in the two Load benchmarks, so building the object is not
    // timed.
    BWrepFile replay;
    for (auto _ : state) {
        for (const std::string& path : corpus.loadable) {
            benchmark::DoNotOptimize(replay.LoadForCheck(path, minimumFrameCount));
            ++replays;
        }
    }
    state.SetItemsProcessed(replays);
    state.counters["replays/s"] = benchmark::Counter(static_cast<double>(replays), benchmark::Counter::kIsRate);
}

// Does the work of BM_LoadFromFile on bytes already in memory; the difference between the two is
// roughly the cost of file access.
void BM_LoadFromMemory(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    int64_t replays = 0;
    for (auto _ : state) {
        for (const Bytes& bytes : corpus.loadableBytes) {
            BWrepFile replay;
            benchmark::DoNotOptimize(replay.Load(bytes.data(), bytes.size()));
            ++replays;
        }
    }
    state.SetItemsProcessed(replays);
    state.counters["replays/s"] = benchmark::Counter(static_cast<double>(replays), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes the flags it knows out of argv, so whatever is left for the next check is a mistyped
    // or foreign argument.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Tested before anything is registered; a missing corpus ends the program with 0, so it does
    // not count as a failure.
    if (!HaveCorpus()) {
        std::printf("No replay corpus at %s: nothing to measure.\n", CorpusDir().string().c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("Explode/corpus_chunks", BM_Explode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Load/from_file", BM_LoadFromFile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Load/from_memory", BM_LoadFromMemory)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadForCheck/reused", BM_LoadForCheck)
        ->Arg(0)
        ->Arg(21420)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
