#include <atomic>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>

#include "DialogStatus.h"
#include "DialogUnits.h"
#include "WindowThreadCalls.h"

namespace {

// Runs body on a worker thread while the window thread keeps handling events.
template <typename Body>
void RunOnWorker(Body body)
{
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        body();
        finished = true;
    });
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

QStringList LabelTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            texts << label->text();
    return texts;
}

}  // namespace

class tst_DialogStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsItsTextsAndControls();
    void laysOutInDialogUnitsOfItsFont();
    void operationsDriveTheControls();
    void emptyRangeShowsAnEmptyBar();
    void belongsToItsMainWindow();
    void cancelEscapeAndCloseAskOnceAndLeaveItShown_data();
    void cancelEscapeAndCloseAskOnceAndLeaveItShown();
    void callRunsOnTheWindowThreadAndWaits();
    void bridgeDeliversARunInOrder();
    void joiningServesTheWorkersLastCalls();
};

void tst_DialogStatus::showsItsTextsAndControls()
{
    DialogStatus dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Varnsight Status"));
    QCOMPARE(LabelTexts(dialog), (QStringList{"Status", "Progress"}));
    QVERIFY(dialog.findChild<QLabel*>("1001") != nullptr);
    QVERIFY(dialog.findChild<QProgressBar*>("1000") != nullptr);
    QVERIFY(dialog.isHidden());
    // A title and a close box that cancels; nothing to minimise or maximise it
    // apart from its main window.
    const Qt::WindowFlags flags = dialog.windowFlags();
    // A tool window: window managers that offer minimise on every dialog leave it off.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    auto* cancel = dialog.findChild<QPushButton*>("2");
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
}

void tst_DialogStatus::belongsToItsMainWindow()
{
    QMainWindow main;
    auto* inner = new QWidget(&main);
    main.setCentralWidget(inner);
    auto* dialog = new DialogStatus(inner);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    dialog->Show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Modal over the main window and carried with it: the window system
    // minimises and restores the two together.
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowHandle()->transientParent(), main.windowHandle());
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    dialog->Hide();
    // Minimised together with the main window when a run ended: the next run shows it normally.
    dialog->setWindowState(Qt::WindowMinimized);
    dialog->Show();
    QVERIFY(!(dialog->windowState() & Qt::WindowMinimized));
    dialog->Hide();
}

void tst_DialogStatus::laysOutInDialogUnitsOfItsFont()
{
    DialogStatus dialog;
    const DialogUnits units(dialog.font());
    // The template's 84 units high, and 22 more for the Cancel button below the bar.
    QCOMPARE(dialog.size(), units.Size(335, 106));
    QCOMPARE(dialog.GetCancelButton()->geometry(), units.Rect(140, 84, 55, 15));
    QCOMPARE(dialog.findChild<QLabel*>("1001")->geometry(), units.Rect(12, 24, 312, 12));
    QCOMPARE(dialog.findChild<QProgressBar*>("1000")->geometry(), units.Rect(12, 54, 312, 24));
    // The conversion itself: a quarter of the average width, an eighth of the height.
    const QFontMetrics metrics(dialog.font());
    QVERIFY(qAbs(units.X(400) - 100 * metrics.averageCharWidth()) <= 100 * 2);
    QCOMPARE(units.Y(16), 2 * metrics.height());
}

void tst_DialogStatus::operationsDriveTheControls()
{
    DialogStatus dialog;
    auto* bar = dialog.findChild<QProgressBar*>("1000");
    auto* line = dialog.findChild<QLabel*>("1001");
    dialog.Show();
    QVERIFY(dialog.isVisible());
    dialog.SetStatusText("Checking replays ...");
    QCOMPARE(line->text(), QStringLiteral("Checking replays ..."));
    dialog.SetProgressRange(4);
    dialog.SetProgressPos(3);
    QCOMPARE(bar->maximum(), 4);
    QCOMPARE(bar->value(), 3);
    // Positions beyond the range stop at its end, as the bar always has.
    dialog.SetProgressPos(9);
    QCOMPARE(bar->value(), 4);
    // A second run: position 0 under the first run's range.
    dialog.SetProgressPos(0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 4);
    dialog.Hide();
    QVERIFY(dialog.isHidden());
    // A long path keeps both of its ends on the line.
    const std::string path = "/home/someone/" + std::string(300, 'x') + "/last game.rep";
    dialog.SetStatusText("Checking " + path);
    QCOMPARE(dialog.GetStatusText(), "Checking " + path);
    QVERIFY(line->text().startsWith("Checking /home"));
    QVERIFY(line->text().endsWith("last game.rep"));
}

