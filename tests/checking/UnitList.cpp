/*
 * Fills, copies and trims lists of unit ids, reading each number from the text with Atoi.
 */
#include "UnitList.h"

#include <algorithm>

#include "Atoi.h"

void ParseUnitList(UnitList& list, std::string_view text)
{
    list.clear();
    for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',')) {
        list.push_back(Atoi(text.substr(0, comma)));
        text.remove_prefix(comma + 1);
    }
    // What follows the last comma is a part too, even when empty: "," gives 0, 0.
    list.push_back(Atoi(text));
}

void CopyUnitList(UnitList& destination, const UnitList& source)
{
    // A vector must not be assigned from its own iterators.
    if (&destination != &source)
        destination.assign(source.begin(), source.end());
}

void RemoveUnit(UnitList& list, std::string_view text)
{
    auto found = std::find(list.begin(), list.end(), Atoi(text));
    if (found != list.end())
        list.erase(found);
}
