#include "CheckResults.h"

#include "CVarnsightApp.h"

#include <QGuiApplication>
#include <QScreen>

#include "CAboutDlg.h"
#include "CMainFrame.h"

CVarnsightApp::CVarnsightApp() = default;

CVarnsightApp::~CVarnsightApp() = default;

bool CVarnsightApp::InitInstance()
{
    // Relative on purpose: the file belongs to the folder the program is started
    // in. A missing or unreadable file leaves the defaults.
    config.Load("Config.ini");
    // Settings would live under this name; none are written.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnsight"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnsight"));

    mainFrame = std::make_unique<CMainFrame>(config);
    QObject::connect(mainFrame.get(), &CMainFrame::appAbout, mainFrame.get(), [this] { OnAppAbout(); });
    // Without a window manager nobody acts on the maximised state, so the frame
    // starts out covering the screen's work area itself.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mainFrame->setGeometry(screen->availableGeometry());
    mainFrame->showMaximized();
    return true;
}

void CVarnsightApp::ExitInstance()
{
    mainFrame.reset();
}

void CVarnsightApp::OnAppAbout()
{
    CAboutDlg about(mainFrame.get());
    about.exec();
}
