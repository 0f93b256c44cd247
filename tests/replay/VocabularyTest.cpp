/*
 * Checks the name lookups for action codes, units, techs, upgrades, build orders, queue flags and
 * hotkey kinds. Small wrappers give the lookups one common signature, so both tests can run over
 * plain tables of function pointers. The first test compares chosen indexes with their exact
 * names, the second walks the full index range of each list and counts the names that are not
 * empty. Both rely on a lookup returning an empty string, not null, where there is no name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Vocabulary.h"

namespace {

using Lookup = const char* (*)(unsigned index);

// The cast drops the high bits, so 0x100 would look up entry 0 again; the tables below therefore
// stay within 0 to 255 for the lists with an 8-bit index.
const char* Action(unsigned i)
{
    return ActionName(static_cast<uint8_t>(i));
}
// Units take a 16-bit index, which is why their list is walked up to 65535.
const char* Unit(unsigned i)
{
    return UnitName(static_cast<uint16_t>(i));
}
const char* Tech(unsigned i)
{
    return TechName(static_cast<uint8_t>(i));
}
const char* Upgrade(unsigned i)
{
    return UpgradeName(static_cast<uint8_t>(i));
}
const char* BuildOrder(unsigned i)
{
    return BuildOrderName(static_cast<uint8_t>(i));
}
const char* QueueFlag(unsigned i)
{
    return QueueFlagName(static_cast<uint8_t>(i));
}
const char* HotkeyKind(unsigned i)
{
    return HotkeyKindName(static_cast<uint8_t>(i));
}

struct NameCase {
    Lookup lookup;
    unsigned index;
    const char* name;
};

// clang-format off
const NameCase kNameCases[] = {
    // The names the analysis compares against.
    {Action, 0x09, "Select"}, {Action, 0x0A, "Shift Select"}, {Action, 0x0B, "Shift Deselect"},
    {Action, 0x13, "Hotkey"}, {Action, 0x0C, "Build"}, {Action, 0x35, "Morph"}, {Action, 0x1F, "Train"},
    {Action, 0x32, "Upgrade"}, {Action, 0x30, "Research"}, {Action, 0x14, "Move"}, {Action, 0x26, "Siege"},
    {Action, 0x25, "Unsiege"}, {Action, 0x36, "Stim"}, {Action, 0x29, "Unload"}, {Action, 0x28, "Unload All"},
    {Action, 0x15, "Attack"}, {Action, 0x27, "Arm (Interceptor/Scarab)"}, {Action, 0x57, "Leave Game"},
    {Action, 0x5A, "Merge Dark Archon"}, {Action, 0x5B, "Deselect"},
    // Placeholder labels, odd ones as they are.
    {Action, 0x00, "!0x00"}, {Action, 0x0F, "0x0f"}, {Action, 0x1B, "!0x1A"}, {Action, 0x1C, "0x1c"},
    {Action, 0x1D, "!0x1d"}, {Action, 0x31, "!0x31"}, {Action, 0x33, "0x33"}, {Action, 0x3A, "!0x3a"},
    {Action, 0x59, "!0x59"},
    // Past the end, where a flat table would run on into the next list.
    {Action, 0x5C, ""}, {Action, 0xE3, ""}, {Action, 0xE8, ""}, {Action, 0xFF, ""},

    {Unit, 0, "Marine"}, {Unit, 4, ""}, {Unit, 63, ""}, {Unit, 68, ""}, {Unit, 111, "Barracks"},
    {Unit, 191, "Larva"}, {Unit, 193, "Dark Archon"}, {Unit, 194, "Archon"}, {Unit, 197, "Interceptor/Scarab"},
    {Unit, 198, ""}, {Unit, 65535, ""},

    {Tech, 0, "Stim Pack"}, {Tech, 4, ""}, {Tech, 32, "Lurker Aspect"}, {Tech, 33, ""}, {Tech, 50, ""},
    {Tech, 255, ""},

    {Upgrade, 0, "Terran Infantry Armor"}, {Upgrade, 18, ""}, {Upgrade, 19, "Titan Reactor (Science Vessel Energy)"},
    {Upgrade, 54, "Charon Boosters (Goliath Range)"}, {Upgrade, 59, ""}, {Upgrade, 60, ""}, {Upgrade, 255, ""},

    {BuildOrder, 0, ""}, {BuildOrder, 25, "Morph"}, {BuildOrder, 30, "Build"}, {BuildOrder, 71, "Land"},
    {BuildOrder, 80, ""}, {BuildOrder, 255, ""},

    {QueueFlag, 0, ""}, {QueueFlag, 1, "Shift-Queue"}, {QueueFlag, 2, ""}, {QueueFlag, 255, ""},

    {HotkeyKind, 0, "Assign"}, {HotkeyKind, 1, "Select"}, {HotkeyKind, 2, "Add"}, {HotkeyKind, 3, ""},
    {HotkeyKind, 255, ""},
};
// clang-format on

TEST(Vocabulary, NamesTheNumbersOfTheActionData)
{
    for (const NameCase& test : kNameCases) {
        SCOPED_TRACE(test.index);
        // A null ends the whole test here, while a wrong name is recorded and the loop goes on to
        // the next case.
        ASSERT_NE(test.lookup(test.index), nullptr);
        EXPECT_STREQ(test.lookup(test.index), test.name);
    }
}

// A dropped or doubled entry in a long list shows up in its count of names
// before it shifts any name a test looks at.
TEST(Vocabulary, EveryListHoldsItsNamesAndNothingPastItsEnd)
{
    struct {
        const char* list;
        Lookup lookup;
        // One past the last index that may have a name. Gaps below it count too: units have 198
        // entries but 97 names.
        unsigned size;
        // The number of values the index type can hold, so that no index a caller can pass is left
        // out.
        unsigned indexes;
        unsigned named;
    } const lists[] = {
        {"actions", Action, 92, 256, 92},
        {"units", Unit, 198, 65536, 97},
        {"techs", Tech, 50, 256, 24},
        {"upgrades", Upgrade, 60, 256, 50},
        {"build orders", BuildOrder, 80, 256, 6},
        {"queue flags", QueueFlag, 2, 256, 1},
        {"hotkey kinds", HotkeyKind, 3, 256, 3},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        unsigned named = 0;
        for (unsigned i = 0; i < list.indexes; ++i) {
            const char* name = list.lookup(i);
            // Must come before name[0] is read below, which would dereference a null.
            ASSERT_NE(name, nullptr) << i;
            if (i < list.size) {
                named += name[0] != '\0';
            } else {
                // ASSERT stops at the first stray name; a unit list running past its end could
                // otherwise report up to 65536 - 198 = 65338 failures.
                ASSERT_STREQ(name, "") << i;
            }
        }
        EXPECT_EQ(named, list.named);
    }
}

}  // namespace
