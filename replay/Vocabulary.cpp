/*
 * Turns the numeric codes of actions, units, techs, upgrades, build orders, queue flags and hotkey
 * kinds into fixed display texts. Each table is a compile-time constant: short or full ones are
 * written out directly, sparse ones are listed as index and name pairs that Spread expands. Each
 * public function hands its own table and code to Lookup, which does the bounds check. No state
 * changes at run time, so calls need no order or locking. Results point to string literals: they
 * are never null, must not be freed, and are "" where there is no text.
 */
#include "Vocabulary.h"

#include <array>
#include <cstddef>

namespace {

// One row of a sparse table. The rows may stand in any order, since Spread places each by its
// index.
struct NamedEntry {
    // Unsigned, so a negative constant in a table is a narrowing error and does not compile.
    std::size_t index;
    // Only the pointer is copied into the dense list, so it must refer to text that lives as long
    // as the program, as a literal does.
    const char* name;
};

// Lays sparse entries out as a dense list; unnamed indexes hold "". Runs at
// compile time, so an index out of range or named twice stops the build.
template <std::size_t N, std::size_t M>
consteval std::array<const char*, N> Spread(const NamedEntry (&entries)[M])
{
    std::array<const char*, N> list{};
    // The braces above leave null pointers. Replacing them with "" lets the duplicate test below
    // read a first character, and lets callers use any result without a null check.
    for (auto& slot : list)
        slot = "";
    for (const NamedEntry& entry : entries) {
        // The range test must come first, since the second test indexes the list. A slot counts as
        // taken when its text is not empty, so a row naming "" would not be noticed as a
        // duplicate. Reaching the throw is not allowed in a constant expression, which is what
        // turns a bad row into a build error.
        if (entry.index >= N || list[entry.index][0] != '\0')
            throw "bad vocabulary entry";
        list[entry.index] = entry.name;
    }
    return list;
}

// N is deduced from the table, so the bound follows when a table is resized. Codes arrive as
// unsigned types and widen to size_t, so no negative index can occur.
template <std::size_t N>
constexpr const char* Lookup(const std::array<const char*, N>& list, std::size_t index)
{
    // An unnamed slot and a code past the end look the same to the caller: in the 60-slot upgrade
    // list, 59 gives "" from the table and 60 gives "" from this test.
    return index < N ? list[index] : "";
}

// Placeholder labels are texts too and stay exactly as they are, odd ones
// included (0x1B reads "!0x1A"; 0x0F, 0x1C and 0x33 lack the "!").
// clang-format off
constexpr std::array<const char*, 92> kActionNames = {
    "!0x00", "!0x01", "!0x02", "!0x03",                         // 0x00
    "!0x04", "!0x05", "!0x06", "!0x07",                         // 0x04
    "!0x08", "Select", "Shift Select", "Shift Deselect",        // 0x08
    "Build", "Vision", "Ally", "0x0f",                          // 0x0C
    "!0x10", "!0x11", "!0x12", "Hotkey",                        // 0x10
    "Move", "Attack", "!0x16", "!0x17",                         // 0x14
    "Cancel", "Cancel Hatch", "Stop", "!0x1A",                  // 0x18
    "0x1c", "!0x1d", "Return Cargo", "Train",                   // 0x1C
    "Cancel Train", "Cloak", "Decloak", "Hatch",                // 0x20
    "!0x24", "Unsiege", "Siege", "Arm (Interceptor/Scarab)",    // 0x24
    "Unload All", "Unload", "Merge Archon", "Hold Position",    // 0x28
    "Burrow", "Unburrow", "Cancel Nuke", "Lift",                // 0x2C
    "Research", "!0x31", "Upgrade", "0x33",                     // 0x30
    "!0x34", "Morph", "Stim", "!0x37",                          // 0x34
    "!0x38", "!0x39", "!0x3a", "!0x3b",                         // 0x38
    "!0x3c", "!0x3d", "!0x3e", "!0x3f",                         // 0x3C
    "!0x40", "!0x41", "!0x42", "!0x43",                         // 0x40
    "!0x44", "!0x45", "!0x46", "!0x47",                         // 0x44
    "!0x48", "!0x49", "!0x4a", "!0x4b",                         // 0x48
    "!0x4c", "!0x4d", "!0x4e", "!0x4f",                         // 0x4C
    "!0x50", "!0x51", "!0x52", "!0x53",                         // 0x50
    "!0x54", "!0x55", "!0x56", "Leave Game",                    // 0x54
    "!0x58", "!0x59", "Merge Dark Archon", "Deselect",          // 0x58
};
// clang-format on

// clang-format off
constexpr NamedEntry kTechEntries[] = {
    {0, "Stim Pack"}, {1, "Lockdown"}, {2, "EMP Shockwave"}, {3, "Spider Mines"}, {5, "Siege Tank"}, {7, "Irradiate"},
    {8, "Yamato Gun"}, {9, "Cloaking Field"}, {10, "Personal Cloaking"}, {11, "Burrow"}, {13, "Spawn Broodling"},
    {15, "Plague"}, {16, "Consume"}, {17, "Ensnare"}, {19, "Psionic Storm"}, {20, "Hallucination"}, {21, "Recall"},
    {22, "Stasis Field"}, {24, "Restoration"}, {25, "Disruption Web"}, {27, "Mind Control"}, {30, "Optical Flare"},
    {31, "Maelstrom"}, {32, "Lurker Aspect"},
};
// clang-format on
constexpr auto kTechNames = Spread<50>(kTechEntries);

// Entry 59 exists but holds no text.
// clang-format off
constexpr NamedEntry kUpgradeEntries[] = {
    {0, "Terran Infantry Armor"}, {1, "Terran Vehicle Plating"}, {2, "Terran Ship Plating"}, {3, "Zerg Carapace"},
    {4, "Zerg Flyer Carapace"}, {5, "Protoss Ground Armor"}, {6, "Protoss Air Armor"}, {7, "Terran Infantry Weapons"},
    {8, "Terran Vehicle Weapons"}, {9, "Terran Ship Weapons"}, {10, "Zerg Melee Attacks"},
    {11, "Zerg Missile Attacks"}, {12, "Zerg Flyer Attacks"}, {13, "Protoss Ground Weapons"},
    {14, "Protoss Air Weapons"}, {15, "Protoss Plasma Shields"}, {16, "U-238 Shells (Marine Range)"},
    {17, "Ion Thrusters (Vulture Speed)"}, {19, "Titan Reactor (Science Vessel Energy)"},
    {20, "Ocular Implants (Ghost Sight)"}, {21, "Moebius Reactor (Ghost Energy)"},
    {22, "Apollo Reactor (Wraith Energy)"}, {23, "Colossus Reactor (Battle Cruiser Energy)"},
    {24, "Ventral Sacs (Overlord Transport)"}, {25, "Antennae (Overlord Sight)"},
    {26, "Pneumatized Carapace (Overlord Speed)"}, {27, "Metabolic Boost (Zergling Speed)"},
    {28, "Adrenal Glands (Zergling Attack)"}, {29, "Muscular Augments (Hydralisk Speed)"},
    {30, "Grooved Spines (Hydralisk Range)"}, {31, "Gamete Meiosis (Queen Energy)"}, {32, "Defiler Energy"},
    {33, "Singularity Charge (Dragoon Range)"}, {34, "Leg Enhancement (Zealot Speed)"}, {35, "Scarab Damage"},
    {36, "Reaver Capacity"}, {37, "Gravitic Drive (Shuttle Speed)"}, {38, "Sensor Array (Observer Sight)"},
    {39, "Gravitic Booster (Observer Speed)"}, {40, "Khaydarin Amulet (Templar Energy)"},
    {41, "Apial Sensors (Scout Sight)"}, {42, "Gravitic Thrusters (Scout Speed)"}, {43, "Carrier Capacity"},
    {44, "Khaydarin Core (Arbiter Energy)"}, {47, "Argus Jewel (Corsair Energy)"},
    {49, "Argus Talisman (Dark Archon Energy)"}, {51, "Caduceus Reactor (Medic Energy)"},
    {52, "Chitinous Plating (Ultralisk Armor)"}, {53, "Anabolic Synthesis (Ultralisk Speed)"},
    {54, "Charon Boosters (Goliath Range)"},
};
// clang-format on
constexpr auto kUpgradeNames = Spread<60>(kUpgradeEntries);

// clang-format off
constexpr NamedEntry kBuildOrderEntries[] = {
    {25, "Morph"}, {30, "Build"}, {31, "Warp"}, {36, "Add-On"}, {46, "Evolve"}, {71, "Land"},
};
// clang-format on
constexpr auto kBuildOrderNames = Spread<80>(kBuildOrderEntries);

// "Dark Archon", "Archon" and "Larva" live only at 193, 194 and 191; 63 and 68 stay empty.
// clang-format off
constexpr NamedEntry kUnitEntries[] = {
    {0, "Marine"}, {1, "Ghost"}, {2, "Vulture"}, {3, "Goliath"}, {5, "Siege Tank"}, {7, "SCV"}, {8, "Wraith"},
    {9, "Science Vessel"}, {11, "Dropship"}, {12, "Battlecruiser"}, {14, "Nuke"}, {32, "Firebat"}, {34, "Medic"},
    {37, "Zergling"}, {38, "Hydralisk"}, {39, "Ultralisk"}, {41, "Drone"}, {42, "Overlord"}, {43, "Mutalisk"},
    {44, "Guardian"}, {45, "Queen"}, {46, "Defiler"}, {47, "Scourge"}, {50, "Infested Terran"}, {58, "Valkyrie"},
    {60, "Corsair"}, {61, "Dark Templar"}, {62, "Devourer"}, {64, "Probe"}, {65, "Zealot"}, {66, "Dragoon"},
    {67, "High Templar"}, {69, "Shuttle"}, {70, "Scout"}, {71, "Arbiter"}, {72, "Carrier"}, {83, "Reaver"},
    {84, "Observer"}, {103, "Lurker"}, {106, "Command Center"}, {107, "ComSat"}, {108, "Nuclear Silo"},
    {109, "Supply Depot"}, {110, "Refinery"}, {111, "Barracks"}, {112, "Academy"}, {113, "Factory"},
    {114, "Starport"}, {115, "Control Tower"}, {116, "Science Facility"}, {117, "Covert Ops"}, {118, "Physics Lab"},
    {120, "Machine Shop"}, {122, "Engineering Bay"}, {123, "Armory"}, {124, "Missile Turret"}, {125, "Bunker"},
    {130, "Infested CC"}, {131, "Hatchery"}, {132, "Lair"}, {133, "Hive"}, {134, "Nydus Canal"},
    {135, "Hydralisk Den"}, {136, "Defiler Mound"}, {137, "Greater Spire"}, {138, "Queens Nest"},
    {139, "Evolution Chamber"}, {140, "Ultralisk Cavern"}, {141, "Spire"}, {142, "Spawning Pool"},
    {143, "Creep Colony"}, {144, "Spore Colony"}, {146, "Sunken Colony"}, {149, "Extractor"}, {154, "Nexus"},
    {155, "Robotics Facility"}, {156, "Pylon"}, {157, "Assimilator"}, {159, "Observatory"}, {160, "Gateway"},
    {162, "Photon Cannon"}, {163, "Citadel of Adun"}, {164, "Cybernetics Core"}, {165, "Templar Archives"},
    {166, "Forge"}, {167, "Stargate"}, {169, "Fleet Beacon"}, {170, "Arbiter Tribunal"},
    {171, "Robotics Support Bay"}, {172, "Shield Battery"}, {191, "Larva"}, {192, "Rine/Bat"}, {193, "Dark Archon"},
    {194, "Archon"}, {195, "Scarab"}, {196, "Interceptor"}, {197, "Interceptor/Scarab"},
};
// clang-format on
constexpr auto kUnitNames = Spread<198>(kUnitEntries);

// Written out in full without Spread, so the declared size must match the number of texts: a
// missing one would leave a null pointer, not "". The same holds for the action and hotkey lists.
constexpr std::array<const char*, 2> kQueueFlagNames = {"", "Shift-Queue"};

// Kind 2 adds the selection to a group; it occurs in real replays, so it is
// answered here although the list proper has two words.
constexpr std::array<const char*, 3> kHotkeyKindNames = {"Assign", "Select", "Add"};

}  // namespace

