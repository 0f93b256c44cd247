// The settings of the checking, in section "Main" of "Config.ini": read once
// per run into a value that every worker gets its own copy of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OKIni;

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

// Whether a game of frameCount frames lasts at least minimumMinutes whole minutes.
bool LongEnough(uint32_t frameCount, int minimumMinutes);
// The fewest frames that are LongEnough, or the most a header can give when
// none is.
uint32_t MinimumFrameCount(int minimumMinutes);

class DetectionSettings {
public:
    // The defaults.
    DetectionSettings();
    DetectionSettings(int minimumGameTime, int lowSuspicious, int medSuspicious);

    int MinimumGameTime() const { return minimumGameTime; }
    int LowSuspicious() const { return lowSuspicious; }
    int MedSuspicious() const { return medSuspicious; }
    // MinimumFrameCount(MinimumGameTime()), worked out once.
    uint32_t MinimumFrames() const { return minimumFrames; }

    friend bool operator==(const DetectionSettings&, const DetectionSettings&) = default;

private:
    int minimumGameTime;
    int lowSuspicious;
    int medSuspicious;
    uint32_t minimumFrames;
};

// A value the document holds that is not used as written.
struct SettingNote {
    const char* key;
    std::string text;  // as written
    const char* problem;  // "negative" or "not a number"
    int used;  // what stands for it
};

// The settings in a loaded document: a setting whose section, key or value is
// missing or empty takes its default. Reads the document's three keys once.
DetectionSettings ReadDetectionSettings(OKIni& config);

// A settings file as a run takes it.
struct SettingsFile {
    DetectionSettings settings;  // the defaults when the file was not read
    bool read = false;
    bool missing = false;  // nothing at the path
    std::string error;  // why it was not read: the system's words, or "not a regular file"
    std::vector<SettingNote> notes;  // values read that are negative or not a number
};

// Reads the file at path (UTF-8) without ever creating or changing it.
SettingsFile ReadSettingsFile(const std::string& path);
