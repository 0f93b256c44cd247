#include "CheckResults.h"

#include "CMainFrame.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CAboutDlg.h"
#include "CFlatSplitterWnd.h"
#include "CFolderTreeCtrl.h"
#include "OKDataList.h"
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
}

void CMainFrame::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    exportAction = CommandAction(this, kIdExportResults, QStringLiteral("Export results…"));
    exportAction->setStatusTip(QStringLiteral("Write the rows of the last search to a CSV or JSON file"));
    exportAction->setEnabled(false);
    connect(exportAction, &QAction::triggered, this, &CMainFrame::OnExportResults);
    file->addAction(exportAction);
    unreadableAction = CommandAction(this, kIdUnreadableFiles, QStringLiteral("Unreadable files…"));
    unreadableAction->setStatusTip(QStringLiteral("List the files of the last search that could not be read"));
    unreadableAction->setEnabled(false);
    connect(unreadableAction, &QAction::triggered, this, &CMainFrame::OnUnreadableFiles);
    file->addAction(unreadableAction);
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
    if (viewResult->IsRunning()) {
        // The run stops at its next replay; the window closes once it has.
        closeAfterRun = true;
        viewResult->CancelRun();
        event->ignore();
        return;
    }
    SaveSession();
    event->accept();
}

void CMainFrame::OnRunFinished()
{
    // The settings file's trouble is said once, after what the run did.
    const QString notice = viewResult->SettingsNotice();
    statusText->setText(
        notice.isEmpty() ? viewResult->RunSummary() : viewResult->RunSummary() + QStringLiteral(". ") + notice);
    exportAction->setEnabled(true);
    unreadableAction->setEnabled(true);
    if (closeAfterRun)
        close();
}

void CMainFrame::OnEditCopy()
{
    const QString row = viewResult->SelectedRowText();
    if (!row.isEmpty())
        QGuiApplication::clipboard()->setText(row);
}

bool CMainFrame::ExportResults(const QString& path)
{
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    int error = 0;
    return WriteScanReportFile(path.toStdString(), MakeScanReport(viewResult->Results()),
        csv ? ReportFormat::kCsv : ReportFormat::kJson, error);
}

void CMainFrame::OnExportResults()
{
    if (viewResult->IsRunning())
        return;
    const QString csvFilter = QStringLiteral("CSV files (*.csv)");
    const QString jsonFilter = QStringLiteral("JSON files (*.json)");
    QString filter = csvFilter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export results"),
        QStringLiteral("varnsight-results.csv"), csvFilter + QStringLiteral(";;") + jsonFilter, &filter);
    if (path.isEmpty())
        return;
    const QString suffix = filter == jsonFilter ? QStringLiteral(".json") : QStringLiteral(".csv");
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        path += suffix;
    if (!ExportResults(path))
        QMessageBox::warning(this, QString::fromLatin1(kTitle), QStringLiteral("Could not write %1.").arg(path));
}

void CMainFrame::OnUnreadableFiles()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("UnreadableFiles"));
    dialog.setWindowTitle(QStringLiteral("Unreadable files"));
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("UnreadableList"));
    list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Reason")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (const SkippedReplay& skipped : viewResult->Results().skippedReplays) {
        if (skipped.check != ReplayCheck::kUnreadable)
            continue;
        const QString path = QFile::decodeName(QByteArray::fromStdString(skipped.path));
        auto* item = new QTreeWidgetItem(QStringList{path, QString::fromStdString(skipped.reason)});
        item->setToolTip(0, path);
        list->addTopLevelItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    if (list->topLevelItemCount() == 0)
        layout->addWidget(new QLabel(QStringLiteral("The last search found no unreadable file."), &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(760, 360);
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

    std::vector<std::string> ticked = folders;
    if (ticked.empty())
        for (const QVariant& folder : settings.value(kTickedKey).toList())
            ticked.push_back(folder.toByteArray().toStdString());
    viewFileTree->tree->TickFolders(ticked);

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
    settings.setValue(kTickedKey, ticked);
}
