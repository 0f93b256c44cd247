/*
 * Tests the replay result window through its widgets: clicks, keys and typed text go in, and rows,
 * captions, dialogs and the files beside the settings are checked. Replays are built in memory,
 * written to a temporary folder and searched by the real worker. Most tests go through Search,
 * which starts a run and spins the event loop until runFinished arrives, then compare the rows as
 * "name | count" strings. Modal dialogs, message boxes and menus are handled by a zero timer
 * queued before the action that opens them. The tests share one temporary folder for Config.ini
 * and Aliases.txt, which is emptied of both after each test.
 */
#include "ActionBlockBuilder.h"
#include "CheckResults.h"
#include "ClearingGame.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "DialogFiles.h"
#include "DialogStatus.h"
#include "GameFacts.h"
#include "OKDataList.h"
#include "ViewResult.h"

namespace {

// As the default length this makes a game long enough to be checked under the built-in settings.
// The 100 frames given to c.rep in Corpus fall below the limit, so the rows there count two games,
// not three.
constexpr uint32_t kFifteenMinutes = 21420;

// Bob and Eve both build; Bob orders unit 40. When Eve then selects it alone
// she is cleared, Bob never is.
Bytes Game(bool eveSelectsBobsUnit, uint32_t frames = kFifteenMinutes)
{
    ActionBlockBuilder actions;
    actions.At(1).Build(0, kOrderBuild, 10, 10, 111).Build(1, kOrderBuild, 20, 20, 111).At(2);
    actions.Select(0, {40}).Move(0, 5, 5);
    // This one selection decides Eve's result. With it she counts as cleared; without it, as in
    // c.rep, her game counts as suspicious once short games are let in.
    if (eveSelectsBobsUnit)
        actions.Select(1, {40});
    return ReplayBuilder().Frames(frames).Player(0, "Bob").Player(1, "Eve").Actions(actions.Bytes()).Build();
}

// Reads fixed positions, so the text must look like "2003-10-13T23:59:59": the date in characters
// 0 to 9, hours from 11, minutes from 14, seconds from 17. atoi stops at the colon after each
// number. For this example 82800 + 3540 + 59 = 86399 seconds are added to the start of the day,
// its last second.
uint32_t Time(const char* iso)
{
    int64_t start = 0;
    ParseIsoDate(std::string_view(iso).substr(0, 10), start);
    const int hours = std::atoi(iso + 11);
    const int minutes = std::atoi(iso + 14);
    const int seconds = std::atoi(iso + 17);
    return static_cast<uint32_t>(start + hours * 3600 + minutes * 60 + seconds);
}

std::string FileText(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, so the alias tests compare exact bytes.
    // A file that can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The header band takes up one row height above row 0, hence row + 1; the added half puts the
// click in the middle of the row. With rows 20 pixels high, row 0 is clicked at y = 30 and row 2
// at y = 70.
void ClickRow(OKDataList& list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(
        &list, Qt::LeftButton, modifiers, QPoint(40, ViewResult::kRowHeight * (row + 1) + ViewResult::kRowHeight / 2));
}

// Answers the next message box with button; its text goes to text.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text)
{
    // Must be called just before the action that asks. The timer can't fire until an event loop
    // runs, and the next one to run is that of the message box itself, which blocks the caller
    // until a button is clicked. The string behind text has to live until then.
    QTimer::singleShot(0, qApp, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box open the text is left as it was, so a caller that compares it afterwards
        // notices that nothing was asked.
        if (box == nullptr)
            return;
        *text = box->text();
        // The box has to offer this button. Clicking it closes the box and lets the blocked caller
        // go on.
        box->button(button)->click();
    });
}

// The row menu a right click on row opens: each action's text, with "-" before
// the disabled ones.
QStringList RowMenuOn(OKDataList& list, int row)
{
    QStringList actions;
    bool looked = false;
    // Queued before the click, so the look at the menu happens whether the click blocks while the
    // menu is open or returns at once. Closing the menu picks no action; tests call the matching
    // slot themselves.
    QTimer::singleShot(0, &list, [&] {
        looked = true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (const QAction* action : menu->actions())
            actions << (action->isEnabled() ? QString() : QStringLiteral("-")) + action->text();
        menu->close();
    });
    QTest::mouseClick(
        &list, Qt::RightButton, {}, QPoint(40, ViewResult::kRowHeight * (row + 1) + ViewResult::kRowHeight / 2));
    // The timer's lambda holds references to the locals here. Waiting until it has run keeps it
    // from writing to them after the function has returned.
    while (!looked)
        QCoreApplication::processEvents();
    return actions;
}

// Three replays (the last too short to count) and a file that is none.
struct Corpus {
    Corpus()
    {
        // Bob is suspicious in all three games and Eve in c.rep alone. With c.rep left out as too
        // short, a search gives Bob 2 from 2 and Eve 0 from 2.
        tree.File("a.rep", Game(true)).File("b.rep", Game(true)).File("c.rep", Game(false, 100));
        tree.File("notes.txt", std::string_view("not a replay"));
    }
    std::string Folder() const { return tree.FolderPath(); }
    std::string Replay(const char* name) const { return tree.Path(name); }

