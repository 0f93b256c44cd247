#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>

#include "CVarnsightApp.h"
#include "VarnsightVersion.h"

CVarnsightApp theApp;

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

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
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("varnsight %s\n", VARNSIGHT_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        }
    }
    // Qt would abort with a message about reinstalling; say what is missing instead.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs("varnsight: no display found: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run\n", stderr);
        return 1;
    }

    QApplication application(argc, argv);
    // Qt has taken its own options out of argv; what is left are folders.
    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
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
