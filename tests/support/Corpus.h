// The folder of real replays that tests and benchmarks read when it is present
// (VARNSIGHT_CORPUS_DIR), and the facts recorded about each file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct CorpusEntry {
    std::string file;  // e.g. "r001.rep", inside CorpusReplayDir()
    std::string format;  // e.g. "legacy-dcl", "scr-1.21-zlib"
    uint32_t frameCount = 0;  // header frame count (0 when not recorded)
    uint32_t lastBlockFrame = 0;
    bool hasActions = false;  // a last block frame is recorded
    int playerCount = 0;
    bool loadPredicted = false;  // the legacy reader is expected to load the file
    std::vector<std::string> players;  // names in slot order, as listed in SOURCES.md (may be escaped)
    std::map<std::string, std::string> columns;  // every column of sources.tsv by its name

    // Whether this reader loads the file: legacy replays where predicted, and
    // every replay of patch 1.18 or later.
    bool Loads() const { return loadPredicted || format.rfind("scr-", 0) == 0; }
};

std::filesystem::path CorpusDir();
std::filesystem::path CorpusReplayDir();
// True when the replays and sources.tsv are there.
bool HaveCorpus();
// Every file listed in sources.tsv, in order, with the players from SOURCES.md;
// empty when the corpus is absent.
std::vector<CorpusEntry> ReadCorpus();
