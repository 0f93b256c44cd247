// Replays for the command line's tests, built from meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Bytes.h"

// Fifteen minutes of game: long enough with the default settings.
constexpr uint32_t kFifteenMinutes = 21420;

// A game in which each named player builds once and nobody selects another
// player's unit: every player is active and stays suspicious.
Bytes SuspiciousGame(const std::vector<std::string>& names, uint32_t frames = kFifteenMinutes);
