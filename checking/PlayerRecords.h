// The player records of a check run, found by name. Records are only appended
// or all discarded, through this class alone, so the name index always covers
// exactly the records there are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PlayerStats.h"

// The name with ASCII letters lower-cased (other bytes as they are): names
// that give the same key are one player.
void LowerAscii(std::string_view name, std::string& lower);

class PlayerRecords {
public:
    // The first record whose name equals name with ASCII letters lower-cased on
    // both sides (other bytes compare as they are); none when there is none.
    const PlayerStats* Find(std::string_view name) const;
    PlayerStats* Find(std::string_view name);
    // Appends the record; a later record of an equal name is kept but never found.
    PlayerStats& Append(PlayerStats record);
    void Clear();

    const std::vector<PlayerStats>& All() const { return records; }

private:
    std::vector<PlayerStats> records;
    // Lower-cased name -> index of its first record.
    std::unordered_map<std::string, size_t> index;
    std::string key;  // scratch for lookups
};
