#include "DumpCommand.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "ActionText.h"
#include "BWrepFile.h"
#include "Console.h"
#include "DisplayName.h"
#include "JsonWriter.h"
#include "Utf8Path.h"
#include "Vocabulary.h"

namespace {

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
        json.Field("text", ActionText(record));
        json.EndObject();
    }
    json.EndArray();
}

// Loads one file and writes its line; false when it could not be loaded.
bool DumpFile(JsonWriter& json, const char* path, std::FILE* err, std::string& hex)
{
    BWrepFile replay;
    const char* reason = nullptr;
    std::FILE* file = OpenUtf8(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
    } else {
        if (!replay.Load(file))
            reason = "not a replay this reader can load";
        std::fclose(file);
    }

    json.BeginObject();
    json.Field("path", path);
    json.Field("loaded", reason == nullptr);
    if (reason == nullptr) {
        json.Field("format", ReplayFormatName(replay.format));
        json.Field("frameCount", replay.header.frameCount);
        json.Field("playerCount", replay.PlayerCount());
        WriteSlots(json, replay.header, hex);
        WriteActions(json, replay.actions, hex);
    }
    json.EndObject();
    json.EndLine();

    if (reason != nullptr)
        std::fprintf(err, "varnsight-cli: %s: %s\n", path, reason);
    return reason == nullptr;
}

}  // namespace

int RunDump(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    if (argc < 1) {
        std::fprintf(err, "usage: varnsight-cli dump FILE...\n");
        return 2;
    }
    UseBinaryOutput(out);
    JsonWriter json(out);
    std::string hex;
    bool allLoaded = true;
    for (int i = 0; i < argc; ++i) {
        for (const std::string& path : ExpandWildcards(argv[i])) {
            if (!DumpFile(json, path.c_str(), err, hex)) {
                allLoaded = false;
                // Keep stdout and stderr in step for whoever reads both.
                json.Flush();
            }
        }
    }
    json.Flush();
    return allLoaded ? 0 : 1;
}
