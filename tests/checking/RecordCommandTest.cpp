/*
 * Feeds single commands to ReplayAnalysis::RecordCommand and looks at the two maps it updates:
 * builds per player and owner per unit. A command acts on the units the player has selected at
 * that moment, so the tests fill selections first. The fixture's lookups turn an absent entry into
 * -1 or 0.
 */
#include <gtest/gtest.h>

#include "ReplayAnalysis.h"

namespace {

class RecordCommandTest : public ::testing::Test {
protected:
    int Owner(int unit) const
    {
        // find leaves the map untouched, whereas operator[] would add an owner for the unit asked
        // about.
        auto found = analysis.unitOwner.find(unit);
        return found != analysis.unitOwner.end() ? found->second : -1;
    }
    int Builds(int player) const
    {
        auto found = analysis.buildCounts.find(player);
        return found != analysis.buildCounts.end() ? found->second : 0;
    }

    ReplayAnalysis analysis;
};

}  // namespace

TEST_F(RecordCommandTest, BuildCountsAndMarksTheSelection)
{
    analysis.selections[2] = {40, 41};
    analysis.RecordCommand(2, "Build", "Build,(100,200),Barracks");
    EXPECT_EQ(Builds(2), 1);
    EXPECT_EQ(Owner(40), 2);
    EXPECT_EQ(Owner(41), 2);
}

TEST_F(RecordCommandTest, EachCommandOfTheSetMarksOnlyBuildAndMorphCount)
{
    struct Case {
        const char* name;
        bool counts;
        bool marks;
    };
    // Names match whole and by case: "Unload" marks but "Unload All" does not, and "build" or
    // "Move " with a trailing space do nothing.
    const Case cases[] = {
        {"Train", false, true},
        {"Morph", true, true},
        {"Build", true, true},
        {"Upgrade", false, true},
        {"Research", false, true},
        {"Move", false, true},
        {"Siege", false, true},
        {"Unsiege", false, true},
        {"Stim", false, true},
        {"Unload", false, true},
        {"Attack", false, false},
        {"Stop", false, false},
        {"Unload All", false, false},
        {"Return Cargo", false, false},
        {"build", false, false},
        {"Move ", false, false},
    };
    for (const Case& c : cases) {
        // Without this, owner 2 from "Train" would still stand when "Attack" is checked, and the
        // build counts would add up across cases.
        analysis.Clear();
        analysis.selections[2] = {40};
        analysis.RecordCommand(2, c.name, "");
        EXPECT_EQ(Builds(2), c.counts ? 1 : 0) << c.name;
        EXPECT_EQ(Owner(40), c.marks ? 2 : -1) << c.name;
    }
}

TEST_F(RecordCommandTest, TheLastCommandingPlayerOwnsTheUnit)
{
    analysis.selections[1] = {40};
    analysis.selections[3] = {40};
    analysis.RecordCommand(1, "Move", "");
    analysis.RecordCommand(3, "Move", "");
    EXPECT_EQ(Owner(40), 3);
}

TEST_F(RecordCommandTest, MorphWithoutSelectionCountsButMarksNothing)
{
    analysis.RecordCommand(4, "Morph", "Lurker");
    EXPECT_EQ(Builds(4), 1);
    EXPECT_TRUE(analysis.unitOwner.empty());
    // Looking up a player without a selection must not create an empty one.
    EXPECT_TRUE(analysis.selections.empty());
}
