// The replay reader over any bytes, both loads, from memory and from a file.
#include <cstddef>
#include <cstdint>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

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
#ifdef __linux__
    // The same bytes as a file, read through its window as the check reads
    // files: the same result.
    static const int file = memfd_create("replay", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    static BWrepFile fromFile;
    if (file < 0 || ftruncate(file, 0) != 0 || (size > 0 && pwrite(file, data, size, 0) != static_cast<ssize_t>(size)))
        return 0;
    const LoadStatus fileStatus = fromFile.LoadForCheck(path, 0);
    if (fileStatus != status || fromFile.LoadError() != worker.LoadError())
        __builtin_trap();
    if (status == LoadStatus::kLoaded) {
        if (fromFile.actions.data != worker.actions.data || fromFile.actions.count != worker.actions.count)
            __builtin_trap();
        for (int i = 0; i < kSlotCount; ++i) {
            if (fromFile.header.slots[i].name != worker.header.slots[i].name)
                __builtin_trap();
        }
    }
#endif
    return 0;
}
