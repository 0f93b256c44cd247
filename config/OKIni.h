// An INI document: named sections read from a file with this reader's own
// line grammar (see OKIni.cpp). Never written back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "OKIniNode.h"

class OKIni {
public:
    OKIni() = default;
    OKIni(const OKIni&) = delete;
    OKIni& operator=(const OKIni&) = delete;
    virtual ~OKIni();

    // Creates an empty file at path when nothing is there, then reads it.
    // True when the file was read to its end; false when it did not open (the
    // document is then left as it was).
    bool Load(const char* path);
    // Load without ever creating or changing a file: a missing file gives false.
    bool LoadExisting(const char* path);
    // None before a successful load. Afterwards the section of that name; a
    // missing one is created empty, so later lookups find it.
    OKIniNode* GetSection(std::string_view name);

    bool loaded = false;
    std::unique_ptr<std::map<std::string, std::unique_ptr<OKIniNode>, std::less<>>> sections;
};

// Reads GetSection(section)->GetInt(key, defaultValue), or gives defaultValue
// when the document has no sections to look in.
int ReadIniInt(OKIni& ini, std::string_view section, std::string_view key, int defaultValue);
