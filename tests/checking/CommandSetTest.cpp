/*
 * Plays small games of two players through the checker and reads the effect of single commands
 * from the player records the run leaves. In both tests a table row adds its commands to a fresh
 * action block, and Eve then selects unit 40 alone at frame 900. Whether her list of suspicious
 * replays is empty tells if the unit was Bob's. Eve builds at frame 1 in each game, which gives
 * her the record that is read at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "BobAndEve.h"
#include "CheckResults.h"

// Which commands count a player as active and which make the selected units
// the player's, seen from the records a checked replay leaves.
TEST(CommandSetTest, OnlyBuildAndMorphCountAndTheTenCommandsMark)
{
    struct Case {
        const char* name;
        void (*give)(ActionBlockBuilder&);  // by Bob, with unit 40 selected
        // Bob gets a record. His only other action is a select, so the row's command alone decides
        // this.
        bool counts;
        bool marks;
    };
    const Case cases[] = {
        {"Build", [](ActionBlockBuilder& a) { a.Build(0, kOrderBuild, 1, 1, 111); }, true, true},
        {"Morph", [](ActionBlockBuilder& a) { a.Morph(0, 103); }, true, true},
        {"Train", [](ActionBlockBuilder& a) { a.Train(0, 0); }, false, true},
        {"Upgrade", [](ActionBlockBuilder& a) { a.Upgrade(0, 4); }, false, true},
        {"Research", [](ActionBlockBuilder& a) { a.Research(0, 3); }, false, true},
        {"Move", [](ActionBlockBuilder& a) { a.Move(0, 5, 5); }, false, true},
        {"Siege", [](ActionBlockBuilder& a) { a.Siege(0); }, false, true},
        {"Unsiege", [](ActionBlockBuilder& a) { a.Unsiege(0); }, false, true},
        {"Stim", [](ActionBlockBuilder& a) { a.Stim(0); }, false, true},
        {"Unload", [](ActionBlockBuilder& a) { a.Unload(0, 40); }, false, true},
        {"Attack", [](ActionBlockBuilder& a) { a.Attack(0, 5, 5, 40); }, false, false},
        {"Stop", [](ActionBlockBuilder& a) { a.Stop(0); }, false, false},
        {"Unload All", [](ActionBlockBuilder& a) { a.Raw(0, 0x28, {0}); }, false, false},
        {"Return Cargo", [](ActionBlockBuilder& a) { a.Raw(0, 0x1E, {0}); }, false, false},
    };
    BobAndEve game;
    for (const Case& c : cases) {
        // Eve builds before anyone selects, then looks at unit 40 alone at the end.
        ActionBlockBuilder actions;
        // The select has to come before the row's command, which acts on the units selected at
        // that moment.
        actions.At(1).Build(1, kOrderBuild, 2, 2, 111).At(2).Select(0, {40});
        c.give(actions);
        actions.At(900).Select(1, {40});
        const CheckResults* results = game.Check(actions);
        ASSERT_NE(results, nullptr) << c.name;
        EXPECT_EQ(results->FindPlayer("Bob") != nullptr, c.counts) << c.name;
        const PlayerStats* eve = results->FindPlayer("Eve");
        ASSERT_NE(eve, nullptr) << c.name;
        // Counting and marking are separate: after Train, Bob has no record, yet unit 40 is his
        // and Eve's select of it clears her.
        EXPECT_EQ(eve->suspiciousReplays.empty(), c.marks) << c.name;
    }
}

TEST(CommandSetTest, TheLastCommandingPlayerOwnsTheUnitAndCommandsWithoutSelectionMarkNothing)
{
    struct Case {
        const char* what;
        void (*play)(ActionBlockBuilder&);
        bool eveCleared;  // Eve selects unit 40 alone at the end: cleared when Bob owns it
    };
    // In the last row the morph comes before the select, so it reaches no unit, and selecting 40
    // afterwards does not make it Bob's.
    const Case cases[] = {
        {"Bob moves it after Eve",
            [](ActionBlockBuilder& a) {
                // Eve selects two units here, so the select at frame 900 stays her only lone one.
                a.Select(1, {40, 41}).Move(1, 1, 1).Select(0, {40}).Move(0, 1, 1);
            },
            true},
        {"Eve moves it after Bob",
            [](ActionBlockBuilder& a) {
                a.Select(0, {40}).Move(0, 1, 1).Select(1, {40, 41}).Move(1, 1, 1);
            },
            false},
        {"Bob morphs with nothing selected", [](ActionBlockBuilder& a) { a.Morph(0, 103).Select(0, {40}); }, false},
    };
    BobAndEve game;
    for (const Case& c : cases) {
        ActionBlockBuilder actions;
        // Both players build, unlike in the first test, so the rows differ only in who owns unit
        // 40.
        actions.At(1).Build(1, kOrderBuild, 2, 2, 111).Build(0, kOrderBuild, 1, 1, 111).At(2);
        c.play(actions);
        actions.At(900).Select(1, {40});
        const CheckResults* results = game.Check(actions);
        ASSERT_NE(results, nullptr) << c.what;
        EXPECT_EQ(results->FindPlayer("Eve")->suspiciousReplays.empty(), c.eveCleared) << c.what;
    }
}
