/*
 * Turns a failed flush or write into one message line and the exit code for lost output.
 */
#include "ExitStatus.h"

#include <cerrno>
#include <cstring>

int OutputLost(std::FILE* err, const char* who, const char* what, int error)
{
    std::fprintf(
        err, "%s: the %s could not be written: %s\n", who, what, error != 0 ? std::strerror(error) : "write error");
    return kExitOutput;
}

int FinishOutput(std::FILE* out, std::FILE* err, const char* who, const char* what)
{
    // Cleared first, so that an older error is not given as the reason.
    errno = 0;
    if (std::fflush(out) == 0 && std::ferror(out) == 0)
        return kExitDone;
    return OutputLost(err, who, what, errno);
}
