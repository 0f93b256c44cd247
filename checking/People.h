// One person under many names: the run's records joined as the aliases file says.
#pragma once

#include <vector>

#include "AliasFile.h"
#include "PlayerStats.h"

// The records with every person's joined into one, placed where the first of
// them stands: named by the person's shown name, with the games, suspicious
// replays and game lists of all of them added up in record order, and the
// names joined. A person with a single record keeps it as it is, under the
// shown name; records of no person stay as they are.
std::vector<PlayerStats> JoinPeople(const std::vector<PlayerStats>& records, const AliasFile& aliases);
