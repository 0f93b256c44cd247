/*
 * Drives a real CMainFrame through Qt Test and checks its menus, shortcuts, panes, searches,
 * status bar, export and remembered session. The searching tests fill a TempTree with replay
 * files, emit startSearch on the folder pane as if the user had asked, wait for runFinished from
 * the result pane, and then read the rows and the status text. Two things outlive a single frame:
 * the settings file at config and the QSettings store, so init() empties the store and cleanup()
 * deletes the file. The session tests rely on that store within one test, closing one frame to
 * save and building another to read back.
 */
#include "CheckResults.h"
#include "ClearingGame.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "CFlatSplitterWnd.h"
#include "CFolderTreeCtrl.h"
#include "CMainFrame.h"
#include "DesktopPlatform.h"
#include "DialogStatus.h"
#include "OKDataList.h"
#include "ScanReport.h"
#include "ViewFileTree.h"
#include "ViewResult.h"

namespace {

// A folder of replays in which Bob is suspicious and Eve is not.
void FillReplays(TempTree& tree, int count)
{
    // Built once, so the files differ in name only. The result list has a row per player and not
    // per replay, so three copies still give two rows, Bob and Eve, and two copies give Bob "2
    // from 2 replays".
    const Bytes game = ClearingGame("Bob", "Eve");
    for (int i = 0; i < count; ++i)
        tree.File("game" + std::to_string(i) + ".rep", game);
}

// A path as the folder tree writes it: the system's separator between the parts.
std::string TreeForm(std::string path)
{
    // Lets the tests write paths with '/' and still compare them with what the tree returns. Where
    // the separator is '/' already, nothing changes.
    std::replace(path.begin(), path.end(), '/', desktop::kSeparator);
    return path;
}

// Separators are actions too and have an empty text, so they show up as "" in the list and count
// in the indexes used on it.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

}  // namespace

// Qt Test finds the private slots by name. It runs initTestCase() once at the start, init() and
// cleanup() around each test, and again around each row where a slot ending in _data supplies
// rows.
class tst_CMainFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Settings go to a folder of the test's own, never the user's.
    void initTestCase()
    {
        // Format and path must be set before the first QSettings is made, because setPath() has no
        // effect on objects that exist already.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        // A default-constructed QSettings takes its place from this name and cannot read or write
        // without it.
        QCoreApplication::setOrganizationName(QStringLiteral("VarnsightTest"));
    }
    // Each test starts as on a first start.
    void init() { QSettings().clear(); }
    // remove_all() takes a file or a whole folder, which matters because one test puts a folder at
    // this path. When nothing is there it simply removes nothing.
    void cleanup() { std::filesystem::remove_all(config); }
    void hasTitleMenusAndStatusBar();
    void acceleratorsAreBound_data();
    void acceleratorsAreBound();
    void foldersLeftResultsRight();
    void startSearchRunsTheCheck();
    void f6MovesBetweenThePanes();
    void closingDuringARunCancelsItThenCloses();
    void statusBarSaysWhatTheRunSkipped();
    void exportWritesWhatTheCommandLineWrites_data();
    void exportWritesWhatTheCommandLineWrites();
    void statusBarSaysOnceWhatTheSettingsFileGaveToSay_data();
    void statusBarSaysOnceWhatTheSettingsFileGaveToSay();
    void ctrlCCopiesTheSelectedRow();
    void lockLightsAreReadAtStart();
    void firstStartIsMaximisedOverACentredNormalPlace();
    void sessionIsRememberedBetweenStarts();
    void keyboardStartsInTheFolderTree();
    void startSearchWithNothingTickedSaysSo();
    void namedFoldersAreTakenFromTheCurrentFolder();
    void missingFoldersAreNamedAndTheRememberedOnesKept();

private:
    // Each search reads it afresh; there is none until a test writes one.
    TempTree configFolder;
    // Members are initialised in the order they are declared, so configFolder has to stay above
    // this line.
    const std::string config = configFolder.Path("Config.ini");
    QTemporaryDir settingsFolder;
};

