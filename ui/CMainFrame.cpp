#include "CheckResults.h"

#include "CMainFrame.h"

#include <cstdio>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>

#include "CAboutDlg.h"
#include "CFlatSplitterWnd.h"
#include "CFolderTreeCtrl.h"
#include "DialogSkipped.h"
#include "OKDataList.h"
#include "PathText.h"
#include "ScanReport.h"
#include "VarnsightVersion.h"
#include "ViewFileTree.h"
#include "ViewResult.h"

namespace {

constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};

// X11 key state bits; other platforms report no native state, and the
// indicators then stay off.
constexpr quint32 kX11LockMask = 1u << 1;
constexpr quint32 kX11NumLockMask = 1u << 4;

// Settings kept between starts (QSettings, in the user's configuration folder).
const QString kGeometryKey = QStringLiteral("MainWindow/geometry");
const QString kFolderPaneKey = QStringLiteral("MainWindow/folderPaneWidth");
const QString kTickedKey = QStringLiteral("FolderTree/ticked");

const char* const kNothingTicked =
    "Nothing to search: no folder is ticked. Tick the box of each folder to search, or press Space on it.";

// A folder named at start: a relative one is taken from the current folder,
// "." and ".." as the system takes them.
std::string ResolveFolder(const std::string& argument)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(argument), ec);
    if (ec)
        return argument;
    // By name, so that a folder reached through a link keeps the name typed;
    // through the system only where a link before ".." makes the two differ.
    const fs::path byName = absolute.lexically_normal();
    if (!fs::is_directory(byName, ec) && fs::is_directory(absolute, ec)) {
        const fs::path real = fs::canonical(absolute, ec);
        if (!ec)
            return real.string();
    }
    return byName.string();
}

QString FolderList(const std::vector<std::string>& folders)
{
    QStringList names;
    for (const std::string& folder : folders)
        names << PathText(folder);
    return names.join(QStringLiteral(", "));
}

QAction* CommandAction(QWidget* owner, int id, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::number(id));
    return action;
}

}  // namespace

const char* const CMainFrame::kTitle = "Varnsight by Orlenfast V" VARNSIGHT_VERSION;

desktop::LockStates (*CMainFrame::lockStateReader)() = desktop::ReadLockStates;

CMainFrame::CMainFrame(const std::string& settingsPath, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    OnCreate();
    OnCreateClient(settingsPath);
    CreateMenus();
    CreateAccelerators();
    // The progress dialog is modal, and Qt would drop the window manager's close.
    closeWatch = desktop::WatchBlockedCloseRequests(*this, [this] { return CloseAfterRun(); });
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
}

void CMainFrame::OnCreate()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(kIdStatusBar));
    // The idle text is a normal pane: menu prompts cover it while an item is
    // highlighted, and it comes back when the menu closes.
    statusText = new QLabel(QStringLiteral("Ready"), bar);
    bar->addWidget(statusText, 1);
    for (int i = 0; i < 3; ++i) {
        auto* indicator = new QLabel(QString::fromLatin1(kIndicatorTexts[i]), bar);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        indicator->setEnabled(false);
        bar->addPermanentWidget(indicator);
        indicators[i] = indicator;
    }
    qApp->installEventFilter(this);
    setWindowIcon(CAboutDlg::ApplicationIcon());
    // The lights as they are at start, not only after the first key press.
    UpdateIndicators();
}

void CMainFrame::UpdateIndicators()
{
    const desktop::LockStates states = lockStateReader();
    if (!states.known)
        return;
    indicators[0]->setEnabled(states.caps);
    indicators[1]->setEnabled(states.num);
    indicators[2]->setEnabled(states.scroll);
}

void CMainFrame::OnCreateClient(const std::string& settingsPath)
{
    splitter = new CFlatSplitterWnd(this);
    splitter->setObjectName(QString::number(kIdFirstPane));
    // The result view comes first, so it exists before the folder view lists
    // the file system.
    viewResult = new ViewResult(settingsPath);
    splitter->SetPane(1, viewResult);
    viewFileTree = new ViewFileTree;
    splitter->SetPane(0, viewFileTree);
    splitter->SetColumnInfo(0, kFolderPaneWidth, 0);
    setCentralWidget(splitter);
    connect(viewFileTree, &ViewFileTree::startSearch, viewResult, &ViewResult::SearchAndCheck);
    connect(viewResult, &ViewResult::runFinished, this, &CMainFrame::OnRunFinished);
    // With nothing ticked the run does nothing; the user is told why.
    connect(viewFileTree, &ViewFileTree::startSearch, this, [this](const std::vector<std::string>& folders) {
        if (folders.empty())
            statusText->setText(QString::fromLatin1(kNothingTicked));
    });
    // The keyboard starts where the work starts: in the folder tree, not the
    // empty result list that comes first in the pane order.
    viewFileTree->tree->setFocus();
}