    TempTree tree;
};

// Runs a search and waits for the rows.
bool Search(ViewResult& view, const std::vector<std::string>& folders)
{
    // The spy is connected before the run starts. wait() counts just the signals that arrive while
    // it waits, and its event loop is also what delivers the worker's progress to the window.
    // After 20 seconds without the signal it returns false, which fails the caller's QVERIFY.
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

// Any row number is accepted, as the position is plain arithmetic: -1 lands in the header band,
// and a number past the last row lands in the empty area below.
void DoubleClickRow(OKDataList& list, int row)
{
    const QPoint at(40, ViewResult::kRowHeight * (row + 1) + ViewResult::kRowHeight / 2);
    QTest::mouseClick(&list, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&list, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, at);
}

// The paths a double click on row shows in the games list as it opens (the
// suspicious games), in path order; empty when no dialog opens.
QStringList OpenedFor(OKDataList& list, int row)
{
    QStringList shown;
    bool looked = false;
    // The timer fires inside the event loop of the dialog that the double click opens. Rejecting
    // the dialog there lets DoubleClickRow return; without it the test would hang.
    QTimer::singleShot(0, &list, [&] {
        looked = true;
        auto* dialog = qobject_cast<DialogFiles*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        const QTreeWidget* files = dialog->GetFileList();
        for (int i = 0; i < files->topLevelItemCount(); ++i) {
            // The dialog keeps games it isn't showing as hidden items, so these have to be skipped
            // to get what the user sees.
            if (!files->topLevelItem(i)->isHidden())
                shown << files->topLevelItem(i)->text(DialogFiles::kFile);
        }
        // Sorting makes the result independent of the order in which the dialog lists its games.
        shown.sort();
        dialog->reject();
    });
    DoubleClickRow(list, row);
    // As in RowMenuOn, the lambda refers to locals. When no dialog opens, the click returns at
    // once and the timer may still be pending.
    while (!looked)
        QCoreApplication::processEvents();
    return shown;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data fills the
// table for the test of the same name, which then runs once per table row and fetches its values
// with QFETCH.
class tst_ViewResult : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, also after a failed one. remove_all
    // accepts a path that doesn't exist, and it removes Aliases.txt as well where a test has made
    // it a directory.
    void cleanup()
    {
        std::filesystem::remove_all(config);
        std::filesystem::remove_all(aliases);
    }
    void startsEmptyUnderItsCaption();
    void laysOutCaptionListAndButton();
    void runShowsProgressInOrderThenFillsTheRows();
    void filterButtonSwitchesRowsAndText();
    void doubleClickOpensThePlayersSuspiciousReplays();
    void searchWithoutFoldersChangesNothing();
    void destroyingTheViewDuringARunIsSafe();
    void cancelStopsTheRunAndShowsTheRowsSoFar_data();
    void cancelStopsTheRunAndShowsTheRowsSoFar();
    void headerSortsByNameAndBySuspiciousShare();
    void enterOnARowOpensItsReplays();
    void eachSearchReadsTheSettingsAfresh();
    void nameFilterSaysHowManyPlayersItShows_data();
    void nameFilterSaysHowManyPlayersItShows();
    void selectedRowsJoinAsOnePlayerAndSplitBack();
    void anAliasesFileThatCannotBeReadIsNotWrittenOver();
    void datesCountFromTheNextSearch_data();
    void datesCountFromTheNextSearch();
    void datesThatAreNoDatesAreRefused_data();
    void datesThatAreNoDatesAreRefused();

private:
    // Each search reads it afresh; there is none until a test writes one.
    TempTree configFolder;
    // Members are initialised in the order declared, so configFolder has to stay above the two
    // paths taken from it. The view is given just the path of Config.ini and finds Aliases.txt
    // beside it.
    const std::string config = configFolder.Path("Config.ini");
    const std::string aliases = configFolder.Path("Aliases.txt");
};

void tst_ViewResult::startsEmptyUnderItsCaption()
{
    ViewResult view(config);
    QCOMPARE(view.Caption(), QStringLiteral("   Result of replay search: 0 Replays found"));
    QCOMPARE(view.toggleButton->text(), QStringLiteral("Show only suspicious"));
    // The widgets can also be found by object name. These checks tie the names "4105" and "4102"
    // to the same widgets as the members.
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
    // "Player" and "Suspicious Games" share the list 8:2 where 20 % holds the
    // title; here it does not, and "Player" gives up what it needs.
    const int title = QFontMetrics(view.resultList->GetFont()).horizontalAdvance(QStringLiteral("Suspicious Games"));
    // A plain fifth of the 494 pixels shared by the columns would be 99. If the font made the
    // title narrower than that, the next check would pass without the "Player" column having to
    // give way, so this guards the test itself.
    QVERIFY(99 < title);
    QVERIFY(view.resultList->GetColumnWidth(1) >= title);
    QCOMPARE(view.resultList->GetColumnWidth(0) + view.resultList->GetColumnWidth(1), 494);
    view.resize(1500, 400);
    // At this width the title fits and the plain shares apply: of 1494 pixels, 80 % is 1195.2 and
    // 20 % is 298.8, rounded to 1195 and 299.
    QCOMPARE(view.resultList->GetColumnWidth(0), 1195);
    QCOMPARE(view.resultList->GetColumnWidth(1), 299);
    view.resize(500, 400);
    const QImage image = view.grab().toImage();
    // The band's right end holds the name filter.
    QCOMPARE(image.pixelColor(2, 11), view.palette().color(QPalette::Button));
    QVERIFY(view.filterBox->geometry().right() < 499);
    QVERIFY(view.filterBox->geometry().bottom() < ViewResult::kCaptionHeight);
    QCOMPARE(image.pixelColor(250, 23 + 352), QColor(Qt::white));  // the pixel between list and button
}

void tst_ViewResult::runShowsProgressInOrderThenFillsTheRows()
{
    Corpus corpus;
    ViewResult view(config);
    view.resize(500, 400);
    view.show();

    QStringList calls;
    // Signals from the dialog are written into one list, so the final comparison checks their
    // order across kinds and not just that each one came.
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
    // Positions count from 0, so 1 is the second of three replays. The checks run inside the
    // signal, the one moment when the run is surely still going on.
    connect(dialog, &DialogStatus::progressPosSet, dialog, [&](int pos) {
        if (pos != 1)
            return;
        // A failed QVERIFY in the lambda ends just the lambda, and a lambda that was never called
        // would fail nothing. The flag lets the test make sure that these checks took place.
        checkedMidRun = true;
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QVERIFY(view.IsRunning());
        QCOMPARE(view.Caption(), ViewResult::CaptionText(0));
        // The click has to go nowhere because the modal dialog blocks the window. The same click
        // after the run does switch the text, which shows that the click itself is good.
        QTest::mouseClick(view.toggleButton, Qt::LeftButton);
        QCOMPARE(view.toggleButton->text(), QStringLiteral("Show only suspicious"));
    });

    QVERIFY(Search(view, {corpus.Folder()}));
    const QString a = QString::fromStdString(corpus.Replay("a.rep"));
    const QString b = QString::fromStdString(corpus.Replay("b.rep"));
    const QString c = QString::fromStdString(corpus.Replay("c.rep"));
    // The range is 3: notes.txt isn't counted as a replay, while c.rep is, as its length is judged
    // when it is checked. Each path is announced before its position is set.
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
    // Held by pointer so that the test can delete the folder halfway through, before it uses the
    // filter.
    auto corpus = std::make_unique<Corpus>();
    ViewResult view(config);
    view.resize(500, 400);
    view.show();
    QVERIFY(Search(view, {corpus->Folder()}));
    // The replays are gone: the filter works on what the run kept.
    corpus.reset();

    QTest::mouseClick(view.toggleButton, Qt::LeftButton);
    QCOMPARE(view.toggleButton->text(), QStringLiteral("Show all replays"));
    // Eve's row goes because she has no suspicious game. The caption checked at the end counts
    // replays found, not rows shown, so the filter leaves it at 3.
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
    // Eve's games list opens on her suspicious games: none. Below the last
    // row there is no one.
    QCOMPARE(OpenedFor(list, 1), QStringList{});
    QCOMPARE(OpenedFor(list, 5), QStringList{});
    QCOMPARE(list.GetSelectedRow(), -1);

    // A selection left past the rows by a refill names no one.
    OpenedFor(list, 1);
    QTest::mouseClick(view.toggleButton, Qt::LeftButton);  // only Bob is left
    // The list is down to one row, yet index 1 stays selected. The double click in the header band
    // picks no new row, so the view is left with an index that has no row behind it and must open
    // nothing.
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
    // Gives a signal that might be waiting in the queue the chance to arrive before the count is
    // taken.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(view.resultList->GetRowCount(), 2);
    QCOMPARE(view.Caption(), ViewResult::CaptionText(3));
}

void tst_ViewResult::destroyingTheViewDuringARunIsSafe()
{
    TempTree tree;
    const Bytes game = Game(true);
    // Enough replays that the worker is still busy when the first position above 0 is seen and the
    // view is destroyed.
    for (int i = 0; i < 200; ++i)
        tree.File("game" + std::to_string(i) + ".rep", game);
    auto view = std::make_unique<ViewResult>(config);
    view->show();
    bool checking = false;
    connect(view->statusDialog, &DialogStatus::progressPosSet, view.get(), [&](int pos) { checking = pos > 0; });
    view->SearchAndCheck({tree.FolderPath()});
    QTRY_VERIFY(checking);
    // The window goes away while the worker is in the middle of the replays:
    // the run is cancelled and its thread joined before the view is gone.
    view.reset();
    // Runs what is still queued, so that a late event aimed at the destroyed view would show up
    // here and not in a later test.
    QCoreApplication::processEvents();
}

void tst_ViewResult::cancelStopsTheRunAndShowsTheRowsSoFar_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void tst_ViewResult::cancelStopsTheRunAndShowsTheRowsSoFar()
{
    QFETCH(bool, byEscape);
    TempTree tree;
    const Bytes game = Game(true);
    for (int i = 0; i < 300; ++i)
        tree.File("game" + std::to_string(i) + ".rep", game);
    ViewResult view(config);
    view.show();
    bool cancelled = false;
    // At position 5 the replays 0 to 4 are done, which is where the lower bound of 5 checked below
    // comes from. The flag makes sure that the run is cancelled once, since further positions may
    // still arrive.
    connect(view.statusDialog, &DialogStatus::progressPosSet, &view, [&](int pos) {
        if (pos < 5 || cancelled)
            return;
        cancelled = true;
        if (byEscape)
            QTest::keyClick(view.statusDialog, Qt::Key_Escape);
        else
            QTest::mouseClick(view.statusDialog->GetCancelButton(), Qt::LeftButton);
    });
    QVERIFY(Search(view, {tree.FolderPath()}));
    QVERIFY(cancelled);
    // A reference, not a copy: after the second search the same object holds the new run, and the
    // test relies on this when it checks Cancelled() again.
    CheckResults& results = view.Results();
    QVERIFY(results.Cancelled());
    const int checked = results.runCounts.checked;
    // How far the worker gets before it stops depends on timing, so the count is a range and the
    // expected texts are built from it. If it stops after 7, Bob shows "7 from 7 replays" and the
    // summary says "7 of 300".
    QVERIFY(checked >= 5 && checked < 300);
    QVERIFY(view.statusDialog->isHidden());
    // The rows count the replays checked before the stop.
    QCOMPARE(Rows(*view.resultList),
        (QStringList{QStringLiteral("Bob | %1 from %1 replays").arg(checked),
            QStringLiteral("Eve | 0 from %1 replays").arg(checked)}));
    QCOMPARE(view.RunSummary(), QStringLiteral("Search cancelled: %1 of 300 replays checked").arg(checked));

    // The next run is whole again.
    QVERIFY(Search(view, {tree.FolderPath()}));
    QVERIFY(!results.Cancelled());
    QCOMPARE(view.RunSummary(), QStringLiteral("300 found, 300 checked, 0 unreadable, 0 too short"));
}

void tst_ViewResult::headerSortsByNameAndBySuspiciousShare()
{
    // Rows as a run fills them: in order of first appearance.
    ViewResult view(config);
    view.resize(900, 400);
    view.show();
    OKDataList& list = *view.resultList;
    // Fills the rows without a run. The two numbers are the suspicious games and all games, so
    // "Amy", 3, 6 means 3 from 6.
    view.ShowRows({{"zed", 1, 4, Level::kGreen, {}, {}, {}}, {"Amy", 3, 6, Level::kGreen, {}, {}, {}},
        {"bob", 2, 4, Level::kGreen, {}, {}, {}}, {"Cat", 0, 9, Level::kGreen, {}, {}, {}},
        {"dan", 3, 3, Level::kGreen, {}, {}, {}}});
    // The counts sorted by are the rows' own, whatever the cells show.
    list.SetItemText(0, 1, "9 from 9 replays");
    const auto names = [&] {
        QStringList shown;
        for (int k = 0; k < list.GetRowCount(); ++k)
            shown << QString::fromStdString(list.GetItemText(k, 0));
        return shown.join(' ');
    };
    const QPoint player(20, 8);
    const QPoint counts(list.GetColumnWidth(0) + 20, 8);
    QTest::mouseClick(&list, Qt::LeftButton, {}, player);
    // Upper and lower case count the same: by character code "Cat" would come before "bob".
    QCOMPARE(names(), QStringLiteral("Amy bob Cat dan zed"));
    QTest::mouseClick(&list, Qt::LeftButton, {}, player);
    QCOMPARE(names(), QStringLiteral("zed dan Cat bob Amy"));
    QTest::mouseClick(&list, Qt::LeftButton, {}, player);
    // A third click on the same header goes back to the order in which the rows were filled.
    QCOMPARE(names(), QStringLiteral("zed Amy bob Cat dan"));
    // Highest share first; Amy's 3 of 6 and bob's 2 of 4 are both a half: more games first.
    QTest::mouseClick(&list, Qt::LeftButton, {}, counts);
    // The shares are dan 3/3, Amy 3/6, bob 2/4, zed 1/4 and Cat 0/9. Sorted by its altered cell
    // text, zed would stand level with dan at the top.
    QCOMPARE(names(), QStringLiteral("dan Amy bob zed Cat"));
    QTest::mouseClick(&list, Qt::LeftButton, {}, counts);
    // The second click is the exact reverse, ties included, so bob now stands before Amy.
    QCOMPARE(names(), QStringLiteral("Cat zed bob Amy dan"));
    QTest::mouseClick(&list, Qt::LeftButton, {}, counts);
    QCOMPARE(names(), QStringLiteral("zed Amy bob Cat dan"));
}

void tst_ViewResult::enterOnARowOpensItsReplays()
{
    Corpus corpus;
    ViewResult view(config);
    view.resize(600, 400);
    view.show();
    QVERIFY(Search(view, {corpus.Folder()}));
    QStringList shown;
    bool looked = false;
    // Queued before the key press for the same reason as in OpenedFor. Hidden items aren't skipped
    // here, so the comparison also shows that the dialog holds no item for c.rep, which was too
    // short to count.
    QTimer::singleShot(0, view.resultList, [&] {
        looked = true;
        if (auto* dialog = qobject_cast<DialogFiles*>(QApplication::activeModalWidget())) {
            for (int i = 0; i < dialog->GetFileList()->topLevelItemCount(); ++i)
                shown << dialog->GetFileList()->topLevelItem(i)->text(DialogFiles::kFile);
            shown.sort();
            dialog->reject();
        }
    });
    view.resultList->setFocus();
    QTest::keyClick(view.resultList, Qt::Key_Down);  // Bob
    QTest::keyClick(view.resultList, Qt::Key_Return);
    // Keeps the event loop going until the lambda has run, so its references to the locals stay
    // valid in case the key press returned early.
    QTRY_VERIFY(looked);
    QCOMPARE(shown,
        (QStringList{QString::fromStdString(corpus.Replay("a.rep")), QString::fromStdString(corpus.Replay("b.rep"))}));
}

void tst_ViewResult::eachSearchReadsTheSettingsAfresh()
{
    Corpus corpus;
    ViewResult view(config);
    QVERIFY(Search(view, {corpus.Folder()}));
    QCOMPARE(Rows(*view.resultList), (QStringList{"Bob | 2 from 2 replays", "Eve | 0 from 2 replays"}));
    QCOMPARE(view.SettingsNotice(), QString());

    // The short game counts once the file, written after the view was made, says so.
    configFolder.File("Config.ini", std::string_view("[Main]\nMinimumGameTime = 0\nLowSuspicious = x\n\n"));
    QVERIFY(Search(view, {corpus.Folder()}));
    // With the minimum at 0 the short c.rep counts too. Eve doesn't select Bob's unit in it, so
    // she gets her one suspicious game, 1 from 3.
    QCOMPARE(Rows(*view.resultList), (QStringList{"Bob | 3 from 3 replays", "Eve | 1 from 3 replays"}));
    // A value that can't be read as a number doesn't stop the search: the default is used, and the
    // notice names the file, the setting and the value put in its place.
    QCOMPARE(view.SettingsNotice(),
        QString::fromStdString(config) + QStringLiteral(": LowSuspicious=x is not a number; using 0"));
}

void tst_ViewResult::nameFilterSaysHowManyPlayersItShows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("count");
    // Expected names are in the order in which the players first appear in the replays, which the
    // filter must keep.
    QTest::newRow("no filter") << QString() << QStringList{"Bob", "Eve", "bob2", "Carol"} << "4 of 4 players";
    QTest::newRow("any case") << "BOB" << QStringList{"Bob", "bob2"} << "2 of 4 players";
    QTest::newRow("inside a name") << "ro" << QStringList{"Carol"} << "1 of 4 players";
    QTest::newRow("nobody") << "zed" << QStringList{} << "0 of 4 players";
}

void tst_ViewResult::nameFilterSaysHowManyPlayersItShows()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    QFETCH(QString, count);
    TempTree tree;
    tree.File("a.rep", ClearingGame("Bob", "Eve")).File("b.rep", ClearingGame("bob2", "Carol"));
    ViewResult view(config);
    view.resize(900, 400);
    view.show();
    QVERIFY(Search(view, {tree.FolderPath()}));
    // Typing filters the rows already there; no new search is started. An empty filter types
    // nothing and checks the initial state.
    QTest::keyClicks(view.filterBox, filter);
    QStringList shown;
    for (int k = 0; k < view.resultList->GetRowCount(); ++k)
        shown << QString::fromStdString(view.resultList->GetItemText(k, 0));
    QCOMPARE(shown, names);
    QCOMPARE(view.filterCount->text(), count);
    // The count stands clear of the name filter and of the dates, within the band.
    QVERIFY(view.filterCount->isVisible());
    QVERIFY(view.filterCount->geometry().right() < view.filterBox->geometry().left());
    QVERIFY(view.untilBox->geometry().right() < view.filterCount->geometry().left());
    QVERIFY(view.sinceBox->geometry().right() < view.untilBox->geometry().left());
}