void tst_CMainFrame::hasTitleMenusAndStatusBar()
{
    CMainFrame frame(config);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Varnsight by Orlenfast V1.02"));
    QCOMPARE(Texts(frame.menuBar()->actions()), (QStringList{"&File", "&Info"}));
    const QList<QAction*> menus = frame.menuBar()->actions();
    // The third entry is the separator, which puts Exit at index 3 below.
    QCOMPARE(Texts(menus[0]->menu()->actions()), (QStringList{"Export results…", "Skipped files…", "", "E&xit"}));
    QCOMPARE(Texts(menus[1]->menu()->actions()), QStringList{"&About Varnsight..."});
    // The object name is the action's id in decimal. Other tests find actions by it through
    // findChild(), so a changed id or name breaks those lookups as well.
    QCOMPARE(menus[0]->menu()->actions()[3]->objectName(), QStringLiteral("57665"));
    QCOMPARE(menus[1]->menu()->actions()[0]->objectName(), QStringLiteral("57664"));

    QStringList panes;
    // This collects every label under the status bar, so a further label there, or another order,
    // fails the comparison.
    for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>())
        panes << label->text();
    QCOMPARE(panes, (QStringList{"Ready", "CAP", "NUM", "SCRL"}));

    QSignalSpy about(&frame, &CMainFrame::appAbout);
    menus[1]->menu()->actions()[0]->trigger();
    QCOMPARE(about.count(), 1);
    // A window that was never shown is not visible either, so it must be shown first for the check
    // after Exit to prove anything.
    frame.show();
    menus[0]->menu()->actions()[3]->trigger();
    QVERIFY(!frame.isVisible());
}

void tst_CMainFrame::acceleratorsAreBound_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<QKeySequence>>("keys");
    // The order of the keys counts: the lists are compared element by element, and QAction treats
    // the first sequence as the primary one.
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
    // The folder pane gets a third of the 1200 pixels.
    QCOMPARE(frame.viewFileTree->width(), 400);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to step past it, and 5
    // is the gap between the panes. With the left pane at 0 and 400 wide, right() is 399 and the
    // result pane starts at 405.
    QCOMPARE(frame.viewResult->x(), frame.viewFileTree->geometry().right() + 1 + 5);
}

void tst_CMainFrame::startSearchRunsTheCheck()
{
    TempTree tree;
    FillReplays(tree, 3);
    CMainFrame frame(config);
    frame.show();
    // The spy is connected before the search starts, so the end of the run cannot slip by
    // unrecorded.
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    Q_EMIT frame.viewFileTree->startSearch({tree.FolderPath()});
    // wait() runs the event loop and counts only signals that arrive while it does, so the run has
    // to finish after the emit has returned.
    QVERIFY(finished.wait(20000));
    QCOMPARE(frame.viewResult->Caption(), ViewResult::CaptionText(3));
    QCOMPARE(frame.viewResult->resultList->GetRowCount(), 2);
}

void tst_CMainFrame::f6MovesBetweenThePanes()
{
    CMainFrame frame(config);
    frame.show();
    // Keyboard focus exists only in the active window. Without waiting for activation,
    // focusWidget() would be null and the key presses would prove nothing.
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frame.viewFileTree->tree->setFocus();
    QTest::keyClick(&frame, Qt::Key_F6);
    // Focus lands on the list inside the pane, not on the pane itself, and the way back ends on
    // the tree in the same manner.
    QCOMPARE(QApplication::focusWidget(), frame.viewResult->resultList);
    QTest::keyClick(&frame, Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), frame.viewFileTree->tree);
}

void tst_CMainFrame::closingDuringARunCancelsItThenCloses()
{
    TempTree tree;
    // Enough files that the run is still going when the window is asked to close. The check
    // further down that fewer than 400 were checked depends on it.
    FillReplays(tree, 400);
    auto frame = std::make_unique<CMainFrame>(config);
    frame->show();
    bool checking = false;
    // A position above 0 is the sign that the run is under way. Closing earlier would not test a
    // close in the middle of the checking.
    connect(frame->viewResult->statusDialog, &DialogStatus::progressPosSet, frame.get(),
        [&](int pos) { checking = pos > 0; });
    QSignalSpy finished(frame->viewResult, &ViewResult::runFinished);
    Q_EMIT frame->viewFileTree->startSearch({tree.FolderPath()});
    QTRY_VERIFY(checking);
    // Refused while the run goes on; the run is told to stop, and the window
    // closes once it has.
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    QVERIFY(finished.wait(60000));
    // The window may close a little after runFinished is emitted, so this polls with the event
    // loop running instead of checking once.
    QTRY_VERIFY(!frame->isVisible());
    // A closed window is only hidden. The frame still owns its panes until the unique_ptr goes, so
    // the results can be read here.
    CheckResults& results = frame->viewResult->Results();
    QVERIFY(results.Cancelled());
    QVERIFY(results.runCounts.checked < 400);
    QVERIFY(frame->statusText->text().startsWith(QStringLiteral("Search cancelled: ")));
    // The total is the number of files found, not the number reached: stopped after 37, the text
    // is "Search cancelled: 37 of 400 replays checked".
    QCOMPARE(frame->statusText->text(),
        QStringLiteral("Search cancelled: %1 of 400 replays checked").arg(results.runCounts.checked));
}

