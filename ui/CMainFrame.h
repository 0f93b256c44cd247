// The main window: menu, accelerators, status bar, and the splitter with the
// folder view on the left and the result view on the right.
#pragma once

#include <QMainWindow>

class CFlatSplitterWnd;
class OKIni;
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
// Window ids of the status bar and the splitter.
constexpr int kIdStatusBar = 59393;
constexpr int kIdFirstPane = 59648;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    static const char* const kTitle;
    static constexpr int kFolderPaneWidth = 400;

    // config must outlive the frame and every run it starts.
    explicit CMainFrame(OKIni& config, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CFlatSplitterWnd* splitter = nullptr;
    ViewFileTree* viewFileTree = nullptr;
    ViewResult* viewResult = nullptr;

    // The lock-key indicators in the order they stand: CAP, NUM, SCRL.
    QLabel* indicators[3] = {nullptr, nullptr, nullptr};

Q_SIGNALS:
    // "&About Varnsight..." (the application shows the box).
    void appAbout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreate();
    void OnCreateClient(OKIni& config);
    void CreateMenus();
    void CreateAccelerators();
    // F6 and Shift+F6: with two panes the next one is also the previous one.
    void OnNextPane();
};
