// What the action texts and the check's byte readers both rely on, stated once.
#pragma once

#include <cstdint>

// A selection's text lists at most this many ids; the rest stay in the parameters.
constexpr uint32_t kSelectionIdsShown = 12;

// Hotkey kinds as the data stores them.
constexpr uint8_t kHotkeyKindAssign = 0;
constexpr uint8_t kHotkeyKindSelect = 1;
constexpr uint8_t kHotkeyKindAdd = 2;

// The group number a hotkey's key byte stands for: key 0 is the tenth key.
constexpr uint32_t HotkeyGroupNumber(uint8_t key)
{
    return key == 0 ? 10u : key;
}

// Parameters as both read them: a byte past the length reads as 0, so a short
// parameter block still gives a reading and nothing beyond it is read.
inline uint8_t ParamByte(const uint8_t* params, uint32_t length, uint32_t index)
{
    return params != nullptr && index < length ? params[index] : 0;
}

inline uint16_t ParamWord(const uint8_t* params, uint32_t length, uint32_t index)
{
    return static_cast<uint16_t>(ParamByte(params, length, index) | ParamByte(params, length, index + 1) << 8);
}