void tst_CMainFrame::statusBarSaysWhatTheRunSkipped()
{
    TempTree tree;
    FillReplays(tree, 3);
    const Bytes shortGame = ReplayBuilder().Frames(100).Player(0, "Bob").Build();
    tree.File("short.rep", shortGame).File("broken.rep", std::string_view("not a replay at all"));
    CMainFrame frame(config);
    frame.show();
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    Q_EMIT frame.viewFileTree->startSearch({tree.FolderPath()});
    QVERIFY(finished.wait(20000));
    // Every file found falls into one of the three other counts: 3 checked, broken.rep unreadable
    // and short.rep too short make 5.
    QCOMPARE(frame.statusText->text(), QStringLiteral("5 found, 3 checked, 1 unreadable, 1 too short"));

    // One list of both kinds, each with its reason, in the order of the search.
    QStringList listed;
    // The trigger below does not return while the modal dialog is open. The timer is therefore set
    // first and fires inside the dialog's own event loop, where the list can be read.
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        const auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("SkippedList"));
        QVERIFY(list != nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
        // Ends the dialog, which lets trigger() return and the test go on.
        dialog->reject();
    });
    frame.findChild<QAction*>(QString::number(kIdSkippedFiles))->trigger();
    QCOMPARE(listed.size(), 2);
    // The reason in the brackets is left open, so only the text before it and the closing bracket
    // are compared.
    const QString broken = QString::fromStdString(tree.Path("broken.rep")) + " | unreadable (";
    QVERIFY2(listed[0].startsWith(broken) && listed[0].endsWith(QLatin1Char(')')), qPrintable(listed[0]));
    // One character more than the prefix would be the closing bracket alone, so anything longer
    // means that a reason is really given.
    QVERIFY(listed[0].size() > broken.size() + 1);
    QCOMPARE(listed[1], QString::fromStdString(tree.Path("short.rep")) + " | too short");
}

void tst_CMainFrame::statusBarSaysOnceWhatTheSettingsFileGaveToSay_data()
{
    QTest::addColumn<QString>("settings");  // empty: a folder where the file should be
    QTest::addColumn<QString>("said");
    // Each message is preceded by the path of the file. The test puts the first path in front
    // itself, and %1 stands for the second.
    QTest::newRow("values it does not use")
        << "[Main]\nLowSuspicious = few\nMedSuspicious = -2\n\n"
        << "LowSuspicious=few is not a number; using 0; %1: MedSuspicious=-2 is negative; using -2";
    QTest::newRow("unreadable") << ""
                                << "not a regular file; using the default settings";
    QTest::newRow("good") << "[Main]\nLowSuspicious = 1\n\n"
                          << "";
}

void tst_CMainFrame::statusBarSaysOnceWhatTheSettingsFileGaveToSay()
{
    QFETCH(QString, settings);
    QFETCH(QString, said);
    // The file has to be in place before the search starts, since the search is what reads it.
    if (settings.isEmpty())
        configFolder.Folder("Config.ini");
    else
        configFolder.File("Config.ini", settings.toStdString());
    TempTree tree;
    FillReplays(tree, 3);
    CMainFrame frame(config);
    frame.show();
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    Q_EMIT frame.viewFileTree->startSearch({tree.FolderPath()});
    QVERIFY(finished.wait(20000));
    const QString summary = QStringLiteral("3 found, 3 checked, 0 unreadable, 0 too short");
    const QString path = QString::fromStdString(config);
    // With nothing to say, the status is the bare summary. Otherwise it reads "3 found, 3 checked,
    // 0 unreadable, 0 too short. <path>: <messages>".
    QCOMPARE(frame.statusText->text(), said.isEmpty() ? summary : summary + ". " + path + ": " + said.arg(path));
}

