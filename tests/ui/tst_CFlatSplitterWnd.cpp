/*
 * Checks the two-pane splitter at three levels: the pure layout function, the real widget under
 * resizing and dragging, and the pixels it paints. The expected rectangles share one geometry: a
 * one-pixel frame around the window, the left pane, a five-pixel bar, then the right pane. The
 * wanted left width is kept apart from the width shown, so hiding the right pane does not lose it.
 */
#include "CFlatSplitterWnd.h"

#include <QImage>
#include <QTest>

class tst_CFlatSplitterWnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutRule_data();
    void layoutRule();
    void placesPanesAndHidesTheRightOneWhenNarrow();
    void draggingTheBarMovesTheLeftWidth();
    void framesEachPaneSunken();
};

void tst_CFlatSplitterWnd::layoutRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("ideal");
    QTest::addColumn<QRect>("left");
    QTest::addColumn<QRect>("right");  // null when hidden
    // The left pane covers x 1 to 400, the bar 401 to 405, and the right pane 406 to 998, which is
    // 593 pixels.
    QTest::newRow("wide") << 1000 << 400 << QRect(1, 1, 400, 98) << QRect(406, 1, 593, 98);
    QTest::newRow("one pixel left for the right pane") << 408 << 400 << QRect(1, 1, 400, 98) << QRect(406, 1, 1, 98);
    // At 408 the right pane had x 406 alone; one pixel less leaves it nothing. The left pane then
    // gets the 405 inside pixels less 3.
    QTest::newRow("narrower hides it") << 407 << 400 << QRect(1, 1, 402, 98) << QRect();
    QTest::newRow("four inside") << 6 << 400 << QRect(1, 1, 1, 98) << QRect();
    // The 3 pixels are held back only when more than 3 are inside: 4 inside gives 1, but 3 inside
    // gives 3.
    QTest::newRow("three inside keeps all") << 5 << 400 << QRect(1, 1, 3, 98) << QRect();
    QTest::newRow("nothing inside") << 2 << 400 << QRect(1, 1, 0, 98) << QRect();
    QTest::newRow("dragged to zero") << 300 << 0 << QRect(1, 1, 0, 98) << QRect(6, 1, 293, 98);
}

void tst_CFlatSplitterWnd::layoutRule()
{
    QFETCH(int, width);
    QFETCH(int, ideal);
    QFETCH(QRect, left);
    QFETCH(QRect, right);
    const SplitterLayout layout = ComputeSplitterLayout(width, 100, ideal);
    QCOMPARE(layout.left, left);
    QCOMPARE(layout.rightVisible, !right.isNull());
    if (layout.rightVisible) {
        QCOMPARE(layout.right, right);
        // QRect::right() is the last pixel inside, so the bar starts one further on; a left pane
        // of width 0 puts it at x 1.
        QCOMPARE(layout.bar, QRect(left.right() + 1, 1, 5, 98));
    }
}

void tst_CFlatSplitterWnd::placesPanesAndHidesTheRightOneWhenNarrow()
{
    CFlatSplitterWnd splitter;
    auto* left = new QWidget;
    auto* right = new QWidget;
    // Set in reverse on purpose of the check below: the column number decides the side, not the
    // order of the calls.
    splitter.SetPane(1, right);
    splitter.SetPane(0, left);
    splitter.SetColumnInfo(0, 400, 0);
    splitter.resize(1000, 600);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    QCOMPARE(splitter.GetPane(0, 0), left);
    QCOMPARE(splitter.GetPane(0, 1), right);
    QCOMPARE(left->geometry(), QRect(1, 1, 400, 598));
    QCOMPARE(right->geometry(), QRect(406, 1, 593, 598));

    splitter.resize(407, 600);
    QVERIFY(right->isHidden());
    QCOMPARE(left->geometry(), QRect(1, 1, 402, 598));
    // The wanted width of 400 outlived the narrow spell, so the right pane returns with 799 - 406
    // = 393 pixels.
    splitter.resize(800, 600);
    QVERIFY(!right->isHidden());
    QCOMPARE(right->geometry(), QRect(406, 1, 393, 598));
}

void tst_CFlatSplitterWnd::draggingTheBarMovesTheLeftWidth()
{
    CFlatSplitterWnd splitter;
    auto* left = new QWidget;
    auto* right = new QWidget;
    splitter.SetPane(0, left);
    splitter.SetPane(1, right);
    splitter.SetColumnInfo(0, 400, 0);
    splitter.resize(1000, 600);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));

    // x 403 is the middle of the bar (401 to 405). Moving 150 to the left takes the width from 400
    // to 250.
    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(403, 300));
    QTest::mouseMove(&splitter, QPoint(253, 300));
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(253, 300));
    QCOMPARE(splitter.LeftIdealWidth(), 250);
    QCOMPARE(left->geometry(), QRect(1, 1, 250, 598));
    QCOMPARE(right->geometry(), QRect(256, 1, 743, 598));

    // A drag past the right edge still leaves the right pane one pixel.
    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(253, 300));
    QTest::mouseMove(&splitter, QPoint(1200, 300));
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(1200, 300));
    QVERIFY(!right->isHidden());
    QCOMPARE(right->width(), 1);

    // Moving without a press on the bar changes nothing.
    const int width = splitter.LeftIdealWidth();
    QTest::mouseMove(&splitter, QPoint(100, 300));
    QCOMPARE(splitter.LeftIdealWidth(), width);
}

void tst_CFlatSplitterWnd::framesEachPaneSunken()
{
    CFlatSplitterWnd splitter;
    // No panes are set, so nothing covers what the splitter paints itself.
    splitter.SetColumnInfo(0, 100, 0);
    splitter.resize(300, 80);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    const QImage image = splitter.grab().toImage();
    const QPalette& colors = splitter.palette();
    const QColor face = colors.color(QPalette::Button), light = colors.color(QPalette::Light),
                 dark = colors.color(QPalette::Dark);
    // With equal colours the probes could not tell a sunken frame from a raised one.
    QVERIFY(light != dark);

    // Left pane 1..100, frame 0..101; bar 101..105; right pane 106..298, frame 105..299.
    struct Probe {
        int x, y;
        QColor color;
    };
    // Sunken means dark on the top and left, light on the bottom and right. Columns 101 and 105
    // belong to both a frame and the bar, and the frame colour must win there; 103 shows the bar's
    // own face.
    for (const Probe& p :
        {Probe{0, 40, dark}, Probe{50, 0, dark}, Probe{101, 40, light}, Probe{50, 79, light}, Probe{103, 40, face},
            Probe{105, 40, dark}, Probe{200, 0, dark}, Probe{299, 40, light}, Probe{200, 79, light}})
        QVERIFY2(image.pixel(p.x, p.y) == p.color.rgb(), qPrintable(QStringLiteral("%1,%2").arg(p.x).arg(p.y)));
}

QTEST_MAIN(tst_CFlatSplitterWnd)
#include "tst_CFlatSplitterWnd.moc"
