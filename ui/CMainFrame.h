// The main window: menu, accelerators, status bar, and the splitter with the
// folder view on the left and the result view on the right.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "DesktopPlatform.h"

class CFlatSplitterWnd;
class QLabel;
class ViewFileTree;
class ViewResult;

// Command ids of the menu and the accelerators.
constexpr int kIdAppAbout = 57664;
constexpr int kIdAppExit = 57665;
constexpr int kIdEditCopy = 57634;
constexpr int kIdEditCut = 57635;
constexpr int kIdEditPaste = 57637;
constexpr int kIdEditUndo = 57643;
constexpr int kIdNextPane = 57680;
constexpr int kIdPrevPane = 57681;
constexpr int kIdExportResults = 32010;
constexpr int kIdSkippedFiles = 32011;
// Window ids of the status bar and the splitter.
constexpr int kIdStatusBar = 59393;
constexpr int kIdFirstPane = 59648;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    static const char* const kTitle;
    static constexpr int kFolderPaneWidth = 400;

    // Each search reads its settings afresh from the file at settingsPath (UTF-8).
    explicit CMainFrame(const std::string& settingsPath, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CFlatSplitterWnd* splitter = nullptr;
    ViewFileTree* viewFileTree = nullptr;
    ViewResult* viewResult = nullptr;

    // The lock-key indicators in the order they stand: CAP, NUM, SCRL.
    QLabel* indicators[3] = {nullptr, nullptr, nullptr};
    // The status bar's message pane: "Ready", then what the last run did.
    QLabel* statusText = nullptr;

    // Where the lights of the lock keys are read; tests put their own here
    // before a frame is made.
    static desktop::LockStates (*lockStateReader)();
    void UpdateIndicators();

    // The window's place, the splitter and the ticked folders of the last
    // session (QSettings); folders, when given, are ticked instead of the
    // remembered ones (relative ones from the current folder), unless none of
    // them is there. The status bar names those not found. Shows the frame.
    void RestoreSession(const std::vector<std::string>& folders);
    void SaveSession();

    // File > "Export results…": CSV when path ends in ".csv", text when in
    // ".txt", JSON otherwise, as the command line's scan writes them; with
    // details, as its scan --details does. False when the file could not be written.
    bool ExportResults(const QString& path, bool details = false);
    // File > "Export results…" and "Skipped files…" with their dialogs.
    void OnExportResults();
    void OnSkippedFiles();
    // Ctrl+C: the selected rows to the clipboard.
    void OnEditCopy();

Q_SIGNALS:
    // "&About Varnsight..." (the application shows the box).
    void appAbout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCreate();
    void OnCreateClient(const std::string& settingsPath);
    void CreateMenus();
    void CreateAccelerators();
    // F6 and Shift+F6: with two panes the next one is also the previous one.
    void OnNextPane();
    void OnRunFinished();
    // During a run: asks it to stop and closes the window once it has. False
    // between runs, when the window may close at once.
    bool CloseAfterRun();

    QAction* exportAction = nullptr;
    QAction* skippedAction = nullptr;
    bool closeAfterRun = false;
    std::unique_ptr<desktop::CloseRequestWatch> closeWatch;
    // Remembered folders that were not there at start, kept for the next one.
    std::vector<std::string> unfoundRemembered;
};