void tst_CMainFrame::exportWritesWhatTheCommandLineWrites_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("details");
    QTest::addColumn<QString>("since");
    const struct {
        const char* name;
        const char* file;
        const char* format;
        bool details;
        const char* since;
    } cases[] = {
        {"csv", "rows.csv", "csv", false, ""},
        {"csv with details", "rows.csv", "csv", true, ""},
        {"json", "rows.json", "json", false, ""},
        {"json with details", "rows.json", "json", true, ""},
        {"text", "rows.txt", "text", false, ""},
        {"text with details", "rows.txt", "text", true, ""},
        {"json with details and dates", "rows.json", "json", true, "2003-10-13"},
        {"csv with dates", "rows.csv", "csv", false, "2003-10-13"},
    };
    for (const auto& c : cases)
        QTest::newRow(c.name) << QString::fromLatin1(c.file) << QString::fromLatin1(c.format) << c.details
                              << QString::fromLatin1(c.since);
}

void tst_CMainFrame::exportWritesWhatTheCommandLineWrites()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(bool, details);
    QFETCH(QString, since);
    TempTree tree;
    FillReplays(tree, 3);
    // A game of another day, for the dates.
    tree.File("later.rep", ClearingGame("Bob", "Eve", 1066089600));
    CMainFrame frame(config);
    frame.show();
    // There is nothing to export before a run has finished, so the action starts disabled and is
    // checked again afterwards.
    QVERIFY(!frame.findChild<QAction*>(QString::number(kIdExportResults))->isEnabled());
    // The window and the command below must get the same date, or their outputs would cover
    // different replays.
    frame.viewResult->sinceBox->setText(since);
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    Q_EMIT frame.viewFileTree->startSearch({tree.FolderPath()});
    QVERIFY(finished.wait(20000));
    QVERIFY(frame.findChild<QAction*>(QString::number(kIdExportResults))->isEnabled());

    QTemporaryDir out;
    const QString path = out.filePath(file);
    QVERIFY(frame.ExportResults(path, details));
    QFile exported(path);
    // Opened without the Text flag, so line endings come through untouched and the comparison with
    // the command's output is byte for byte.
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    QVERIFY(bytes.contains("Bob"));
    // The later game's date may appear only when details are asked for, so this checks both that
    // it is there with them and that it is absent without.
    QCOMPARE(bytes.contains("2003-10-14"), details);

    // The command line, run where the window's settings are (none here).
    QProcess scan;
    scan.setWorkingDirectory(QString::fromStdString(configFolder.Path()));
    QStringList arguments{QStringLiteral("scan"), QStringLiteral("--format"), format};
    if (details)
        arguments << QStringLiteral("--details");
    if (!since.isEmpty())
        arguments << QStringLiteral("--since") << since;
    // QStringLiteral accepts only a literal, so VARNSIGHT_CLI must expand to a quoted program
    // path. The folder goes last, after the options.
    scan.start(QStringLiteral(VARNSIGHT_CLI), arguments << QString::fromStdString(tree.FolderPath()));
    QVERIFY(scan.waitForFinished(30000));
    QCOMPARE(scan.exitCode(), 0);
    QCOMPARE(bytes, scan.readAllStandardOutput());
    // A path in a folder that does not exist must be reported as a failure by the return value.
    QVERIFY(!frame.ExportResults(out.filePath(QStringLiteral("no/such/folder/") + file), details));
}

void tst_CMainFrame::ctrlCCopiesTheSelectedRow()
{
    TempTree tree;
    FillReplays(tree, 2);
    CMainFrame frame(config);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    Q_EMIT frame.viewFileTree->startSearch({tree.FolderPath()});
    QVERIFY(finished.wait(20000));
    // Emptied so that any text found later can only have come from the key press.
    QGuiApplication::clipboard()->clear();
    OKDataList* list = frame.viewResult->resultList;
    list->setFocus();
    list->SelectRow(0);
    // Made active again right before the key, because a window's shortcuts fire only while that
    // window is active.
    QApplication::setActiveWindow(&frame);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // A row is copied as its cells joined by a tab. The fixed text after this guards against both
    // sides being equally wrong.
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QString::fromStdString(list->GetItemText(0, 0) + "\t" + list->GetItemText(0, 1)));
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Bob\t2 from 2 replays")));
    // Several rows: one line each, in the list's order.
    list->SelectAllRows();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Bob\t2 from 2 replays\nEve\t0 from 2 replays"));
}

