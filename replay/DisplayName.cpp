/*
 * Turns name bytes into UTF-8 by testing strict encodings before lenient ones. DecodeUtf8 checks
 * one sequence, and IsValidUtf8 walks a whole string by the lengths it reports. Windows-1252 comes
 * last in DisplayName because it takes every byte and would hide a CP949 match.
 */
#include "DisplayName.h"

#include <cstdint>

#include "CodePages.h"

uint32_t DecodeUtf8(std::string_view bytes, size_t& length)
{
    // Failure is told by this length, not by the returned 0, since a NUL byte also decodes to 0
    // but has length 1.
    length = 0;
    if (bytes.empty())
        return 0;
    const auto lead = static_cast<uint8_t>(bytes[0]);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // The allowed range of the second byte rules out overlong forms,
    // surrogates and code points above U+10FFFF.
    size_t need = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    uint32_t codePoint = 0;
    // C0 and C1 are excluded because they could only encode values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        codePoint = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        codePoint = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Must precede the loop, which indexes up to need - 1.
    if (bytes.size() < need)
        return 0;
    for (size_t k = 1; k < need; ++k) {
        const auto next = static_cast<uint8_t>(bytes[k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        codePoint = codePoint << 6 | (next & 0x3Fu);
    }
    length = need;
    return codePoint;
}

size_t Utf8SequenceLength(std::string_view bytes)
{
    size_t length = 0;
    DecodeUtf8(bytes, length);
    return length;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string Utf8OrLatin1(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    // A Latin-1 byte becomes at most two UTF-8 bytes.
    text.reserve(bytes.size() * 2);
    for (char c : bytes)
        AppendLatin1(text, static_cast<uint8_t>(c));
    return text;
}

std::string DisplayName(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);

    std::string text;
    if (DecodeCp949(bytes, text))
        return text;
    DecodeWindows1252(bytes, text);
    return text;
}