void tst_ViewResult::selectedRowsJoinAsOnePlayerAndSplitBack()
{
    TempTree tree;
    // In each of these games the first player named is suspicious and the second is not, as the
    // first row comparison below shows.
    tree.File("a.rep", ClearingGame("Bob", "Eve"))
        .File("b.rep", ClearingGame("Bob", "Eve"))
        .File("c.rep", ClearingGame("bob2", "Carol"));
    // A line the file already has is kept through every change.
    configFolder.File("Aliases.txt", std::string_view("# who is who\n"));
    ViewResult view(config);
    view.resize(700, 400);
    view.show();
    QVERIFY(Search(view, {tree.FolderPath()}));
    OKDataList& list = *view.resultList;
    QCOMPARE(Rows(list),
        (QStringList{"Bob | 2 from 2 replays", "Eve | 0 from 2 replays", "bob2 | 1 from 1 replays",
            "Carol | 0 from 1 replays"}));
    const QString join = QStringLiteral("Treat as one player…");
    const QString split = QStringLiteral("Split…");

    // One row: nothing to join with.
    ClickRow(list, 2);
    QCOMPARE(RowMenuOn(list, 2), (QStringList{"-" + join, "-" + split}));

    // bob2, then Bob with Ctrl: Bob, the row right-clicked, is shown first.
    ClickRow(list, 0, Qt::ControlModifier);
    QCOMPARE(RowMenuOn(list, 0), (QStringList{join, "-" + split}));
    // The rows come back in ascending order, although row 2 was clicked before row 0.
    QCOMPARE(list.GetSelectedRows(), (std::vector<int>{0, 2}));
    QString question;
    AnswerNextBox(QMessageBox::Yes, &question);
    view.OnTreatAsOnePlayer();
    QVERIFY2(question.contains(QStringLiteral("Bob\nbob2")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("show Bob first")), qPrintable(question));
    // The name to show comes first on the line and the others follow, separated by " | ".
    QCOMPARE(FileText(aliases), std::string("# who is who\nBob | bob2\n"));
    // Joined at once from what the run kept, no replay read again.
    QCOMPARE(Rows(list),
        (QStringList{"Bob (Bob, bob2) | 3 from 3 replays", "Eve | 0 from 2 replays", "Carol | 0 from 1 replays"}));
    QCOMPARE(list.GetSelectedRows(), std::vector<int>{0});

    // Asked and declined, nothing changes; asked and answered, the line goes.
    QCOMPARE(RowMenuOn(list, 0), (QStringList{"-" + join, split}));
    // The answer has to be queued anew for each question, as AnswerNextBox deals with one box.
    AnswerNextBox(QMessageBox::No, &question);
    view.OnSplit();
    QCOMPARE(FileText(aliases), std::string("# who is who\nBob | bob2\n"));
    AnswerNextBox(QMessageBox::Yes, &question);
    view.OnSplit();
    QCOMPARE(FileText(aliases), std::string("# who is who\n"));
    QCOMPARE(Rows(list),
        (QStringList{"Bob | 2 from 2 replays", "Eve | 0 from 2 replays", "bob2 | 1 from 1 replays",
            "Carol | 0 from 1 replays"}));

    // Three rows by Shift: Eve to Carol, shown under Carol, the current row.
    ClickRow(list, 1);
    ClickRow(list, 3, Qt::ShiftModifier);
    // Joins without a question, so no answer is queued before it.
    QVERIFY(view.JoinSelectedRows());
    QCOMPARE(FileText(aliases), std::string("# who is who\nCarol | Eve | bob2\n"));
    // The counts of the joined rows are added up: Eve's 0 from 2, bob2's 1 from 1 and Carol's 0
    // from 1 make 1 from 4. There are just three replays, but bob2 and Carol both play in c.rep,
    // so it counts twice.
    QCOMPARE(Rows(list), (QStringList{"Bob | 2 from 2 replays", "Carol (Eve, bob2, Carol) | 1 from 4 replays"}));
}

