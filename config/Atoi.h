// Numbers read from configuration values and action texts the way C's atoi
// reads them, without its locale and overflow traps.
#pragma once

#include <string_view>

// Skips leading white space (blank, tab, LF, VT, FF, CR), takes an optional
// sign and then decimal digits up to the first other byte. No digits give 0.
// Values beyond the range of int are clamped to its limits.
int Atoi(std::string_view text);
