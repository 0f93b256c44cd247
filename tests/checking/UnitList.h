// Unit ids of a selection or a hotkey group, in the order they were parsed or
// copied; duplicates allowed.
#pragma once

#include <string_view>
#include <vector>

using UnitList = std::vector<int>;

// Replaces the list with the numbers of the text's comma-separated parts:
// "17,23 " gives 17, 23; a text without digits gives the single id 0.
void ParseUnitList(UnitList& list, std::string_view text);
void CopyUnitList(UnitList& destination, const UnitList& source);
// Removes the first entry equal to the text's leading number ("5,7" removes 5).
void RemoveUnit(UnitList& list, std::string_view text);
