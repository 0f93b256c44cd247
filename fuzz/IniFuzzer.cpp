// The INI reader over any text, read from a file as the program reads
// "Config.ini", then the lookups the program makes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "OKIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A file in memory, reached by a path like any other.
    static const int fd = memfd_create("Config.ini", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;

    OKIni ini;
    if (!ini.Load(path.c_str()) || ini.sections == nullptr)
        return 0;
    unsigned sum = 0;
    for (const char* key : {"MinimumGameTime", "LowSuspicious", "MedSuspicious", ""})
        sum += static_cast<unsigned>(ReadIniInt(ini, "Main", key, 7));
    // Every section and key the reader found answers its own lookups.
    for (const auto& [name, node] : *ini.sections) {
        for (const auto& entry : node->entries)
            sum += static_cast<unsigned>(
                node->GetString(entry->key).size() + static_cast<size_t>(node->GetInt(entry->key, 1)));
    }
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
