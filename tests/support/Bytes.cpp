/*
 * Converts between byte vectors and hex text, and appends to such vectors. Malformed hex aborts
 * the process, so a typo in a test's table cannot turn into wrong data.
 */
#include "Bytes.h"

#include <cctype>
#include <cstdlib>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

Bytes HexBytes(std::string_view hex)
{
    Bytes bytes;
    // The first digit of an unfinished byte, or -1 when none is pending. Blanks do not reset it,
    // so "0 a" gives 0x0A just as "0a" does.
    int high = -1;
    for (const char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        const int digit = HexDigit(c);
        if (digit < 0)
            std::abort();  // a typo in a test's table
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // An odd number of digits leaves half a byte over.
    if (high >= 0)
        std::abort();
    return bytes;
}

std::string HexText(std::span<const uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

void AppendU32(Bytes& out, uint32_t value)
{
    // Low byte first on any host: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(Bytes& out, std::span<const uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
