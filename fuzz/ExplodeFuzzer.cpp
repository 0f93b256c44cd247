// Explode over any bytes. The first byte says how many chunks the rest is cut
// into (1 to 4) and how much output room each gets; the chunks share one work
// area, as the chunks of one section do, so the carried history is exercised.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Explode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t chunkCount = 1 + (data[0] & 3);
    static constexpr uint32_t kRooms[] = {8192, 8192, 4096, 1};
    const uint32_t outSize = kRooms[(data[0] >> 2) & 3];
    ++data;
    --size;

    auto state = std::make_unique<ExplodeState>();
    std::memset(state.get(), 0, sizeof(ExplodeState));
    // Exactly outSize bytes, so that a write past the room shows.
    auto out = std::make_unique<uint8_t[]>(outSize);
    const size_t part = size / chunkCount;
    for (uint32_t i = 0; i < chunkCount; ++i) {
        const size_t length = i + 1 == chunkCount ? size - part * i : part;
        // Its own copy, so that a read past the chunk's end shows too.
        auto chunk = std::make_unique<uint8_t[]>(length + 1);
        std::memcpy(chunk.get(), data + part * i, length);
        ExplodeIo io;
        io.inData = chunk.get();
        io.inSize = static_cast<uint32_t>(length);
        io.outData = out.get();
        io.outSize = outSize;
        Explode(*state, io);
        if (io.inPos > io.inSize)
            __builtin_trap();
    }
    return 0;
}