void tst_ViewResult::anAliasesFileThatCannotBeReadIsNotWrittenOver()
{
    TempTree tree;
    tree.File("a.rep", ClearingGame("Bob", "Eve"));
    ViewResult view(config);
    view.resize(700, 400);
    view.show();
    QVERIFY(Search(view, {tree.FolderPath()}));
    // A directory in the file's place can't be read as a file, whatever rights the test runs with.
    // It is made after the search, so the rows are first filled without any aliases.
    std::filesystem::create_directory(aliases);
    ClickRow(*view.resultList, 0);
    ClickRow(*view.resultList, 1, Qt::ControlModifier);
    QVERIFY(!view.JoinSelectedRows());
    QVERIFY(std::filesystem::is_directory(aliases));
    QCOMPARE(Rows(*view.resultList), (QStringList{"Bob | 1 from 1 replays", "Eve | 0 from 1 replays"}));
}

void tst_ViewResult::datesCountFromTheNextSearch_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("until");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("outside");
    QTest::newRow("open") << ""
                          << "" << 3 << QStringList{};
    // The since day itself counts: b.rep, played on the 13th, stays in, and a.rep, one second
    // before that day began, drops out.
    QTest::newRow("since") << "2003-10-13"
                           << "" << 2 << QStringList{"a.rep"};
    // The until day counts to its last second. b.rep at 23:59:59 is still inside, while c.rep one
    // second later, at midnight, is outside.
    QTest::newRow("until, its whole day") << ""
                                          << "2003-10-13" << 2 << QStringList{"c.rep"};
    QTest::newRow("one day") << "2003-10-13"
                             << "2003-10-13" << 1 << QStringList{"a.rep", "c.rep"};
    QTest::newRow("blanks around") << " 2003-10-14 "
                                   << "" << 1 << QStringList{"a.rep", "b.rep"};
}