void tst_CMainFrame::lockLightsAreReadAtStart()
{
    // The reader is static and so shared by every frame. It is put back straight after
    // construction and before the checks, because a failed check returns from the function and
    // would leave the fake in place for later tests.
    const auto previous = CMainFrame::lockStateReader;
    // The last three values line up with the three indicators: true, false, true lights the first
    // and third and leaves the second dark.
    CMainFrame::lockStateReader = [] { return desktop::LockStates{true, true, false, true}; };
    CMainFrame frame(config);
    CMainFrame::lockStateReader = previous;
    // Lit before any key is pressed; SCRL too.
    QVERIFY(frame.indicators[0]->isEnabled());
    QVERIFY(!frame.indicators[1]->isEnabled());
    QVERIFY(frame.indicators[2]->isEnabled());
}

void tst_CMainFrame::firstStartIsMaximisedOverACentredNormalPlace()
{
    CMainFrame frame(config);
    // RestoreSession() also shows the window, so no show() is needed. With the store cleared by
    // init() and no folders named, this is a first start.
    frame.RestoreSession({});
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.isMaximized());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal = frame.normalGeometry();
    // Un-maximised it is smaller than the screen and sits in its middle, title bar on screen.
    QCOMPARE(normal.width(), screen.width() * 4 / 5);
    // Four fifths in whole numbers, rounded down: 1040 gives 832, and 1366 gives 1092.
    QCOMPARE(normal.height(), screen.height() * 4 / 5);
    // QRect::center() rounds to whole pixels, so an odd and an even size can differ by one.
    QVERIFY(qAbs(normal.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(normal.center().y() - screen.center().y()) <= 1);
}

void tst_CMainFrame::sessionIsRememberedBetweenStarts()
{
    TempTree tree;
    FillReplays(tree, 1);
    // The contents do not matter; these files are there so that the folders one and two exist.
    tree.File("one/a.rep", std::string_view("x")).File("two/b.rep", std::string_view("x"));
    const std::string one = tree.FolderPath("one");
    {
        CMainFrame frame(config);
        frame.RestoreSession({one});
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The first start is maximised. The window must be normal before it is resized, so that
        // the size set here is the normal size that gets remembered.
        frame.showNormal();
        frame.setGeometry(50, 60, 900, 700);
        // 321 is not a third of 900, so finding it again shows that it was stored and not worked
        // out afresh.
        frame.splitter->SetColumnInfo(0, 321, 0);
        // Closing is what saves the session, so it must come before the next frame restores.
        QVERIFY(frame.close());
    }
    CMainFrame again(config);
    again.RestoreSession({});
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.viewFileTree->tree->TickedFolders(), std::vector<std::string>{one});
    QCOMPARE(again.splitter->LeftIdealWidth(), 321);
    QCOMPARE(again.normalGeometry().size(), QSize(900, 700));

    // Folders named at start replace the remembered ones.
    CMainFrame named(config);
    named.RestoreSession({tree.Path("two")});
    QCOMPARE(named.viewFileTree->tree->TickedFolders(), std::vector<std::string>{tree.FolderPath("two")});
    // The named folder is made current and its parent is opened, so that its row is not hidden in
    // a collapsed branch.
    QTreeWidgetItem* current = named.viewFileTree->tree->currentItem();
    QVERIFY(current != nullptr && current->parent() != nullptr && current->parent()->isExpanded());
}

void tst_CMainFrame::keyboardStartsInTheFolderTree()
{
    CMainFrame frame(config);
    frame.RestoreSession({});
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QCOMPARE(QApplication::focusWidget(), frame.viewFileTree->tree);
}

void tst_CMainFrame::startSearchWithNothingTickedSaysSo()
{
    TempTree tree;
    FillReplays(tree, 1);
    CMainFrame frame(config);
    frame.show();
    QSignalSpy finished(frame.viewResult, &ViewResult::runFinished);
    // A full run first, so that there are rows and a summary to compare with after the refused
    // search.
    Q_EMIT frame.viewFileTree->startSearch({tree.FolderPath()});
    QVERIFY(finished.wait(20000));
    const QString summary = frame.statusText->text();

    // A folder only highlighted, none ticked: the rows stay, the status bar says why nothing ran.
    CFolderTreeCtrl* folders = frame.viewFileTree->tree;
    folders->setCurrentItem(folders->topLevelItem(0));
    QVERIFY(folders->TickedFolders().empty());
    QTest::mouseClick(frame.viewFileTree->startButton, Qt::LeftButton);
    QVERIFY(!frame.viewResult->IsRunning());
    // Still the one signal from the first run, so the click did not start and finish another.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(frame.viewResult->resultList->GetRowCount(), 2);
    QVERIFY(frame.statusText->text() != summary);
    QVERIFY2(frame.statusText->text().startsWith(QStringLiteral("Nothing to search: no folder is ticked.")),
        qPrintable(frame.statusText->text()));
}

