/*
 * Turns the settings document into DetectionSettings and notes the values that do not read as
 * plain numbers of zero or more. ReadSettingsFile loads the file, reads the three keys, then goes
 * over their raw text again to write the notes. The minimum game time is also turned into a frame
 * count, found by trying counts against LongEnough rather than by a separate formula.
 */
#include "DetectionSettings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "OKIni.h"
#include "Utf8Path.h"

namespace {

// True for a value that reads as the number it shows: blanks around an
// optional sign and decimal digits that fit an int.
bool IsWholeNumber(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
    // from_chars takes a minus sign but no plus, so the plus is removed first.
    if (text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over, as in "12x", or a value too big for an int makes it no number.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

constexpr DetectionSetting kAllSettings[] = {kMinimumGameTime, kLowSuspicious, kMedSuspicious};

int Read(OKIni& config, const DetectionSetting& setting)
{
    return ReadIniInt(config, kSettingsSection, setting.key, setting.defaultValue);
}

}  // namespace

bool LongEnough(uint32_t frameCount, int minimumMinutes)
{
    // The game runs at 23.8 frames per second, taken in single precision.
    const double framesPerSecond = static_cast<double>(23.8f);
    // Both divisions round down: 21419 frames give 899 seconds and so 14 minutes, while 21420 are
    // the first to give 900 seconds and 15 minutes.
    const int64_t seconds = static_cast<int64_t>(frameCount / framesPerSecond);
    return seconds / 60 >= minimumMinutes;
}

uint32_t MinimumFrameCount(int minimumMinutes)
{
    constexpr uint32_t kMost = std::numeric_limits<uint32_t>::max();
    // A minimum of zero or less is met even by a game without frames.
    if (LongEnough(0, minimumMinutes))
        return 0;
    if (!LongEnough(kMost, minimumMinutes))
        return kMost;
    // Near the answer by arithmetic, then exact by the test itself.
    const double estimate = std::ceil(60.0 * minimumMinutes * static_cast<double>(23.8f));
    // Clamped before the cast, since converting a double that is out of range is undefined.
    uint32_t frames = estimate >= kMost ? kMost : static_cast<uint32_t>(estimate);
    while (frames < kMost && !LongEnough(frames, minimumMinutes))
        ++frames;
    // Together with the loop above, this ends on the lowest count that passes: 21420 for 15
    // minutes.
    while (frames > 0 && LongEnough(frames - 1, minimumMinutes))
        --frames;
    return frames;
}

DetectionSettings::DetectionSettings()
    : DetectionSettings(kMinimumGameTime.defaultValue, kLowSuspicious.defaultValue, kMedSuspicious.defaultValue)
{
}

DetectionSettings::DetectionSettings(int minimumGameTime_, int lowSuspicious_, int medSuspicious_)
    : minimumGameTime(minimumGameTime_),
      lowSuspicious(lowSuspicious_),
      medSuspicious(medSuspicious_),
      minimumFrames(MinimumFrameCount(minimumGameTime_))
{
}

DetectionSettings ReadDetectionSettings(OKIni& config)
{
    return DetectionSettings(
        Read(config, kMinimumGameTime), Read(config, kLowSuspicious), Read(config, kMedSuspicious));
}

SettingsFile ReadSettingsFile(const std::string& path)
{
    SettingsFile file;
    OKIni config;
    if (!config.LoadExisting(path.c_str())) {
        // Saved first, because the stat call below can overwrite errno.
        const int openError = errno;
        struct stat info;
        if (StatUtf8(path, info) != 0) {
            file.missing = errno == ENOENT;
            file.error = std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            file.error = "not a regular file";
        } else {
            file.error = std::strerror(openError != 0 ? openError : EIO);
        }
        return file;
    }
    file.read = true;
    file.settings = ReadDetectionSettings(config);
    const OKIniNode* section = config.GetSection(kSettingsSection);
    for (const DetectionSetting& setting : kAllSettings) {
        const std::string text = section->GetString(setting.key);
        if (text.empty())
            continue;
        const int used = Read(config, setting);
        const bool number = IsWholeNumber(text);
        // A number read as zero or more needs no note; "-3" is noted as negative when Read returns
        // it as such.
        if (number && used >= 0)
            continue;
        file.notes.push_back({setting.key, text, number ? "negative" : "not a number", used});
    }
    return file;
}