void CMainFrame::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    exportAction = CommandAction(this, kIdExportResults, QStringLiteral("Export results…"));
    exportAction->setStatusTip(QStringLiteral(
        "Write the rows of the last search, or every game's facts with them, to a CSV, JSON or text file"));
    exportAction->setEnabled(false);
    connect(exportAction, &QAction::triggered, this, &CMainFrame::OnExportResults);
    file->addAction(exportAction);
    skippedAction = CommandAction(this, kIdSkippedFiles, QStringLiteral("Skipped files…"));
    skippedAction->setStatusTip(QStringLiteral(
        "List the files of the last search that were not checked (unreadable, too short or outside the dates)"));
    skippedAction->setEnabled(false);
    connect(skippedAction, &QAction::triggered, this, &CMainFrame::OnSkippedFiles);
    file->addAction(skippedAction);
    file->addSeparator();
    QAction* exit = CommandAction(this, kIdAppExit, QStringLiteral("E&xit"));
    exit->setStatusTip(QStringLiteral("Quit the application"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    file->addAction(exit);

    QMenu* info = menuBar()->addMenu(QStringLiteral("&Info"));
    QAction* about = CommandAction(this, kIdAppAbout, QStringLiteral("&About Varnsight..."));
    about->setStatusTip(QStringLiteral("Display program information, version number and copyright"));
    connect(about, &QAction::triggered, this, &CMainFrame::appAbout);
    info->addAction(about);
}

void CMainFrame::CreateAccelerators()
{
    struct Accelerator {
        int id;
        QKeySequence keys[2];
    };
    // The editing keys are taken; only copying has something to work on.
    const Accelerator table[] = {
        {kIdEditCopy, {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {kIdEditPaste, {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {kIdEditCut, {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {kIdEditUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {kIdNextPane, {QKeySequence(Qt::Key_F6), QKeySequence()}},
        {kIdPrevPane, {QKeySequence(Qt::SHIFT | Qt::Key_F6), QKeySequence()}},
    };
    for (const Accelerator& accelerator : table) {
        QAction* action = CommandAction(this, accelerator.id, QString());
        QList<QKeySequence> keys{accelerator.keys[0]};
        if (!accelerator.keys[1].isEmpty())
            keys << accelerator.keys[1];
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        if (accelerator.id == kIdNextPane || accelerator.id == kIdPrevPane)
            connect(action, &QAction::triggered, this, &CMainFrame::OnNextPane);
        if (accelerator.id == kIdEditCopy)
            connect(action, &QAction::triggered, this, &CMainFrame::OnEditCopy);
        addAction(action);
    }
}

void CMainFrame::OnNextPane()
{
    const QWidget* focus = QApplication::focusWidget();
    const bool inResult = focus != nullptr && viewResult->isAncestorOf(focus);
    if (!inResult)
        viewResult->resultList->setFocus(Qt::ShortcutFocusReason);
    else
        viewFileTree->tree->setFocus(Qt::ShortcutFocusReason);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const desktop::LockStates states = lockStateReader();
        if (states.known) {
            UpdateIndicators();
        } else {
            // The key's own modifier state, where the system has no lights to ask.
            const quint32 state = static_cast<QKeyEvent*>(event)->nativeModifiers();
            indicators[0]->setEnabled((state & kX11LockMask) != 0);
            indicators[1]->setEnabled((state & kX11NumLockMask) != 0);
        }
    } else if (event->type() == QEvent::WindowActivate && watched == this) {
        // The keys may have changed while another program had the keyboard.
        UpdateIndicators();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (CloseAfterRun()) {
        event->ignore();
        return;
    }
    SaveSession();
    event->accept();
}

bool CMainFrame::CloseAfterRun()
{
    if (!viewResult->IsRunning())
        return false;
    // The run stops at its next replay; the window closes once it has.
    closeAfterRun = true;
    viewResult->CancelRun();
    return true;
}

void CMainFrame::OnRunFinished()
{
    // The settings file's trouble is said once, after what the run did.
    const QString notice = viewResult->SettingsNotice();
    statusText->setText(
        notice.isEmpty() ? viewResult->RunSummary() : viewResult->RunSummary() + QStringLiteral(". ") + notice);
    exportAction->setEnabled(true);
    skippedAction->setEnabled(true);
    if (closeAfterRun)
        close();
}

void CMainFrame::OnEditCopy()
{
    const QString row = viewResult->SelectedRowText();
    if (!row.isEmpty())
        QGuiApplication::clipboard()->setText(row);
}

bool CMainFrame::ExportResults(const QString& path, bool details)
{
    ReportFormat format = ReportFormat::kJson;
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        format = ReportFormat::kCsv;
    else if (path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        format = ReportFormat::kText;
    ScanReport report = MakeScanReport(viewResult->Results());
    // The window's runs always keep the games' facts; they are written only when asked for.
    if (!details)
        report.replays = nullptr;
    int error = 0;
    return WriteScanReportFile(PathBytes(path), report, format, error);
}

void CMainFrame::OnExportResults()
{
    if (viewResult->IsRunning())
        return;
    struct Choice {
        QString filter;
        QString suffix;
        bool details;
    };
    const Choice choices[] = {
        {QStringLiteral("CSV files (*.csv)"), QStringLiteral(".csv"), false},
        {QStringLiteral("CSV files with every game's facts (*.csv)"), QStringLiteral(".csv"), true},
        {QStringLiteral("JSON files (*.json)"), QStringLiteral(".json"), false},
        {QStringLiteral("JSON files with every game's facts (*.json)"), QStringLiteral(".json"), true},
        {QStringLiteral("Text files (*.txt)"), QStringLiteral(".txt"), false},
        {QStringLiteral("Text files with every game's facts (*.txt)"), QStringLiteral(".txt"), true},
    };
    QStringList filters;
    for (const Choice& choice : choices)
        filters << choice.filter;
    QString filter = choices[0].filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export results"),
        QStringLiteral("varnsight-results.csv"), filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return;
    const Choice* chosen = &choices[0];
    for (const Choice& choice : choices) {
        if (choice.filter == filter)
            chosen = &choice;
    }
    bool named = false;
    for (const Choice& choice : choices)
        named = named || path.endsWith(choice.suffix, Qt::CaseInsensitive);
    if (!named)
        path += chosen->suffix;
    if (!ExportResults(path, chosen->details))
        QMessageBox::warning(this, QString::fromLatin1(kTitle), QStringLiteral("Could not write %1.").arg(path));
}

void CMainFrame::OnSkippedFiles()
{
    DialogSkipped dialog(viewResult->Results().skippedReplays, this);
    dialog.exec();
}

void CMainFrame::RestoreSession(const std::vector<std::string>& folders)
{
    QSettings settings;
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    const int paneWidth = settings.value(kFolderPaneKey, kFolderPaneWidth).toInt();
    if (paneWidth >= 0 && paneWidth != splitter->LeftIdealWidth()) {
        splitter->SetColumnInfo(0, paneWidth, 0);
        splitter->RecalcLayout();
    }

    std::vector<std::string> remembered;
    for (const QVariant& folder : settings.value(kTickedKey).toList())
        remembered.push_back(folder.toByteArray().toStdString());
    std::vector<std::string> named;
    for (const std::string& folder : folders)
        named.push_back(ResolveFolder(folder));
    std::vector<std::string> notFound = viewFileTree->tree->TickFolders(named);
    // Named folders of which none is there leave the remembered ones ticked.
    if (notFound.size() == named.size()) {
        unfoundRemembered = viewFileTree->tree->TickFolders(remembered);
        notFound.insert(notFound.end(), unfoundRemembered.begin(), unfoundRemembered.end());
    }
    if (!notFound.empty())
        statusText->setText(QStringLiteral("Not found: %1").arg(FolderList(notFound)));

    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // The place the window returns to from maximised: most of the screen, centred.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            QRect normal(0, 0, available.width() * 4 / 5, available.height() * 4 / 5);
            normal.moveCenter(available.center());
            setGeometry(normal);
        }
        showMaximized();
        return;
    }
    show();
}

void CMainFrame::SaveSession()
{
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kFolderPaneKey, splitter->LeftIdealWidth());
    QVariantList ticked;
    for (const std::string& folder : viewFileTree->tree->TickedFolders())
        ticked.append(QByteArray::fromStdString(folder));
    // A remembered folder that was not there (a drive not plugged in) stays remembered.
    for (const std::string& folder : unfoundRemembered)
        ticked.append(QByteArray::fromStdString(folder));
    settings.setValue(kTickedKey, ticked);
}
