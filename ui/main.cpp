#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>

#include "CVarnsightApp.h"
#include "VarnsightVersion.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <QStringList>

#include "WindowsText.h"
#endif

CVarnsightApp theApp;

namespace {

#ifndef _WIN32
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}
#endif

#ifdef _WIN32
// A window program starts without a console. --version and --help write to
// the file or pipe they were given, else to the console they were started
// from; started from the desktop they open one of their own. True when that
// one is theirs, to be kept open until it is read.
bool ConnectConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        // Lines end in LF, as varnsight-cli's do.
        _setmode(_fileno(stdout), _O_BINARY);
        return false;
    }
    bool own = false;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!AllocConsole())
            return false;
        own = true;
    }
    std::FILE* reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stdout);
    freopen_s(&reopened, "CONOUT$", "w", stderr);
    return own;
}

void KeepOwnConsole(bool own)
{
    if (!own)
        return;
    std::fputs("Press Enter to close this window.", stdout);
    std::fflush(stdout);
    std::FILE* in = nullptr;
    if (freopen_s(&in, "CONIN$", "r", stdin) == 0)
        std::fgetc(stdin);
}
#endif

void PrintUsage(std::FILE* out)
{
    std::fputs("Usage: varnsight [FOLDER...]\n"
               "Opens the window with the given folders ticked in the folder tree.\n"
               "  -h, --help     show this help and exit\n"
               "      --version  show the version and exit\n",
        out);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt looks for a display, so they work without one.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool version = std::strcmp(argv[i], "--version") == 0;
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!version && !help)
            continue;
#ifdef _WIN32
        const bool own = ConnectConsole();
#endif
        if (version)
            std::printf("varnsight %s\n", VARNSIGHT_VERSION);
        else
            PrintUsage(stdout);
        std::fflush(stdout);
#ifdef _WIN32
        KeepOwnConsole(own);
#endif
        return 0;
    }
#ifndef _WIN32
    // Qt would abort with a message about reinstalling; say what is missing instead.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs("varnsight: no display found: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run\n", stderr);
        return 1;
    }
#endif

    QApplication application(argc, argv);
    // Qt has taken its own options out of argv; what is left are folders.
#ifdef _WIN32
    // From the wide command line, so that names in any language arrive whole.
    std::vector<std::string> arguments;
    const QStringList wide = QCoreApplication::arguments();
    for (qsizetype i = 1; i < wide.size(); ++i)
        arguments.push_back(wide[i].toStdString());
#else
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "varnsight: unknown option %s\n", argument.c_str());
            PrintUsage(stderr);
            return 2;
        } else {
            folders.push_back(argument);
        }
    }

    if (!theApp.InitInstance(folders))
        return 1;
    const int code = QApplication::exec();
    theApp.ExitInstance();
    return code;
}
