// The application: runs the start-up steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CVarnsightApp {
public:
    CVarnsightApp();
    ~CVarnsightApp();
    CVarnsightApp(const CVarnsightApp&) = delete;
    CVarnsightApp& operator=(const CVarnsightApp&) = delete;

    // Once the QApplication exists: creates "Config.ini" in the current folder
    // when missing (each search reads it), names the application and shows the
    // main window as the last session left it (maximised the first time),
    // with folders ticked, or else the last session's. False ends the program.
    bool InitInstance(const std::vector<std::string>& folders = {});
    // After the event loop: destroys the main window with its views, while the
    // QApplication still exists.
    void ExitInstance();

    // "&About Varnsight..."
    void OnAppAbout();

    CMainFrame* GetMainFrame() const { return mainFrame.get(); }

    // Relative on purpose: the file belongs to the folder the program is started in.
    static constexpr const char* kSettingsFile = "Config.ini";

private:
    std::unique_ptr<CMainFrame> mainFrame;
};
