#include "DumpCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ActionText.h"
#include "BWrepFile.h"
#include "CommandLine.h"
#include "Console.h"
#include "DisplayName.h"
#include "ExitStatus.h"
#include "JsonWriter.h"
#include "TerminalText.h"
#include "Vocabulary.h"

namespace {

constexpr OptionSpec kDumpOptions[] = {
    {'h', "help", nullptr, "show this help and exit"},
};

// What the loads left out of the files they took, kept until the file's line is written.
class CollectedNotes : public LoadNotes {
public:
    void Note(const std::string& what) override { notes.push_back(what); }

    std::vector<std::string> notes;
};

void AppendHex(std::string& out, const uint8_t* bytes, size_t count)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const size_t start = out.size();
    out.resize(start + 2 * count);
    char* digits = out.data() + start;
    for (size_t i = 0; i < count; ++i) {
        digits[2 * i] = kHex[bytes[i] >> 4];
        digits[2 * i + 1] = kHex[bytes[i] & 0xF];
    }
}

void WriteSlots(JsonWriter& json, const ReplayHeader& header, std::string& hex)
{
    json.Key("slots");
    json.BeginArray();
    for (int i = 0; i < kSlotCount; ++i) {
        const PlayerSlot& slot = header.slots[i];
        hex.clear();
        AppendHex(hex, reinterpret_cast<const uint8_t*>(slot.name.data()), slot.name.size());
        json.BeginObject();
        json.Field("slot", i);
        json.Field("playerId", slot.playerId);
        json.Field("type", slot.type);
        // The name as shown; its bytes as the replay stores them.
        json.Field("name", DisplayName(slot.name));
        json.Field("nameHex", hex);
        json.EndObject();
    }
    json.EndArray();
}

void WriteActions(JsonWriter& json, const ActionList& actions, std::string& hex)
{
    json.Key("actions");
    json.BeginArray();
    for (uint32_t i = 0; i < actions.count; ++i) {
        const ActionRecord& record = actions.records[i];
        hex.clear();
        AppendHex(hex, actions.Params(record), record.paramLength);
        json.BeginObject();
        json.Field("frame", record.frame);
        json.Field("player", record.playerId);
        json.Field("code", record.actionId);
        json.Field("name", ActionName(record.actionId));
        json.Field("params", hex);
        json.Field("text", ActionText(actions, record));
        json.EndObject();
    }
    json.EndArray();
}

// Loads one file into replay and builds its line; the reason it did not load,
// if it did not. The replay is reused from file to file: its buffers keep
// their room, so the next file needs no fresh pages.
std::string DumpLine(BWrepFile& replay, const char* path, std::string& reason, std::string& hex)
{
    reason.clear();
    if (!replay.Load(path)) {
        reason = replay.LoadError();
        if (reason.empty())
            reason = "not a replay this reader can load";
    }

    JsonWriter json;
    json.BeginObject();
    json.Key("path");
    json.Path(path);
    json.Field("loaded", reason.empty());
    if (reason.empty()) {
        json.Field("format", ReplayFormatName(replay.format));
        json.Field("frameCount", replay.header.frameCount);
        json.Field("playerCount", replay.PlayerCount());
        WriteSlots(json, replay.header, hex);
        WriteActions(json, replay.actions, hex);
    }
    json.EndObject();
    json.EndLine();
    return json.Take();
}

// Writes one whole line in a single write below the stream's buffer, so a
// killed run leaves no half line behind. When it fails part way on a regular
// file, the part is cut off again.
bool WriteWholeLine(std::FILE* out, const std::string& line)
{
    if (std::fflush(out) != 0 || std::ferror(out) != 0)
        return false;
    const int fd = fileno(out);
    if (fd < 0) {
        // A stream without a file (in memory): its own buffer is all there is.
        return std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
    }
    const off_t start = lseek(fd, 0, SEEK_CUR);
    size_t done = 0;
    while (done < line.size()) {
#ifdef _WIN32
        // Windows' write takes an unsigned int count.
        const int wrote =
            write(fd, line.data() + done, static_cast<unsigned>(std::min<size_t>(line.size() - done, 1u << 30)));
#else
        const ssize_t wrote = write(fd, line.data() + done, line.size() - done);
#endif
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int reason = wrote < 0 ? errno : ENOSPC;
            struct stat info { };
            if (done > 0 && start >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, start) == 0)
                lseek(fd, start, SEEK_SET);
            errno = reason;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

void PrintDumpHelp(std::FILE* to)
{
    std::fputs("usage: varnsight-cli dump [OPTION]... FILE...\n"
               "Prints each replay's header slots and actions, one JSON object per line.\n\noptions:\n",
        to);
    PrintOptions(to, kDumpOptions);
    std::fputs("\nexit status: 0 every file loaded; 1 a file did not load; 2 wrong usage;\n"
               "3 the output could not be written.\n",
        to);
}

int RunDump(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    ParsedLine parsed;
    std::string error;
    bool usable = ParseCommandLine(argc, argv, kDumpOptions, parsed, error);
    if (usable && parsed.options.empty() && parsed.operands.empty()) {
        error = "no FILE given";
        usable = false;
    }
    if (!usable) {
        std::fprintf(err, "varnsight-cli dump: %s\n", TerminalText(error).c_str());
        std::fputs("usage: varnsight-cli dump [OPTION]... FILE...\n"
                   "Try 'varnsight-cli dump --help' for more information.\n",
            err);
        return kExitUsage;
    }
    if (!parsed.options.empty()) {
        PrintDumpHelp(out);
        return FinishOutput(out, err, "varnsight-cli dump", "help");
    }
    std::string hex;
    std::string reason;
    bool allLoaded = true;
    UseBinaryOutput(out);
    BWrepFile replay;
    CollectedNotes notes;
    replay.SetNotes(&notes);
    for (const std::string& operand : parsed.operands) {
        for (const std::string& path : ExpandWildcards(operand)) {
            notes.notes.clear();
            const std::string line = DumpLine(replay, path.c_str(), reason, hex);
            if (!WriteWholeLine(out, line))
                return OutputLost(err, "varnsight-cli dump", "output", errno);
            for (const std::string& note : notes.notes)
                std::fprintf(err, "varnsight-cli: %s: %s\n", TerminalText(path).c_str(), note.c_str());
            if (!reason.empty()) {
                allLoaded = false;
                std::fprintf(err, "varnsight-cli: %s: %s\n", TerminalText(path).c_str(), reason.c_str());
            }
        }
    }
    return allLoaded ? kExitDone : kExitFound;
}
