#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "DialogFiles.h"
#include "DialogStatus.h"
#include "OKDataList.h"
#include "ViewResult.h"

namespace {

constexpr uint32_t kFifteenMinutes = 21420;

// Bob and Eve both build; Bob orders unit 40. When Eve then selects it alone
// she is cleared, Bob never is.
Bytes Game(bool eveSelectsBobsUnit, uint32_t frames = kFifteenMinutes)
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 10, 10, 111).Build(1, kOrderBuild, 20, 20, 111).At(2);
    actions.Select(0, {40}).Move(0, 5, 5);
    if (eveSelectsBobsUnit)
        actions.Select(1, {40});
    return ReplayBuilder().Frames(frames).Player(0, "Bob").Player(1, "Eve").Actions(actions.Bytes()).Build();
}

// Three replays (the last too short to count) and a file that is none.
struct Corpus {
    Corpus()
    {
        tree.File("a.rep", Game(true)).File("b.rep", Game(true)).File("c.rep", Game(false, 100));
        tree.File("notes.txt", std::string_view("not a replay"));
    }
    std::string Folder() const { return tree.Path() + "/"; }
    std::string Replay(const char* name) const { return tree.Path(name); }

    TempTree tree;
};

// Runs a search and waits for the rows.
bool Search(ViewResult& view, const std::vector<std::string>& folders)
{
    QSignalSpy finished(&view, &ViewResult::runFinished);
    view.SearchAndCheck(folders);
    return finished.wait(20000);
}

QStringList Rows(const OKDataList& list)
{
    QStringList rows;
    for (int k = 0; k < list.GetRowCount(); ++k)
        rows << QString::fromStdString(list.GetItemText(k, 0) + " | " + list.GetItemText(k, 1));
    return rows;
}

void DoubleClickRow(OKDataList& list, int row)
{
    const QPoint at(40, ViewResult::kRowHeight * (row + 1) + ViewResult::kRowHeight / 2);
    QTest::mouseClick(&list, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&list, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, at);
}

// The paths a double click on row shows in the suspicious games dialog; empty
// when no dialog opens.
QStringList OpenedFor(OKDataList& list, int row)
{
    QStringList shown;
    bool looked = false;
    QTimer::singleShot(0, &list, [&] {
        looked = true;
        auto* dialog = qobject_cast<DialogFiles*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        const QTreeWidget* files = dialog->GetFileList();
        for (int i = 0; i < files->topLevelItemCount(); ++i)
            shown << files->topLevelItem(i)->text(0);
        dialog->reject();
    });
    DoubleClickRow(list, row);
    while (!looked)
        QCoreApplication::processEvents();
    return shown;
}

}  // namespace

class tst_ViewResult : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsEmptyUnderItsCaption();
    void laysOutCaptionListAndButton();
    void runShowsProgressInOrderThenFillsTheRows();
    void filterButtonSwitchesRowsAndText();
    void doubleClickOpensThePlayersSuspiciousReplays();
    void searchWithoutFoldersChangesNothing();
    void destroyingTheViewDuringARunIsSafe();

private:
    OKIni config;
};

void tst_ViewResult::startsEmptyUnderItsCaption()
{
    ViewResult view(config);
    QCOMPARE(view.Caption(), QStringLiteral("   Result of replay search: 0 Replays found"));
    QCOMPARE(view.toggleButton->text(), QStringLiteral("Show only suspicious"));
    QCOMPARE(view.findChild<QPushButton*>("4105"), view.toggleButton);
    QCOMPARE(view.findChild<OKDataList*>("4102"), view.resultList);
    QCOMPARE(view.resultList->GetRowCount(), 0);
    QCOMPARE(view.resultList->GetColumnCount(), 2);
    QCOMPARE(view.resultList->GetRowHeight(), 20);
    QVERIFY(view.statusDialog->isHidden());
}

void tst_ViewResult::laysOutCaptionListAndButton()
{
    ViewResult view(config);
    view.resize(500, 400);
    view.show();
    QCOMPARE(view.resultList->geometry(), QRect(1, 23, 498, 352));
    QCOMPARE(view.toggleButton->geometry(), QRect(1, 376, 498, 24));
    // "Player" and "Suspicious Games" share the list 8:2.
    QCOMPARE(view.resultList->GetColumnWidth(0), 395);
    QCOMPARE(view.resultList->GetColumnWidth(1), 99);
    const QImage image = view.grab().toImage();
    QCOMPARE(image.pixelColor(490, 11), view.palette().color(QPalette::Button));
    QCOMPARE(image.pixelColor(250, 23 + 352), QColor(Qt::white));  // the pixel between list and button
}

