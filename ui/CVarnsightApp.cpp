#include "CheckResults.h"

#include "CVarnsightApp.h"

#include <QCoreApplication>

#include "CAboutDlg.h"
#include "CMainFrame.h"

CVarnsightApp::CVarnsightApp() = default;

CVarnsightApp::~CVarnsightApp() = default;

bool CVarnsightApp::InitInstance(const std::vector<std::string>& folders)
{
    // Relative on purpose: the file belongs to the folder the program is started
    // in. A missing or unreadable file leaves the defaults.
    config.Load("Config.ini");
    // The name the session's settings are kept under.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnsight"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnsight"));

    mainFrame = std::make_unique<CMainFrame>(config);
    QObject::connect(mainFrame.get(), &CMainFrame::appAbout, mainFrame.get(), [this] { OnAppAbout(); });
    mainFrame->RestoreSession(folders);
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
