// The application: owns the configuration document for the whole process and
// runs the start-up steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
    // main window as the last session left it (maximised the first time),
    // with folders ticked, or else the last session's. False ends the program.
    bool InitInstance(const std::vector<std::string>& folders = {});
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
