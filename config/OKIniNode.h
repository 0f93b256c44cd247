// One section of an INI document: its entries in file order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct OKIniEntry {
    std::string key;
    std::string value;  // may hold line breaks (continued values)
};

class OKIniNode {
public:
    explicit OKIniNode(std::string sectionName = {}) : name(std::move(sectionName)) { }
    OKIniNode(const OKIniNode&) = delete;
    OKIniNode& operator=(const OKIniNode&) = delete;
    virtual ~OKIniNode() = default;

    // The value of the first entry with this key (keys compare byte for byte);
    // else the fallback's answer when one is set; else the empty string.
    std::string GetString(std::string_view key) const;
    // GetString read as a number with atoi rules; an empty value gives
    // defaultValue, a value that does not start with a number gives 0.
    int GetInt(std::string_view key, int defaultValue) const;
    void AddEntry(std::string_view key, std::string_view value);

    std::string name;
    std::vector<std::unique_ptr<OKIniEntry>> entries;
    const OKIniNode* fallback = nullptr;  // not owned
};
