#include "CheckResults.h"

#include "CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "CAboutDlg.h"
#include "CFlatSplitterWnd.h"
#include "CFolderTreeCtrl.h"
#include "OKDataList.h"
#include "VarnsightVersion.h"
#include "ViewFileTree.h"
#include "ViewResult.h"

namespace {

constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};

// X11 key state bits; other platforms report no native state, and the
// indicators then stay off.
constexpr quint32 kX11LockMask = 1u << 1;
constexpr quint32 kX11NumLockMask = 1u << 4;

QAction* CommandAction(QWidget* owner, int id, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::number(id));
    return action;
}

}  // namespace

const char* const CMainFrame::kTitle = "Varnsight by Orlenfast V" VARNSIGHT_VERSION;

CMainFrame::CMainFrame(OKIni& config, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    OnCreate();
    OnCreateClient(config);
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
    bar->addWidget(new QLabel(QStringLiteral("Ready"), bar), 1);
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
}

void CMainFrame::OnCreateClient(OKIni& config)
{
    splitter = new CFlatSplitterWnd(this);
    splitter->setObjectName(QString::number(kIdFirstPane));
    // The result view comes first, so it exists before the folder view lists
    // the file system.
    viewResult = new ViewResult(config);
    splitter->SetPane(1, viewResult);
    viewFileTree = new ViewFileTree;
    splitter->SetPane(0, viewFileTree);
    splitter->SetColumnInfo(0, kFolderPaneWidth, 0);
    setCentralWidget(splitter);
    connect(viewFileTree, &ViewFileTree::startSearch, viewResult, &ViewResult::SearchAndCheck);
}

void CMainFrame::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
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
    // The editing keys are taken but nothing here edits, so they do nothing.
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
        const quint32 state = static_cast<QKeyEvent*>(event)->nativeModifiers();
        indicators[0]->setEnabled((state & kX11LockMask) != 0);
        indicators[1]->setEnabled((state & kX11NumLockMask) != 0);
    }
    return QMainWindow::eventFilter(watched, event);
}
