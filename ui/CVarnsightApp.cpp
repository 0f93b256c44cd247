#include "CheckResults.h"

#include "CVarnsightApp.h"

#include <QCoreApplication>

#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "OKIni.h"

CVarnsightApp::CVarnsightApp() = default;

CVarnsightApp::~CVarnsightApp() = default;

bool CVarnsightApp::InitInstance(const std::vector<std::string>& folders)
{
    // An empty file shows the user where the settings go; a missing or
    // unreadable one leaves the defaults.
    OKIni().Load(kSettingsFile);
    // The name the session's settings are kept under.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnsight"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnsight"));

    mainFrame = std::make_unique<CMainFrame>(kSettingsFile);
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