// The 92 texts cover 0x00 to 0x5B, so 0x15 gives "Attack", 0x5B gives "Deselect" and 0x5C gives
// "". A code without a word of its own gives its placeholder, such as "!0x10", so a non-empty
// result does not mean the action is a named one.
const char* ActionName(uint8_t code)
{
    return Lookup(kActionNames, code);
}
// The parameter is 16 bits wide and must stay so: cut to 8 bits, 256 would become 0 and read
// "Marine" instead of "". The last named index is 197; gaps such as 4 also give "".
const char* UnitName(uint16_t unit)
{
    return Lookup(kUnitNames, unit);
}
// The highest named index is 32. From 33 to 49 the empty text comes from the table, from 50 on
// from the bounds check.
const char* TechName(uint8_t tech)
{
    return Lookup(kTechNames, tech);
}
// Names run up to 54 with gaps such as 18, which give "".
const char* UpgradeName(uint8_t upgrade)
{
    return Lookup(kUpgradeNames, upgrade);
}
// Only six of the 80 slots hold a text, for example 30 for "Build" and 31 for "Warp"; other codes
// give "".
const char* BuildOrderName(uint8_t order)
{
    return Lookup(kBuildOrderNames, order);
}
// Only 1 gives a text. 0 gives "" from the table, and 2 to 255 give "" as out of range.
const char* QueueFlagName(uint8_t flag)
{
    return Lookup(kQueueFlagNames, flag);
}
// 0, 1 and 2 give "Assign", "Select" and "Add"; 3 and above give "".
const char* HotkeyKindName(uint8_t kind)
{
    return Lookup(kHotkeyKindNames, kind);
}
