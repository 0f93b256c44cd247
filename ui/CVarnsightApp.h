// The application: owns the configuration document for the whole process and
// runs the start-up steps.
#pragma once

#include <memory>

#include "OKIni.h"

class CMainFrame;

class CVarnsightApp {
public:
    CVarnsightApp();
    ~CVarnsightApp();
    CVarnsightApp(const CVarnsightApp&) = delete;
    CVarnsightApp& operator=(const CVarnsightApp&) = delete;

    // Once the QApplication exists: loads "Config.ini" from the current folder
    // (creating it empty when missing), names the application and shows the
    // main window maximised. False ends the program.
    bool InitInstance();
    // After the event loop: destroys the main window with its views, while the
    // QApplication still exists.
    void ExitInstance();

    // "&About Varnsight..."
    void OnAppAbout();

    CMainFrame* GetMainFrame() const { return mainFrame.get(); }

    OKIni config;

private:
    std::unique_ptr<CMainFrame> mainFrame;
};
