/*
 * Reads a decimal int from the front of a text in one pass over white space, sign and digits.
 */
#include "Atoi.h"

#include <climits>
#include <cstdint>

int Atoi(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{INT_MAX} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Past 2147483648 value stops growing while digits are still consumed, so int64_t cannot
        // overflow.
        if (value <= kLimit)
            value = value * 10 + (text[i] - '0');
    }
    if (negative)
        return value >= kLimit ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
