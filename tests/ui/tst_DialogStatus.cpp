#include <atomic>
#include <thread>

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "DialogStatus.h"
#include "DialogUnits.h"
#include "MainThreadCall.h"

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
    void escapeDoesNotEndIt();
    void callRunsOnTheWindowThreadAndWaits();
    void bridgeDeliversARunInOrder();
    void abandonedCallReleasesAWaitingWorker();
};

void tst_DialogStatus::showsItsTextsAndControls()
{
    DialogStatus dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Varnsight Status"));
    QCOMPARE(LabelTexts(dialog), (QStringList{"Status", "Progress"}));
    QVERIFY(dialog.findChild<QLabel*>("1001") != nullptr);
    QVERIFY(dialog.findChild<QProgressBar*>("1000") != nullptr);
    QVERIFY(dialog.isHidden());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
}

void tst_DialogStatus::laysOutInDialogUnitsOfItsFont()
{
    DialogStatus dialog;
    const DialogUnits units(dialog.font());
    QCOMPARE(dialog.size(), units.Size(335, 84));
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

void tst_DialogStatus::escapeDoesNotEndIt()
{
    DialogStatus dialog;
    dialog.Show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    dialog.close();
    QVERIFY(dialog.isVisible());
    dialog.Hide();
}

void tst_DialogStatus::callRunsOnTheWindowThreadAndWaits()
{
    QObject receiver;
    auto call = MainThreadCall::Create(&receiver);
    QThread* ranOn = nullptr;
    int value = 0;
    bool seenAfterReturn = false;
    RunOnWorker([&] {
        const bool ran = call->Run([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        // The work has run by the time Run returns.
        seenAfterReturn = ran && value == 42;
    });
    QVERIFY(seenAfterReturn);
    QCOMPARE(ranOn, QThread::currentThread());
    // From the window thread itself the work runs directly.
    QVERIFY(call->Run([&] { value = 7; }));
    QCOMPARE(value, 7);
}

void tst_DialogStatus::bridgeDeliversARunInOrder()
{
    DialogStatus dialog;
    QObject receiver;
    StatusBridge bridge(dialog, MainThreadCall::Create(&receiver));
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

void tst_DialogStatus::abandonedCallReleasesAWaitingWorker()
{
    auto* dialog = new DialogStatus;
    auto* receiver = new QObject;
    auto call = MainThreadCall::Create(receiver);
    StatusBridge bridge(*dialog, call);
    std::atomic<int> calls{0};
    // The window thread does not serve the worker: it abandons and destroys the
    // dialog instead, as a window closing mid-run does.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            bridge.SetProgressPos(i);
            ++calls;
        }
    });
    call->Abandon();
    delete receiver;
    delete dialog;
    worker.join();
    QCOMPARE(calls.load(), 3);
    QCoreApplication::processEvents();
    QVERIFY(call->IsAbandoned());
    QVERIFY(!call->Run([] {}));
}

QTEST_MAIN(tst_DialogStatus)
#include "tst_DialogStatus.moc"