namespace {

// The process's current folder for one test.
class CurrentFolder {
public:
    // The old folder is read in the initialiser, before the body changes it.
    explicit CurrentFolder(const std::string& folder) : before(QDir::currentPath())
    {
        QDir::setCurrent(QString::fromStdString(folder));
    }
    // Restores the folder also when a failed check leaves the test early; otherwise later tests
    // would run in the wrong place.
    ~CurrentFolder() { QDir::setCurrent(before); }

private:
    QString before;
};

}  // namespace

void tst_CMainFrame::namedFoldersAreTakenFromTheCurrentFolder()
{
    TempTree tree;
    tree.Folder("replays/ladder").Folder("replays/old").Folder("replays/new").Folder("other").Folder("more");
    // The temporary folder may be reached through a symbolic link, while the current folder is
    // reported by its real path. Resolving the links first makes the two comparable.
    const std::string root = std::filesystem::canonical(tree.Path()).string();
    // Declared after tree and so destroyed before it, which takes the process out of the folder
    // before tree goes.
    const CurrentFolder inReplays(TreeForm(root + "/replays"));
    CMainFrame frame(config);
    frame.RestoreSession({"ladder", "./old/", "../other"});
    // From root/replays, "ladder" becomes root/replays/ladder/, "./old/" loses its dot and
    // "../other" becomes root/other/. The result does not follow the order of naming, and the
    // folders new and more, which nobody named, stay unticked.
    QCOMPARE(frame.viewFileTree->tree->TickedFolders(),
        (std::vector<std::string>{
            TreeForm(root + "/other/"), TreeForm(root + "/replays/ladder/"), TreeForm(root + "/replays/old/")}));
    QCOMPARE(frame.statusText->text(), QStringLiteral("Ready"));
}

void tst_CMainFrame::missingFoldersAreNamedAndTheRememberedOnesKept()
{
    TempTree tree;
    tree.Folder("one").Folder("two");
    const std::string root = std::filesystem::canonical(tree.Path()).string();
    const std::string gone = TreeForm(root + "/gone/");
    // Written by hand in the form the frame reads at start: a list of byte arrays, here one folder
    // that exists and one that does not.
    QSettings().setValue(QStringLiteral("FolderTree/ticked"),
        QVariantList{QByteArray::fromStdString(TreeForm(root + "/one/")), QByteArray::fromStdString(gone)});
    const CurrentFolder inRoot(root);
    {
        // A named folder that is not there: said so, and the remembered ticks stand.
        CMainFrame frame(config);
        frame.RestoreSession({"missing"});
        QCOMPARE(frame.viewFileTree->tree->TickedFolders(), std::vector<std::string>{TreeForm(root + "/one/")});
        // The missing named folder comes first, then the missing remembered one. The named one has
        // no closing separator, while the remembered one appears as it was stored.
        QCOMPARE(frame.statusText->text(),
            QStringLiteral("Not found: %1, %2")
                .arg(QString::fromStdString(TreeForm(root + "/missing")), QString::fromStdString(gone)));
        QVERIFY(frame.close());
    }
    // Closing kept both remembered folders, also the one that was not there.
    CMainFrame again(config);
    again.RestoreSession({});
    QCOMPARE(again.viewFileTree->tree->TickedFolders(), std::vector<std::string>{TreeForm(root + "/one/")});
    QCOMPARE(again.statusText->text(), QStringLiteral("Not found: %1").arg(QString::fromStdString(gone)));

    // One named folder there and one not: the one there is ticked instead of the remembered ones.
    CMainFrame named(config);
    named.RestoreSession({"two", "missing"});
    QCOMPARE(named.viewFileTree->tree->TickedFolders(), std::vector<std::string>{TreeForm(root + "/two/")});
    // The remembered folder that is gone goes unmentioned here, because a named folder that exists
    // sets the remembered ones aside.
    QCOMPARE(named.statusText->text(),
        QStringLiteral("Not found: %1").arg(QString::fromStdString(TreeForm(root + "/missing"))));
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_CMainFrame)
#include "tst_CMainFrame.moc"
