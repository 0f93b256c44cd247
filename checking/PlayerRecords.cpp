/*
 * Keeps the records in a vector and finds them through a map from lower-cased name to position, so
 * lookups and Append must build their keys alike, with LowerAscii.
 */
#include "PlayerRecords.h"

void LowerAscii(std::string_view name, std::string& lower)
{
    lower.assign(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

const PlayerStats* PlayerRecords::Find(std::string_view name) const
{
    std::string lower;
    LowerAscii(name, lower);
    auto found = index.find(lower);
    return found != index.end() ? &records[found->second] : nullptr;
}

PlayerStats* PlayerRecords::Find(std::string_view name)
{
    LowerAscii(name, key);
    auto found = index.find(key);
    return found != index.end() ? &records[found->second] : nullptr;
}

PlayerStats& PlayerRecords::Append(PlayerStats record)
{
    std::string lower;
    LowerAscii(record.name, lower);
    // An existing entry stays, so the first of equal names is the one found. The size before the
    // push is the new record's index.
    index.try_emplace(std::move(lower), records.size());
    records.push_back(std::move(record));
    return records.back();
}

void PlayerRecords::Clear()
{
    records.clear();
    index.clear();
}
