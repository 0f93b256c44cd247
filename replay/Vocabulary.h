// The game's names for action codes, units, techs, upgrades and build orders,
// and the two word lists of the action texts. Every lookup returns a static
// text; an index past the end of its list gives the empty text, except that
// hotkey kind 2 is "Add". No lookup reads outside its own list.
#pragma once

#include <cstdint>

const char* ActionName(uint8_t code);
const char* UnitName(uint16_t unit);
const char* TechName(uint8_t tech);
const char* UpgradeName(uint8_t upgrade);
const char* BuildOrderName(uint8_t order);
const char* QueueFlagName(uint8_t flag);
const char* HotkeyKindName(uint8_t kind);
