/*
 * Joins two tables of the corpus folder into CorpusEntry records. ReadCorpus takes its rows from
 * sources.tsv, whose first line names the columns, and looks up the players by file name in the
 * cells ReadPlayerCells took from SOURCES.md. A missing column or player cell leaves an empty or
 * zero field instead of failing.
 */
#include "Corpus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Keeps empty parts, so that cells stay in line with their column names: two tabs in a row give an
// empty cell between them. The separator must not be empty, or start would not advance and the
// loop would not end.
std::vector<std::string> Split(const std::string& line, std::string_view separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find(separator, start);
        parts.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + separator.size();
    }
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text that does not start with a number, such as an empty cell, gives 0.
uint32_t Number(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// The "players" cell of each file's row in SOURCES.md's table.
std::map<std::string, std::string> ReadPlayerCells()
{
    std::map<std::string, std::string> cells;
    std::ifstream in(CorpusDir() / "SOURCES.md");
    // Stays -1 until a table row with a "players" cell is met. Rows up to and including that one
    // are skipped; later rows are read at the same column index.
    int playersColumn = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line[0] != '|')
            continue;
        // Cuts off the outer pipes first: "| a | b |" becomes " a | b ", which splits into " a"
        // and "b ", and Trim removes the blanks left over.
        std::vector<std::string> columns = Split(line.substr(1, line.size() - 2), " | ");
        for (std::string& column : columns)
            column = Trim(column);
        if (playersColumn < 0) {
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i] == "players")
                    playersColumn = static_cast<int>(i);
            continue;
        }
        if (columns.size() > static_cast<size_t>(playersColumn))
            cells[columns[0]] = columns[playersColumn];
    }
    return cells;
}

}  // namespace

std::filesystem::path CorpusDir()
{
    return VARNSIGHT_CORPUS_DIR;
}

std::filesystem::path CorpusReplayDir()
{
    return CorpusDir() / "replays";
}

bool HaveCorpus()
{
    // With an error code, a missing folder gives false instead of an exception.
    std::error_code error;
    return std::filesystem::is_directory(CorpusReplayDir(), error) &&
        std::filesystem::is_regular_file(CorpusDir() / "sources.tsv", error);
}

std::vector<CorpusEntry> ReadCorpus()
{
    std::vector<CorpusEntry> entries;
    if (!HaveCorpus())
        return entries;
    const std::map<std::string, std::string> playerCells = ReadPlayerCells();

    std::ifstream in(CorpusDir() / "sources.tsv");
    std::string line;
    if (!std::getline(in, line))
        return entries;
    const std::vector<std::string> names = Split(line, "\t");
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> values = Split(line, "\t");
        CorpusEntry entry;
        for (size_t i = 0; i < names.size() && i < values.size(); ++i)
            entry.columns[names[i]] = values[i];
        entry.file = entry.columns["file"];
        entry.format = entry.columns["format"];
        entry.frameCount = Number(entry.columns["frameCount"]);
        // Tests the text, not the number, so a recorded frame 0 differs from no record.
        entry.hasActions = !entry.columns["lastBlockFrame"].empty();
        entry.lastBlockFrame = Number(entry.columns["lastBlockFrame"]);
        entry.playerCount = static_cast<int>(Number(entry.columns["playerCount"]));
        entry.loadPredicted = entry.columns["specLoadPredicted"] == "true";
        const auto cell = playerCells.find(entry.file);
        // Split would turn an empty cell into one empty name, so such a cell leaves the list
        // empty.
        if (cell != playerCells.end() && !cell->second.empty())
            entry.players = Split(cell->second, ", ");
        entries.push_back(std::move(entry));
    }
    return entries;
}
