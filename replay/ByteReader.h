// A bounds-checked little-endian cursor over a byte buffer. Every read says its
// width; a read that would pass the end returns false and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Integer reads go through ReadBytes, so its single bounds test covers them, and values are built
// from separate bytes, independent of the host's byte order and alignment. The buffer is borrowed
// and must outlive the reader. Position never exceeds size, which keeps the subtraction in
// Remaining from wrapping.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t count) : data(bytes), size(count) { }

    size_t Position() const { return position; }
    size_t Remaining() const { return size - position; }

    bool Seek(size_t offset)
    {
        // An offset equal to size is accepted and leaves nothing to read.
        if (offset > size)
            return false;
        position = offset;
        return true;
    }

    bool Skip(size_t count)
    {
        // Testing against what is left avoids position + count, which could wrap for a huge count.
        if (count > Remaining())
            return false;
        position += count;
        return true;
    }

    bool ReadBytes(uint8_t* out, size_t count)
    {
        if (count > Remaining())
            return false;
        if (count > 0)
            std::memcpy(out, data + position, count);
        position += count;
        return true;
    }

    bool ReadU8(uint8_t& value) { return ReadBytes(&value, 1); }

    bool ReadU16LittleEndian(uint16_t& value)
    {
        uint8_t bytes[2];
        if (!ReadBytes(bytes, sizeof bytes))
            return false;
        value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
        return true;
    }

    bool ReadU32LittleEndian(uint32_t& value)
    {
        uint8_t bytes[4];
        if (!ReadBytes(bytes, sizeof bytes))
            return false;
        // Bytes 78 56 34 12 give 0x12345678.
        value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
        return true;
    }

    bool ReadI32LittleEndian(int32_t& value)
    {
        uint32_t bits;
        if (!ReadU32LittleEndian(bits))
            return false;
        value = static_cast<int32_t>(bits);
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};
