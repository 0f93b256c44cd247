/*
 * Merges the records of names that the aliases give to one person, in the order in which each
 * person first appears. A name that belongs to no person passes through as it is, and the input
 * records are left unchanged.
 */
#include "People.h"

#include <map>
#include <string>

#include "PlayerRecords.h"

std::vector<PlayerStats> JoinPeople(const std::vector<PlayerStats>& records, const AliasFile& aliases)
{
    std::vector<PlayerStats> people;
    // Shown name, lower-cased, -> index of the person's entry in people.
    std::map<std::string, size_t> placed;
    std::string key;
    for (const PlayerStats& record : records) {
        const std::vector<std::string>& names = aliases.PersonOf(record.name);
        if (names.empty()) {
            people.push_back(record);
            continue;
        }
        LowerAscii(names.front(), key);
        // people.size() is the index the new entry gets just below; an index, unlike a pointer,
        // stays valid while people grows.
        const auto [entry, first] = placed.try_emplace(key, people.size());
        if (first) {
            PlayerStats& person = people.emplace_back(record);
            person.name = names.front();
            person.joinedNames = {record.name};
            continue;
        }
        PlayerStats& person = people[entry->second];
        person.gameCount += record.gameCount;
        person.suspiciousReplays.insert(
            person.suspiciousReplays.end(), record.suspiciousReplays.begin(), record.suspiciousReplays.end());
        person.games.insert(person.games.end(), record.games.begin(), record.games.end());
        person.joinedNames.push_back(record.name);
    }
    // A person seen under one name alone joins nothing.
    for (PlayerStats& person : people) {
        // The entry still shows the person's first alias name; only the list of joined names is
        // emptied.
        if (person.joinedNames.size() < 2)
            person.joinedNames.clear();
    }
    return people;
}
