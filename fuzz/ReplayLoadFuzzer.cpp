// The replay reader over any bytes, through the same stream path as a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "BWrepFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fmemopen refuses an empty buffer; the reader sees an empty stream instead.
    std::vector<uint8_t> bytes(data, data + size);
    std::FILE* stream = size != 0 ? fmemopen(bytes.data(), bytes.size(), "rb") : std::tmpfile();
    if (stream == nullptr)
        return 0;
    BWrepFile replay;
    if (replay.Load(stream)) {
        // What the check reads afterwards must be there to read.
        volatile int players = replay.PlayerCount();
        (void)players;
        for (const ActionRecord& record : replay.actions.records) {
            if (record.list != &replay.actions || record.paramOffset > replay.actions.data.size() ||
                record.paramLength > replay.actions.data.size() - record.paramOffset)
                __builtin_trap();
        }
    }
    std::fclose(stream);
    return 0;
}
