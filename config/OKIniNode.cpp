/*
 * Answers lookups by scanning the entries and then the chain of fallback sections, so an entry
 * added for a key already present stays hidden behind the first.
 */
#include "OKIniNode.h"

#include "Atoi.h"

std::string OKIniNode::GetString(std::string_view key) const
{
    for (const auto& entry : entries) {
        // A match with an empty value still ends the search and hides the fallback's value.
        if (entry->key == key)
            return entry->value;
    }
    if (fallback != nullptr)
        return fallback->GetString(key);
    return {};
}

int OKIniNode::GetInt(std::string_view key, int defaultValue) const
{
    std::string value = GetString(key);
    if (value.empty())
        return defaultValue;
    return Atoi(value);
}

void OKIniNode::AddEntry(std::string_view key, std::string_view value)
{
    entries.push_back(std::make_unique<OKIniEntry>(OKIniEntry{std::string(key), std::string(value)}));
}