void tst_ViewResult::datesCountFromTheNextSearch()
{
    QFETCH(QString, since);
    QFETCH(QString, until);
    QFETCH(int, checked);
    QFETCH(QStringList, outside);
    TempTree tree;
    tree.File("a.rep", ClearingGame("Bob", "Eve", Time("2003-10-12T23:59:59")))
        .File("b.rep", ClearingGame("Bob", "Eve", Time("2003-10-13T23:59:59")))
        .File("c.rep", ClearingGame("Bob", "Eve", Time("2003-10-14T00:00:00")));
    ViewResult view(config);
    view.resize(900, 400);
    view.show();
    QVERIFY(Search(view, {tree.FolderPath()}));
    QCOMPARE(view.Results().runCounts.checked, 3);

    // The first search ran with both fields empty and counted all three games, so a difference
    // after this can come from the dates alone.
    QTest::keyClicks(view.sinceBox, since);
    QTest::keyClicks(view.untilBox, until);
    // The rows stay those of the last search until the next one.
    QCOMPARE(Rows(*view.resultList), (QStringList{"Bob | 3 from 3 replays", "Eve | 0 from 3 replays"}));
    QVERIFY(Search(view, {tree.FolderPath()}));
    const CheckResults& results = view.Results();
    QCOMPARE(results.runCounts.checked, checked);
    QCOMPARE(results.runCounts.outsideDates, int(outside.size()));
    QStringList skipped;
    for (const SkippedReplay& replay : results.skippedReplays) {
        QCOMPARE(replay.reason, std::string("outside the dates"));
        skipped << QString::fromStdString(std::filesystem::path(replay.path).filename().string());
    }
    QCOMPARE(skipped, outside);
    QCOMPARE(Rows(*view.resultList),
        (QStringList{QStringLiteral("Bob | %1 from %1 replays").arg(checked),
            QStringLiteral("Eve | 0 from %1 replays").arg(checked)}));
    const QString summary = QStringLiteral("3 found, %1 checked, 0 unreadable, 0 too short").arg(checked);
    // For "one day" the text ends in "0 too short, 2 outside the dates". With both fields empty
    // the part about dates must be missing, not shown with a 0.
    QCOMPARE(view.RunSummary(),
        since.isEmpty() && until.isEmpty() ? summary
                                           : summary + QStringLiteral(", %1 outside the dates").arg(outside.size()));
}

