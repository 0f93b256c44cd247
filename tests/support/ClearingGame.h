// The smallest game that clears one player and not the other, for tests that
// need rows of known counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "Bytes.h"

// first and second both build; first orders unit 40, which second then
// selects alone: second is cleared, first stays suspicious. Long enough to be
// checked with the default settings.
Bytes ClearingGame(std::string_view first, std::string_view second, uint32_t start = 0);
