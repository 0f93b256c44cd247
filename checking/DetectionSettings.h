// The three settings of the checking, in section "Main" of "Config.ini".
#pragma once

#include "OKIni.h"

struct DetectionSetting {
    const char* key;
    int defaultValue;
};

constexpr const char* kSettingsSection = "Main";
// Whole minutes of game time below which a replay is not checked.
constexpr DetectionSetting kMinimumGameTime{"MinimumGameTime", 15};
// The highest suspicious count still shown green.
constexpr DetectionSetting kLowSuspicious{"LowSuspicious", 3};
// The highest suspicious count shown yellow; above it the row is red.
constexpr DetectionSetting kMedSuspicious{"MedSuspicious", 6};

// The setting's value in the document, or its default when the document, the
// section or the key is missing or the value is empty.
inline int ReadSetting(OKIni& config, const DetectionSetting& setting)
{
    return ReadIniInt(config, kSettingsSection, setting.key, setting.defaultValue);
}
