#include "ReplayCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Utf8Path.h"

bool LoadReplay(BWrepFile& replay, const std::string& path, std::string* reason)
{
    const char* why = nullptr;
#ifdef _WIN32
    // Windows' narrow stat reads the path in the ANSI code page.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), error);
    if (error)
        why = error == std::errc::filename_too_long ? "path too long" : "cannot be opened";
    else if (!std::filesystem::is_regular_file(status))
        why = "not a regular file";
#else
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        why = errno == ENAMETOOLONG ? "path too long" : "cannot be opened";
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
#endif
    else if (!replay.Load(path.c_str()))
        why = "not a replay this reader can load";
    if (why != nullptr && reason != nullptr)
        *reason = why;
    return why == nullptr;
}

bool LongEnough(uint32_t frameCount, int minimumMinutes)
{
    // The game runs at 23.8 frames per second, taken in single precision.
    const double framesPerSecond = static_cast<double>(23.8f);
    const int64_t seconds = static_cast<int64_t>(frameCount / framesPerSecond);
    return seconds / 60 >= minimumMinutes;
}

ReplayCheck ReplayChecker::Check(const std::string& path, int minimumGameTime, ReplayOutcome& outcome)
{
    outcome.Clear();
    BWrepFile replay;
    if (!LoadReplay(replay, path, &outcome.skipReason))
        return ReplayCheck::kUnreadable;
    return CheckLoaded(replay, minimumGameTime, outcome);
}

ReplayCheck ReplayChecker::CheckLoaded(const BWrepFile& replay, int minimumGameTime, ReplayOutcome& outcome)
{
    outcome.Clear();
    if (!LongEnough(replay.header.frameCount, minimumGameTime)) {
        outcome.skipReason = "too short";
        return ReplayCheck::kTooShort;
    }
    analysis.Analyse(replay, outcome);
    return ReplayCheck::kChecked;
}
