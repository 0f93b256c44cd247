#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "CFlatSplitterWnd.h"
#include "CFolderTreeCtrl.h"
#include "CMainFrame.h"
#include "DialogStatus.h"
#include "OKDataList.h"
#include "ViewFileTree.h"
#include "ViewResult.h"

namespace {

// A folder of replays in which Bob is suspicious and Eve is not.
void FillReplays(TempTree& tree, int count)
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 10, 10, 111).Build(1, kOrderBuild, 20, 20, 111).At(2);
    actions.Select(0, {40}).Move(0, 5, 5).Select(1, {40});
    const Bytes game = ReplayBuilder().Frames(21420).Player(0, "Bob").Player(1, "Eve").Actions(actions.Bytes()).Build();
    for (int i = 0; i < count; ++i)
        tree.File("game" + std::to_string(i) + ".rep", game);
}

QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

}  // namespace

class tst_CMainFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasTitleMenusAndStatusBar();
    void acceleratorsAreBound_data();
    void acceleratorsAreBound();
    void foldersLeftResultsRight();
    void startSearchRunsTheCheck();
    void f6MovesBetweenThePanes();
    void closingDuringARunIsSafe();

private:
    OKIni config;
};

void tst_CMainFrame::hasTitleMenusAndStatusBar()
{
    CMainFrame frame(config);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Varnsight by Orlenfast V1.02"));
    QCOMPARE(Texts(frame.menuBar()->actions()), (QStringList{"&File", "&Info"}));
    const QList<QAction*> menus = frame.menuBar()->actions();
    QCOMPARE(Texts(menus[0]->menu()->actions()), QStringList{"E&xit"});
    QCOMPARE(Texts(menus[1]->menu()->actions()), QStringList{"&About Varnsight..."});
    QCOMPARE(menus[0]->menu()->actions()[0]->objectName(), QStringLiteral("57665"));
    QCOMPARE(menus[1]->menu()->actions()[0]->objectName(), QStringLiteral("57664"));

    QStringList panes;
    for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>())
        panes << label->text();
    QCOMPARE(panes, (QStringList{"Ready", "CAP", "NUM", "SCRL"}));

    QSignalSpy about(&frame, &CMainFrame::appAbout);
    menus[1]->menu()->actions()[0]->trigger();
    QCOMPARE(about.count(), 1);
    frame.show();
    menus[0]->menu()->actions()[0]->trigger();
    QVERIFY(!frame.isVisible());
}

void tst_CMainFrame::acceleratorsAreBound_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::newRow("copy") << "57634" << QList<QKeySequence>{QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")};
    QTest::newRow("paste") << "57637" << QList<QKeySequence>{QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")};
    QTest::newRow("cut") << "57635" << QList<QKeySequence>{QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")};
    QTest::newRow("undo") << "57643" << QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")};
    QTest::newRow("next pane") << "57680" << QList<QKeySequence>{QKeySequence("F6")};
    QTest::newRow("previous pane") << "57681" << QList<QKeySequence>{QKeySequence("Shift+F6")};
}

void tst_CMainFrame::acceleratorsAreBound()
{
    QFETCH(QString, id);
    QFETCH(QList<QKeySequence>, keys);
    CMainFrame frame(config);
    const QAction* action = frame.findChild<QAction*>(id);
    QVERIFY(action != nullptr);
    QCOMPARE(action->shortcuts(), keys);
}

void tst_CMainFrame::foldersLeftResultsRight()
{
    CMainFrame frame(config);
    QCOMPARE(frame.splitter->GetPane(0, 0), frame.viewFileTree);
    QCOMPARE(frame.splitter->GetPane(0, 1), frame.viewResult);
    frame.resize(1200, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.viewFileTree->width(), 400);
    QCOMPARE(frame.viewResult->x(), frame.viewFileTree->geometry().right() + 1 + 5);
}

void tst_CMainFrame::startSearchRunsTheCheck()
{
    TempTree tree;
    FillReplays(tree, 3);
    CMainFrame frame(config);
    frame.show();
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    Q_EMIT frame.viewFileTree->startSearch({tree.Path() + "/"});
    QVERIFY(finished.wait(20000));
    QCOMPARE(frame.viewResult->Caption(), ViewResult::CaptionText(3));
    QCOMPARE(frame.viewResult->resultList->GetRowCount(), 2);
}

void tst_CMainFrame::f6MovesBetweenThePanes()
{
    CMainFrame frame(config);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frame.viewFileTree->tree->setFocus();
    QTest::keyClick(&frame, Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), frame.viewResult->resultList);
    QTest::keyClick(&frame, Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), frame.viewFileTree->tree);
}

void tst_CMainFrame::closingDuringARunIsSafe()
{
    TempTree tree;
    FillReplays(tree, 200);
    auto* frame = new CMainFrame(config);
    frame->show();
    bool checking = false;
    connect(
        frame->viewResult->statusDialog, &DialogStatus::progressPosSet, frame, [&](int pos) { checking = pos > 0; });
    Q_EMIT frame->viewFileTree->startSearch({tree.Path() + "/"});
    QTRY_VERIFY(checking);
    QCOMPARE(ViewResult::RunsInFlight(), 1);
    // The window closes while the dialog is still up; its run is left to finish
    // without it.
    frame->close();
    delete frame;
    QTRY_COMPARE_WITH_TIMEOUT(ViewResult::RunsInFlight(), 0, 60000);
}

QTEST_MAIN(tst_CMainFrame)
#include "tst_CMainFrame.moc"