void tst_ViewResult::datesThatAreNoDatesAreRefused_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("message");
    // 2003 is not a leap year, so the text has the right form but names no day. The next row names
    // a real day in a form that isn't accepted.
    QTest::newRow("no such day") << "2003-02-29"
                                 << ""
                                 << "The since date \"2003-02-29\" is not a date. Write it as YYYY-MM-DD, for example "
                                    "2003-10-13, or leave the field empty for no limit.";
    QTest::newRow("another way of writing") << ""
                                            << "13.10.2003"
                                            << "The until date \"13.10.2003\" is not a date. Write it as YYYY-MM-DD, "
                                               "for example 2003-10-13, or leave the field empty for no limit.";
    QTest::newRow("since after until")
        << "2003-10-14"
        << "2003-10-13"
        << "The since date 2003-10-14 is after the until date 2003-10-13: no game can lie between them.";
}

void tst_ViewResult::datesThatAreNoDatesAreRefused()
{
    QFETCH(QString, since);
    QFETCH(QString, until);
    QFETCH(QString, message);
    Corpus corpus;
    ViewResult view(config);
    view.resize(900, 400);
    view.show();
    view.sinceBox->setText(since);
    view.untilBox->setText(until);
    QSignalSpy finished(&view, &ViewResult::runFinished);
    QString said;
    // The refusal is a modal box, so its answer has to be queued before the search is asked for,
    // or SearchAndCheck would not return.
    AnswerNextBox(QMessageBox::Ok, &said);
    view.SearchAndCheck({corpus.Folder()});
    QCOMPARE(said, message);
    QVERIFY(!view.IsRunning());
    // Waits 200 ms for a run that must not come; a signal in that time fails the test. The empty
    // file list below shows that the folder wasn't searched either.
    QVERIFY(!finished.wait(200));
    QCOMPARE(view.Results().replayFiles.size(), size_t{0});
    // A field that holds no date shows it before any search.
    const QLineEdit* wrong = message.contains(QStringLiteral("until date \"")) ? view.untilBox : view.sinceBox;
    // When since is after until, both fields hold real dates, so neither has to change colour and
    // the check is skipped. In the other rows the field named in the message must have a text
    // colour that differs from the window's.
    if (!message.contains(QStringLiteral("after")))
        QVERIFY(wrong->palette().color(QPalette::Text) != view.palette().color(QPalette::Text));
}

// Supplies main with the QApplication that the widgets need. The class is declared in a .cpp file,
// so the moc code for its Q_OBJECT has to be included here, after the class.
QTEST_MAIN(tst_ViewResult)
#include "tst_ViewResult.moc"