void tst_ViewResult::runShowsProgressInOrderThenFillsTheRows()
{
    Corpus corpus;
    ViewResult view(config);
    view.resize(500, 400);
    view.show();

    QStringList calls;
    const auto log = [&](const QString& call) { calls << call; };
    DialogStatus* dialog = view.statusDialog;
    connect(dialog, &DialogStatus::shown, dialog, [&] { log("Show"); });
    connect(dialog, &DialogStatus::hidden, dialog, [&] { log("Hide"); });
    connect(dialog, &DialogStatus::statusTextSet, dialog, [&](const QString& text) { log("Status " + text); });
    connect(dialog, &DialogStatus::progressRangeSet, dialog, [&](int count) { log(QString("Range %1").arg(count)); });
    connect(dialog, &DialogStatus::progressPosSet, dialog, [&](int pos) { log(QString("Pos %1").arg(pos)); });

    // Halfway through: the dialog is modal and shown, the window takes no
    // input, the caption still has the old count.
    bool checkedMidRun = false;
    connect(dialog, &DialogStatus::progressPosSet, dialog, [&](int pos) {
        if (pos != 1)
            return;
        checkedMidRun = true;
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QVERIFY(view.IsRunning());
        QCOMPARE(view.Caption(), ViewResult::CaptionText(0));
        QTest::mouseClick(view.toggleButton, Qt::LeftButton);
        QCOMPARE(view.toggleButton->text(), QStringLiteral("Show only suspicious"));
    });

    QVERIFY(Search(view, {corpus.Folder()}));
    const QString a = QString::fromStdString(corpus.Replay("a.rep"));
    const QString b = QString::fromStdString(corpus.Replay("b.rep"));
    const QString c = QString::fromStdString(corpus.Replay("c.rep"));
    QCOMPARE(calls,
        (QStringList{"Show", "Status Searching selected directorys for replays ...", "Pos 0",
            "Status Checking replays ...", "Range 3", "Status Checking " + a, "Pos 0", "Status Checking " + b, "Pos 1",
            "Status Checking " + c, "Pos 2", "Hide"}));
    QVERIFY(checkedMidRun);
    QVERIFY(dialog->isHidden());
    QVERIFY(!view.IsRunning());
    QCOMPARE(view.Caption(), ViewResult::CaptionText(3));
    QCOMPARE(Rows(*view.resultList), (QStringList{"Bob | 2 from 2 replays", "Eve | 0 from 2 replays"}));
    // The window takes input again.
    QTest::mouseClick(view.toggleButton, Qt::LeftButton);
    QCOMPARE(view.toggleButton->text(), QStringLiteral("Show all replays"));
}

void tst_ViewResult::filterButtonSwitchesRowsAndText()
{
    auto corpus = std::make_unique<Corpus>();
    ViewResult view(config);
    view.resize(500, 400);
    view.show();
    QVERIFY(Search(view, {corpus->Folder()}));
    // The replays are gone: the filter works on what the run kept.
    corpus.reset();

    QTest::mouseClick(view.toggleButton, Qt::LeftButton);
    QCOMPARE(view.toggleButton->text(), QStringLiteral("Show all replays"));
    QCOMPARE(Rows(*view.resultList), QStringList{"Bob | 2 from 2 replays"});
    QTest::mouseClick(view.toggleButton, Qt::LeftButton);
    QCOMPARE(view.toggleButton->text(), QStringLiteral("Show only suspicious"));
    QCOMPARE(Rows(*view.resultList), (QStringList{"Bob | 2 from 2 replays", "Eve | 0 from 2 replays"}));
    QCOMPARE(view.Caption(), ViewResult::CaptionText(3));
}

void tst_ViewResult::doubleClickOpensThePlayersSuspiciousReplays()
{
    Corpus corpus;
    ViewResult view(config);
    view.resize(500, 400);
    view.show();
    QVERIFY(Search(view, {corpus.Folder()}));
    OKDataList& list = *view.resultList;

    QCOMPARE(OpenedFor(list, 0),
        (QStringList{QString::fromStdString(corpus.Replay("a.rep")), QString::fromStdString(corpus.Replay("b.rep"))}));
    QCOMPARE(list.GetSelectedRow(), 0);
    // Eve has no suspicious replay, and below the last row there is no one.
    QCOMPARE(OpenedFor(list, 1), QStringList{});
    QCOMPARE(OpenedFor(list, 5), QStringList{});
    QCOMPARE(list.GetSelectedRow(), -1);

    // A selection left past the rows by a refill names no one.
    DoubleClickRow(list, 1);
    QTest::mouseClick(view.toggleButton, Qt::LeftButton);  // only Bob is left
    QCOMPARE(list.GetSelectedRow(), 1);
    QCOMPARE(OpenedFor(list, -1), QStringList{});  // a double click in the header band
}

void tst_ViewResult::searchWithoutFoldersChangesNothing()
{
    Corpus corpus;
    ViewResult view(config);
    QVERIFY(Search(view, {corpus.Folder()}));
    QSignalSpy finished(&view, &ViewResult::runFinished);
    view.SearchAndCheck({});
    QVERIFY(!view.IsRunning());
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(view.resultList->GetRowCount(), 2);
    QCOMPARE(view.Caption(), ViewResult::CaptionText(3));
}

void tst_ViewResult::destroyingTheViewDuringARunIsSafe()
{
    TempTree tree;
    const Bytes game = Game(true);
    for (int i = 0; i < 200; ++i)
        tree.File("game" + std::to_string(i) + ".rep", game);
    auto* view = new ViewResult(config);
    view->show();
    bool checking = false;
    connect(view->statusDialog, &DialogStatus::progressPosSet, view, [&](int pos) { checking = pos > 0; });
    view->SearchAndCheck({tree.Path() + "/"});
    QTRY_VERIFY(checking);
    // The worker cannot get past its next call without this thread.
    QCOMPARE(ViewResult::RunsInFlight(), 1);
    // The window goes away while the worker is in the middle of the replays.
    delete view;
    QTRY_COMPARE_WITH_TIMEOUT(ViewResult::RunsInFlight(), 0, 60000);
    QCoreApplication::processEvents();
}

QTEST_MAIN(tst_ViewResult)
#include "tst_ViewResult.moc"
