/*
 * Makes arbitrary bytes fit to show on a terminal and measures how many columns a text takes
 * there. TerminalText goes through the bytes one UTF-8 character at a time and replaces controls
 * and direction marks with visible escapes. DisplayWidth walks in the same way and adds zero, one
 * or two columns per character, looked up in two range tables. Both take a length of 0 from
 * DecodeUtf8 as a byte that does not decode and step over just that one. To line up columns,
 * measure the text that TerminalText returned.
 */
#include "TerminalText.h"

#include <cstdint>

#include "DisplayName.h"

namespace {

// Both ends belong to the range. InRanges searches by halving, so a table must stay sorted and its
// ranges must not overlap.
struct Range {
    uint32_t first;
    uint32_t last;
};

// East Asian Wide and Fullwidth blocks, in order.
constexpr Range kWide[] = {
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2329, 0x232A},
    {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},
    {0x2614, 0x2615},
    {0x2648, 0x2653},
    {0x267F, 0x267F},
    {0x2693, 0x2693},
    {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},
    {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},
    {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},
    {0x2705, 0x2705},
    {0x270A, 0x270B},
    {0x2728, 0x2728},
    {0x274C, 0x274C},
    {0x274E, 0x274E},
    {0x2753, 0x2755},
    {0x2757, 0x2757},
    {0x2795, 0x2797},
    {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF},
    {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A},
    {0x1F200, 0x1F251},
    {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7},
    {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Combining marks and invisible joiners: they take no column of their own.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},
    {0x0483, 0x0489},
    {0x0591, 0x05BD},
    {0x0610, 0x061A},
    {0x064B, 0x065F},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x200B, 0x200F},
    {0x20D0, 0x20FF},
    {0x302A, 0x302D},
    {0x3099, 0x309A},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], uint32_t codePoint)
{
    // The part still to be searched is low up to but not including high. For U+0301 in the 14
    // zero-width ranges, middle goes 7, 3, 1, 0 and the first range, 0x0300 to 0x036F, matches.
    size_t low = 0;
    size_t high = N;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (codePoint < ranges[middle].first)
            high = middle;
        else if (codePoint > ranges[middle].last)
            low = middle + 1;
        else
            return true;
    }
    return false;
}

// Marks and embeddings, overrides and isolates that reorder what follows them
// on the terminal: a name could make a path or a row read otherwise.
bool IsBidirectionalControl(uint32_t codePoint)
{
    return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
        (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void AppendHexEscape(std::string& out, const char* prefix, uint32_t value, int digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += prefix;
    // Starts at the highest digit: 0x1B with two digits uses the shifts 4 and 0 and gives "1b".
    // Bits above the asked digits are dropped, so callers must pass enough digits.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

}  // namespace

std::string TerminalText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t length = 0;
        const uint32_t codePoint = DecodeUtf8(bytes.substr(i), length);
        if (length == 0) {
            // The byte is shown by its value, 0xE9 as \xe9, and decoding starts afresh at the next
            // one.
            AppendHexEscape(text, "\\x", static_cast<uint8_t>(bytes[i]), 2);
            ++i;
            continue;
        }
        // The escapes are for reading and cannot be turned back for certain, since a backslash in
        // the text itself passes unchanged.
        if (codePoint == '\n') {
            text += "\\n";
        } else if (codePoint == '\r') {
            text += "\\r";
        } else if (codePoint == '\t') {
            text += "\\t";
        } else if (codePoint < 0x20 || codePoint == 0x7F) {
            // This covers ESC (0x1B), so a terminal control sequence in a name prints as text and
            // does not run.
            AppendHexEscape(text, "\\x", codePoint, 2);
        } else if ((codePoint >= 0x80 && codePoint < 0xA0) || IsBidirectionalControl(codePoint)) {
            // Four digits are enough, as the highest code point that gets here is U+2069.
            AppendHexEscape(text, "\\u", codePoint, 4);
        } else {
            text.append(bytes.data() + i, length);
        }
        i += length;
    }
    return text;
}

size_t DisplayWidth(std::string_view utf8)
{
    size_t width = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t length = 0;
        const uint32_t codePoint = DecodeUtf8(utf8.substr(i), length);
        if (length == 0) {
            // A stray byte shows as one replacement character.
            ++width;
            ++i;
            continue;
        }
        i += length;
        // Asked before the wide table, because some marks lie inside wide blocks: U+3099 is within
        // 0x3041 to 0x33FF and would otherwise count as two columns.
        if (InRanges(kZeroWidth, codePoint))
            continue;
        // Each code point counts by itself, so two wide emoji held together by U+200D make 2 + 0 +
        // 2 = 4 columns, even where a terminal draws them as one.
        width += InRanges(kWide, codePoint) ? 2 : 1;
    }
    return width;
}