void tst_DialogStatus::emptyRangeShowsAnEmptyBar()
{
    DialogStatus dialog;
    auto* bar = dialog.findChild<QProgressBar*>("1000");
    dialog.SetProgressPos(0);
    dialog.SetProgressRange(0);
    QCOMPARE(dialog.GetProgressRange(), 0);
    QVERIFY(bar->maximum() > bar->minimum());  // not Qt's busy animation
    QCOMPARE(bar->value(), 0);
    dialog.SetProgressPos(1);
    QCOMPARE(bar->value(), 0);
}

void tst_DialogStatus::cancelEscapeAndCloseAskOnceAndLeaveItShown_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
}

void tst_DialogStatus::cancelEscapeAndCloseAskOnceAndLeaveItShown()
{
    QFETCH(int, how);
    DialogStatus dialog;
    QSignalSpy cancel(&dialog, &DialogStatus::cancelRequested);
    dialog.Show();
    for (int i = 0; i < 2; ++i) {
        if (how == 0)
            QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
    }
    // Asked once; the run hides the dialog when it has stopped.
    QCOMPARE(cancel.count(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.GetCancelButton()->isEnabled());
    dialog.Hide();
    // The next run can be cancelled again.
    dialog.Show();
    QVERIFY(dialog.GetCancelButton()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(cancel.count(), 2);
    dialog.Hide();
}

void tst_DialogStatus::callRunsOnTheWindowThreadAndWaits()
{
    QObject receiver;
    WindowThreadCalls calls(&receiver);
    QThread* ranOn = nullptr;
    int value = 0;
    bool seenAfterReturn = false;
    RunOnWorker([&] {
        calls.Run([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        // The work has run by the time Run returns.
        seenAfterReturn = value == 42;
    });
    QVERIFY(seenAfterReturn);
    QCOMPARE(ranOn, QThread::currentThread());
    // From the window thread itself the work runs directly.
    calls.Run([&] { value = 7; });
    QCOMPARE(value, 7);
}

void tst_DialogStatus::bridgeDeliversARunInOrder()
{
    DialogStatus dialog;
    QObject receiver;
    WindowThreadCalls calls(&receiver);
    StatusBridge bridge(dialog, calls);
    auto* bar = dialog.findChild<QProgressBar*>("1000");
    QList<int> positions;
    connect(bar, &QProgressBar::valueChanged, bar, [&](int v) { positions << v; });
    bool shownDuringRun = false;
    connect(bar, &QProgressBar::valueChanged, bar, [&] { shownDuringRun = shownDuringRun || dialog.isVisible(); });

    RunOnWorker([&] {
        bridge.Show();
        bridge.SetStatusText("Searching selected directorys for replays ...");
        bridge.SetProgressPos(0);
        bridge.SetStatusText("Checking replays ...");
        bridge.SetProgressRange(4);
        for (int i = 0; i < 4; ++i) {
            bridge.SetStatusText("Checking /replays/game" + std::to_string(i) + ".rep");
            bridge.SetProgressPos(i);
        }
        bridge.Hide();
    });
    QCOMPARE(positions, (QList<int>{1, 2, 3}));  // 0 was already showing
    QVERIFY(shownDuringRun);
    QCOMPARE(dialog.GetProgressRange(), 4);
    QCOMPARE(dialog.GetProgressPos(), 3);
    QCOMPARE(dialog.GetStatusText(), std::string("Checking /replays/game3.rep"));
    QVERIFY(dialog.isHidden());
}

void tst_DialogStatus::joiningServesTheWorkersLastCalls()
{
    DialogStatus dialog;
    QObject receiver;
    WindowThreadCalls calls(&receiver);
    StatusBridge bridge(dialog, calls);
    bool doneRan = false;
    // The window thread does not go back to its event loop: it joins the
    // worker at once, as a view does when it is destroyed mid-run, and serves
    // the calls the worker makes until it ends.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            bridge.SetProgressPos(i);
        bridge.Hide();
        calls.Finish([&] { doneRan = true; });
    });
    calls.ServeAndJoin(worker);
    QVERIFY(!worker.joinable());
    QCOMPARE(dialog.GetProgressPos(), 2);
    // The queued end of the run still comes, and finds the worker joined.
    QTRY_VERIFY(doneRan);

    // Ready for the next worker.
    std::thread next([&] {
        bridge.SetProgressPos(1);
        calls.Finish([] {});
    });
    calls.ServeAndJoin(next);
    QCOMPARE(dialog.GetProgressPos(), 1);
}

QTEST_MAIN(tst_DialogStatus)
#include "tst_DialogStatus.moc"
