// The replay reader over any bytes, both loads, from memory as from a file.
#include <cstddef>
#include <cstdint>

#include "BWrepFile.h"

namespace {

void CheckRecords(const BWrepFile& replay)
{
    // What the check reads afterwards must be there to read.
    volatile int players = replay.PlayerCount();
    (void)players;
    for (const ActionRecord& record : replay.actions.records) {
        if (record.paramOffset > replay.actions.data.size() ||
            record.paramLength > replay.actions.data.size() - record.paramOffset)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BWrepFile replay;
    if (replay.Load(data, size))
        CheckRecords(replay);
    // The check's load, reused as a worker reuses it.
    static BWrepFile worker;
    const LoadStatus status = worker.LoadForCheck(data, size, 0);
    if (status == LoadStatus::kLoaded) {
        CheckRecords(worker);
        if (worker.actions.count != replay.actions.count)
            __builtin_trap();
    }
    if ((status == LoadStatus::kLoaded) != (replay.LoadError().empty()))
        __builtin_trap();
    return 0;
}
