/*
 * Checks how JoinPeople merges the records of one person who played under several names, as told
 * by an alias file. Record makes the input, Joined parses the alias text and joins, and Shown
 * flattens each resulting person to one line, so a whole result compares as a list of strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "People.h"

namespace {

PlayerStats Record(const std::string& name, int games, std::vector<std::string> suspicious)
{
    PlayerStats record;
    record.name = name;
    record.gameCount = games;
    record.suspiciousReplays = std::move(suspicious);
    // Gives the record as many game entries as its count, so a join that loses entries shows in
    // the size. "Eve" with 2 games gets {30, 0} and {31, 1}.
    for (int i = 0; i < games; ++i)
        record.games.push_back({static_cast<uint32_t>(name.size() * 10 + i), i});
    return record;
}

std::string Shown(const PlayerStats& person)
{
    // Reads as name, suspicious/games, number of game entries, then joined names and paths.
    std::string text = person.name + " " + std::to_string(person.SuspiciousCount()) + "/" +
        std::to_string(person.gameCount) + " games " + std::to_string(person.games.size());
    for (const std::string& name : person.joinedNames)
        text += " +" + name;
    for (const std::string& path : person.suspiciousReplays)
        text += " " + path;
    return text;
}

std::vector<std::string> Joined(const std::vector<PlayerStats>& records, std::string_view file)
{
    AliasFile aliases;
    aliases.Parse(file);
    std::vector<std::string> shown;
    for (const PlayerStats& person : JoinPeople(records, aliases))
        shown.push_back(Shown(person));
    return shown;
}

}  // namespace

TEST(PeopleTest, APersonsRecordsAddUpWhereTheFirstStands)
{
    const std::vector<PlayerStats> records = {
        Record("Eve", 2, {"e1"}),
        Record("bob2", 3, {"b1", "b2"}),
        Record("Ann", 1, {}),
        Record("B0B", 4, {"b3"}),
        Record("Zed", 1, {"z1"}),
    };
    // Bob's line takes the place of bob2, his first record: 2 + 1 suspicious of 3 + 4 games. B0B
    // matches b0b but keeps its recorded spelling, and Zed, with one record under the shown name,
    // gets no joined names.
    EXPECT_EQ(Joined(records, "# people\nBob | bob2 | b0b\nZed | zed2\n"),
        (std::vector<std::string>{
            "Eve 1/2 games 2 e1",
            "Bob 3/7 games 7 +bob2 +B0B b1 b2 b3",
            "Ann 0/1 games 1",
            "Zed 1/1 games 1 z1",
        }));
    // No file: the records as they are.
    EXPECT_EQ(Joined(records, ""),
        (std::vector<std::string>{"Eve 1/2 games 2 e1", "bob2 2/3 games 3 b1 b2", "Ann 0/1 games 1",
            "B0B 1/4 games 4 b3", "Zed 1/1 games 1 z1"}));
}

TEST(PeopleTest, TheShownNameMayBeOneThatNeverPlayed)
{
    const std::vector<PlayerStats> records = {Record("smurf1", 1, {"s1"}), Record("Smurf2", 1, {"s2"})};
    // Mallory has no record, so both played names are listed as joined.
    EXPECT_EQ(Joined(records, "Mallory | smurf1 | smurf2\n"),
        (std::vector<std::string>{"Mallory 2/2 games 2 +smurf1 +Smurf2 s1 s2"}));
}
