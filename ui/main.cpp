#include <cstdlib>

#include <QApplication>

#include "CVarnsightApp.h"
#include "ViewResult.h"

CVarnsightApp theApp;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (!theApp.InitInstance())
        return 1;
    const int code = QApplication::exec();
    theApp.ExitInstance();
    // A check run cannot be stopped; one still going when the window closed
    // keeps reading the configuration, which the static destructors would free
    // under it. It ends with the process instead.
    if (ViewResult::RunsInFlight() > 0)
        std::quick_exit(code);
    return code;
}
