/*
 * Drives an OKDataList with clicks, keys, wheel turns and direct calls, and checks its column
 * widths, scrolling, selection, sorting, messages and painted pixels. A test typically builds its
 * own list through Fill, acts on it, then reads back getters, recorded dataListMessage signals or
 * a grabbed image. The slots ending in _data supply the table rows that Qt Test feeds to the slot
 * of the same name. Much of the expected geometry rests on one sum: the header band takes one row
 * height and the rim four pixels each way, so a 400 by 300 list with 20-pixel rows and no scroll
 * bar leaves 396 by 276 for cells.
 */
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "OKDataList.h"

using Codes = QList<int>;
using Ints = QList<int>;

namespace {

// COLORREF keeps red in its lowest byte, so 0x00FFFF is red plus green and 0x0000FF is pure red.
// The pixel checks compare with QColor, whose arguments run red first.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kRed = 0x0000FF;

// A list laid out like the result list: two columns 8:2, rows of rowHeight.
void Fill(OKDataList& list, int rowHeight, int rowCount, QSize size, COLORREF back = kGreen)
{
    list.SetRowHeight(rowHeight);
    list.AddColumn("Player", 8);
    list.AddColumn("Suspicious Games", 2);
    // Only the first column gets text here; the second stays empty until a test calls SetItemText.
    for (int k = 0; k < rowCount; ++k)
        list.InsertRow(k, "player" + std::to_string(k), 0, back);
    list.resize(size);
    // A child widget counts as invisible while its parent is hidden, so without this the scroll
    // bar checks could not see the bar.
    list.show();
    // Comes last, when titles, rows and size are final, so that widths and scroll range are worked
    // out from all of them.
    list.RecalcLayout();
}

// Gives the widget y of a row's centre at the current scroll offset. The +1 steps over the header
// band: row 2 at height 20, unscrolled, gives 60 + 10 = 70. The row need not exist, which lets
// tests aim below the last one.
int RowMiddle(const OKDataList& list, int row)
{
    return list.GetRowHeight() * (row + 1) + list.GetRowHeight() / 2 - list.GetScrollY();
}

// Sends a wheel turn to the centre of the widget. The delta goes in as the vertical angle, with an
// empty pixel delta; a negative one scrolls down. sendEvent handles the event before it returns,
// so callers can check the offset right away.
void Wheel(QWidget& widget, int delta)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(
        at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// Renders the list anew on each call, so the colour reflects the state at that moment. Tests that
// read many pixels grab one image instead.
QColor Pixel(OKDataList& list, int x, int y)
{
    return list.grab().toImage().pixelColor(x, y);
}

}  // namespace

// Has no fields and no init or cleanup slots: each test makes its own lists, so none depends on
// what another left behind.
class tst_OKDataList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnWidthsShareTheInnerWidth_data();
    void columnWidthsShareTheInnerWidth();
    void columnWidthsFollowTheWidget();
    void lastColumnHoldsItsWidestTextAndTitle();
    void longTextsAreCutWithAnEllipsisAndShownWholeInATooltip();
    void keysMoveTheSelectionAndEnterActsAsADoubleClick_data();
    void keysMoveTheSelectionAndEnterActsAsADoubleClick();
    void headerClicksSortThenReverseThenRestore();
    void scrollBarAppearsWhenRowsOverflow_data();
    void scrollBarAppearsWhenRowsOverflow();
    void scrollStepsFollowTheScrollableRange_data();
    void scrollStepsFollowTheScrollableRange();
    void barActionsMoveByTheListsSteps();
    void wheelMovesOneLineStepWhateverTheDelta();
    void layoutPassReturnsToTheTop();
    void clickSelectsAndNotifies_data();
    void clickSelectsAndNotifies();
    void doubleClickReportsClickThenDoubleClickOnTheSameRow();
    void ctrlDeleteNotifies_data();
    void ctrlDeleteNotifies();
    void cellsShowTheirBackgroundColours();
    void selectedRowCarriesAThickFrame();
    void headerBandCoversRowsScrolledUnderIt();
    void refillKeepsTheSelectionAsABareIndex();
    void rowsAndItemsIgnoreOutOfRangeRequests();
    void fontFitsTheRowHeight();
    void ctrlAndShiftClicksExtendTheSelection_data();
    void ctrlAndShiftClicksExtendTheSelection();
    void shiftKeysExtendAndCtrlASelectsAll();
    void everySelectedRowCarriesTheFrame();
    void sortingKeepsTheSelectedRows();
};

// Widths are for the client width less 4. Leading columns are cut down to whole pixels and the
// last one takes the remainder.
void tst_OKDataList::columnWidthsShareTheInnerWidth_data()
{
    QTest::addColumn<Ints>("weights");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<Ints>("widths");
    // The inner width is 396; 8/10 of it is 316.8, cut to 316, and the last column gets 396 - 316
    // = 80.
    QTest::newRow("8:2 at 400") << Ints{8, 2} << 400 << Ints{316, 80};
    // Single precision keeps thirds whole where double precision would truncate
    // 16.999... and hand the rest to the last column.
    QTest::newRow("thirds at 55") << Ints{1, 1, 1} << 55 << Ints{17, 17, 17};
    QTest::newRow("1:2 at 55") << Ints{1, 2} << 55 << Ints{17, 34};
    QTest::newRow("one column") << Ints{5} << 50 << Ints{46};
    // With no columns the weights add up to zero, and the result must simply be empty.
    QTest::newRow("no columns") << Ints{} << 400 << Ints{};
}

void tst_OKDataList::columnWidthsShareTheInnerWidth()
{
    QFETCH(Ints, weights);
    QFETCH(int, clientWidth);
    QFETCH(Ints, widths);
    // ColumnWidths takes the inner width, so the rim's 4 pixels come off here, as the list has to
    // do for itself in the next test.
    const std::vector<int> computed =
        datalist::ColumnWidths(std::vector<int>(weights.begin(), weights.end()), clientWidth - 4);
    QCOMPARE(Ints(computed.begin(), computed.end()), widths);
}

void tst_OKDataList::columnWidthsFollowTheWidget()
{
    OKDataList list;
    // Wide enough for the last column's title: the widths go by the weights.
    Fill(list, 20, 3, QSize(1200, 300));
    // The inner width is 1196; 8/10 of it is 956.8, cut to 956, which leaves 240.
    QCOMPARE(list.GetColumnWidth(0), 956);
    QCOMPARE(list.GetColumnWidth(1), 240);

    // With the bar shown the columns share what is left beside it.
    OKDataList tall;
    Fill(tall, 20, 30, QSize(400, 300));
    QVERIFY(tall.GetScrollBar()->isVisible());
    // The bar's width depends on the style, so it is read from the widget rather than written as a
    // number. The two columns are checked by their sum, since the last one may take more than its
    // weight to fit its title.
    const int inner = 400 - tall.GetScrollBar()->width() - 4;
    QCOMPARE(tall.ClientRect().width(), 400 - tall.GetScrollBar()->width());
    QCOMPARE(tall.GetColumnWidth(0) + tall.GetColumnWidth(1), inner);
}

// The last column grows beyond its weighted share when its title or an item needs more room, and
// the other column gives up the difference.
void tst_OKDataList::lastColumnHoldsItsWidestTextAndTitle()
{
    OKDataList list;
    Fill(list, 20, 3, QSize(600, 300));
    list.SetItemText(1, 1, "120 from 1234 replays");
    // The text was set after Fill had laid the list out, so the widths need a new pass to take it
    // into account.
    list.RecalcLayout();
    const QFontMetrics metrics(list.GetFont());
    const int inner = 600 - 4;
    // Weights alone would give it 20 %, which cuts both the title and the counts.
    QVERIFY(inner / 5 < metrics.horizontalAdvance("120 from 1234 replays"));
    QVERIFY(list.GetColumnWidth(1) >= metrics.horizontalAdvance("120 from 1234 replays") + 2);
    QVERIFY(list.GetColumnWidth(1) >= metrics.horizontalAdvance("Suspicious Games"));
    QCOMPARE(list.GetColumnWidth(0) + list.GetColumnWidth(1), inner);
    // Never wider than the list.
    QCOMPARE(datalist::FittedColumnWidths({8, 2}, 100, 500), (std::vector<int>{0, 100}));
    // The weighted share of 80 already covers the 50 needed, so the split by weight stands.
    QCOMPARE(datalist::FittedColumnWidths({8, 2}, 396, 50), (std::vector<int>{316, 80}));
    // 150 is more than the share of 80, so the last column gets 150 and the first 396 - 150 = 246.
    QCOMPARE(datalist::FittedColumnWidths({8, 2}, 396, 150), (std::vector<int>{246, 150}));
}

// Checks both sides of a cut-off text: ToolTipAt returns the whole text for a cell that cannot
// show it and an empty string elsewhere, and the painted cell stops short of its right edge.
void tst_OKDataList::longTextsAreCutWithAnEllipsisAndShownWholeInATooltip()
{
    OKDataList list;
    Fill(list, 20, 2, QSize(500, 300));
    const std::string longName(120, 'W');
    list.InsertRow(2, longName, 0, kGreen);
    list.SetItemText(2, 1, "1 from 2 replays");
    list.RecalcLayout();
    const QPoint nameCell(20, RowMiddle(list, 2));
    QCOMPARE(list.ToolTipAt(nameCell), QString::fromStdString(longName));
    // Short texts that show whole need no tooltip.
    QCOMPARE(list.ToolTipAt(QPoint(20, RowMiddle(list, 0))), QString());
    // The same row's second column is wide enough for its text, so the tooltip is decided per
    // cell, not per row.
    QCOMPARE(list.ToolTipAt(QPoint(list.GetColumnWidth(0) + 10, RowMiddle(list, 2))), QString());
    QCOMPARE(list.ToolTipAt(QPoint(20, 5)), QString());  // header band

    // What is painted ends in "…": the last pixels of the cell before the grid
    // line are background, not the start of a cut-off letter.
    const QImage image = list.grab().toImage();
    const int y = RowMiddle(list, 2);
    // Cells start at x 2, inside the rim, and the first column's grid line is its last pixel, 2 +
    // width - 1. The scan therefore covers the four pixels ending one short of that line.
    const int right = 2 + list.GetColumnWidth(0) - 2;
    bool inked = false;
    for (int x = right - 4; x < right; ++x)
        inked = inked || image.pixelColor(x, y) == QColor(Qt::black);
    QVERIFY(!inked);
}

// Moves stop at the first and last row instead of wrapping. A start of -1 means that nothing is
// selected before the key.
void tst_OKDataList::keysMoveTheSelectionAndEnterActsAsADoubleClick_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");
    // 30 rows of 20 pixels in 300: 13 rows fit below the header band.
    QTest::newRow("down from none") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("down") << 4 << int(Qt::Key_Down) << 5;
    QTest::newRow("down at the end") << 29 << int(Qt::Key_Down) << 29;
    QTest::newRow("up") << 4 << int(Qt::Key_Up) << 3;
    QTest::newRow("up at the top") << 0 << int(Qt::Key_Up) << 0;
    // The 276 pixels below the header hold 13 whole rows of 20, so a page moves from 2 to 15. From
    // row 25 it would reach 38 and stops at 29; from row 20 upwards it lands on 7.
    QTest::newRow("page down") << 2 << int(Qt::Key_PageDown) << 2 + 13;
    QTest::newRow("page down at the end") << 25 << int(Qt::Key_PageDown) << 29;
    QTest::newRow("page up") << 20 << int(Qt::Key_PageUp) << 7;
    QTest::newRow("home") << 20 << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << 3 << int(Qt::Key_End) << 29;
}

// Presses one key from the given start and checks the new row, that the list scrolled it into
// view, and that moving by key sends no message. Return and keypad Enter then send one each and
// leave the selection alone.
void tst_OKDataList::keysMoveTheSelectionAndEnterActsAsADoubleClick()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, selected);
    OKDataList list;
    Fill(list, 20, 30, QSize(400, 300));
    if (start >= 0)
        list.SelectRow(start);
    QSignalSpy messages(&list, &OKDataList::dataListMessage);
    QTest::keyClick(&list, Qt::Key(key));
    QCOMPARE(list.GetSelectedRow(), selected);
    // The selected row is in view, whole, below the header band.
    const int top = list.GetRowHeight() * (selected + 1) - list.GetScrollY();
    QVERIFY(top >= list.GetRowHeight());
    QVERIFY(top + list.GetRowHeight() <= list.ClientRect().height() - 2);
    QCOMPARE(messages.count(), 0);

    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0).at(0).toInt(), WM_DATALIST_DBLCLK);
    QCOMPARE(list.GetSelectedRow(), selected);
}

// Clicks on a header cycle through three states: ascending, descending, and the order in which the
// rows were inserted. The selection follows the row's content rather than its index.
void tst_OKDataList::headerClicksSortThenReverseThenRestore()
{
    OKDataList list;
    list.SetRowHeight(20);
    list.AddColumn("Player", 8);
    list.AddColumn("Suspicious Games", 2);
    for (const char* name : {"carol", "Alice", "bob"})
        list.InsertRow(list.GetRowCount(), name, 0, kGreen);
    // The order is handed in as a less-than on whole rows. It compares in lower case, so capital
    // letters do not decide the place of a name.
    list.SetColumnSort(0, [](const OKDataListRow& a, const OKDataListRow& b) {
        return QString::fromStdString(a.items[0]->text).toLower() < QString::fromStdString(b.items[0]->text).toLower();
    });
    list.resize(1000, 300);
    list.show();
    list.RecalcLayout();
    // Reads the rows in display order on each call, so the same lambda serves after every click.
    const auto names = [&] {
        QStringList shown;
        for (int k = 0; k < list.GetRowCount(); ++k)
            shown << QString::fromStdString(list.GetItemText(k, 0));
        return shown;
    };
    list.SelectRow(0);  // carol
    const QPoint playerHeader(20, 8);
    QTest::mouseClick(&list, Qt::LeftButton, {}, playerHeader);
    QCOMPARE(names(), (QStringList{"Alice", "bob", "carol"}));
    QCOMPARE(list.GetSelectedRow(), 2);  // carol stays selected
    QTest::mouseClick(&list, Qt::LeftButton, {}, playerHeader);
    QCOMPARE(names(), (QStringList{"carol", "bob", "Alice"}));
    // The third click brings back the insertion order and sets the sort state to 0, so a later
    // click starts with ascending again.
    QTest::mouseClick(&list, Qt::LeftButton, {}, playerHeader);
    QCOMPARE(names(), (QStringList{"carol", "Alice", "bob"}));
    QCOMPARE(list.GetSortState(), 0);

    // A column without an order does nothing.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(list.GetColumnWidth(0) + 20, 8));
    QCOMPARE(names(), (QStringList{"carol", "Alice", "bob"}));

    // A refill keeps the sort: the rows come back in their sorted places.
    QTest::mouseClick(&list, Qt::LeftButton, {}, playerHeader);
    list.DeleteAllRows();
    for (const char* name : {"dave", "Ann"})
        list.InsertRow(list.GetRowCount(), name, 0, kGreen);
    list.RecalcLayout();
    QCOMPARE(names(), (QStringList{"Ann", "dave"}));
}

// Rows of 20 are set against the 276 pixels below the header. For a hidden bar the maximum and
// page columns are placeholders that the test does not read.
void tst_OKDataList::scrollBarAppearsWhenRowsOverflow_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page");
    // Range 0-600, page 276: the thumb's last position is 600 - 276 + 1.
    QTest::newRow("30 rows") << 30 << true << 325 << 276;
    QTest::newRow("3 rows") << 3 << false << 0 << 0;
    // 13 rows take 260 of the 276 pixels, so they fit; a fourteenth makes 280 and brings the bar,
    // with a maximum of 280 - 276 + 1 = 5.
    QTest::newRow("exactly fills") << 13 << false << 0 << 0;
    QTest::newRow("one row too many") << 14 << true << 5 << 276;
}

void tst_OKDataList::scrollBarAppearsWhenRowsOverflow()
{
    QFETCH(int, rowCount);
    QFETCH(bool, shown);
    QFETCH(int, maximum);
    QFETCH(int, page);
    OKDataList list;
    Fill(list, 20, rowCount, QSize(400, 300));
    QCOMPARE(list.GetScrollBar()->isVisible(), shown);
    QCOMPARE(list.GetScrollY(), 0);
    if (shown) {
        QCOMPARE(list.GetScrollBar()->minimum(), 0);
        QCOMPARE(list.GetScrollBar()->maximum(), maximum);
        QCOMPARE(list.GetScrollBar()->pageStep(), page);
    }
}

// The largest offset is rows plus header less widget height: 600 + 20 - 300 = 320. A line step is
// a twentieth of that and a page step a tenth. Steps are clamped to 0 and the largest offset, so
// 310 + 16 ends at 320.
void tst_OKDataList::scrollStepsFollowTheScrollableRange_data()
{
    using Code = OKDataList::ScrollCode;
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    // 30 rows of 20 in 300 pixels: largest offset 320, line step 16, page step 32.
    QTest::newRow("line down to the end") << 30 << 310 << int(Code::LineDown) << 320;
    QTest::newRow("line down at the end") << 30 << 320 << int(Code::LineDown) << 320;
    QTest::newRow("line down") << 30 << 0 << int(Code::LineDown) << 16;
    QTest::newRow("page down") << 30 << 100 << int(Code::PageDown) << 132;
    QTest::newRow("page up to the top") << 30 << 20 << int(Code::PageUp) << 0;
    QTest::newRow("line up at the top") << 30 << 0 << int(Code::LineUp) << 0;
    // A thumb drag may rest at 325, beyond the 320 that steps can reach. A step up counts from
    // there, giving 325 - 16 = 309.
    QTest::newRow("line up past the end") << 30 << 325 << int(Code::LineUp) << 309;
    QTest::newRow("top is ignored") << 30 << 100 << int(Code::Top) << 100;
    QTest::newRow("bottom is ignored") << 30 << 100 << int(Code::Bottom) << 100;
    // 100 rows: largest offset 1720, line step 86, page step 172.
    QTest::newRow("steps grow with the range") << 100 << 0 << int(Code::PageDown) << 172;
    // 3 rows fit: the largest offset is negative, nothing moves.
    QTest::newRow("fitting list stays") << 3 << 0 << int(Code::LineDown) << 0;
}

// ThumbTrack puts the list at an exact offset, which no step would do; the code under test is then
// applied once. The bar's value has to follow the list whenever the bar is visible.
void tst_OKDataList::scrollStepsFollowTheScrollableRange()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(int, code);
    QFETCH(int, expected);
    OKDataList list;
    Fill(list, 20, rowCount, QSize(400, 300));
    if (start != 0)
        list.OnVScroll(OKDataList::ScrollCode::ThumbTrack, start);
    QCOMPARE(list.GetScrollY(), start);
    list.OnVScroll(static_cast<OKDataList::ScrollCode>(code), 0);
    QCOMPARE(list.GetScrollY(), expected);
    if (list.GetScrollBar()->isVisible())
        QCOMPARE(list.GetScrollBar()->value(), expected);
}

// Works the bar itself rather than calling OnVScroll, so it covers the link between the two: the
// bar's actions must move the list by the list's own steps, and the bar's value must end up equal
// to the offset.
void tst_OKDataList::barActionsMoveByTheListsSteps()
{
    OKDataList list;
    Fill(list, 20, 30, QSize(400, 300));
    QScrollBar* bar = list.GetScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(list.GetScrollY(), 16);
    QCOMPARE(bar->value(), 16);
    // 16 from the line step plus a page step of 32.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(list.GetScrollY(), 48);
    // Jumps to either end are not list moves: the bar stays where the list is.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(list.GetScrollY(), 48);
    QCOMPARE(bar->value(), 48);
    // Dragging the thumb reaches past the steps' limit, up to the bar's end.
    bar->setSliderDown(true);
    bar->setSliderPosition(325);
    bar->setSliderDown(false);
    QCOMPARE(list.GetScrollY(), 325);
}

// Only the sign of the delta matters: -720, six notches at once, moves the same 16 pixels as -120.
void tst_OKDataList::wheelMovesOneLineStepWhateverTheDelta()
{
    OKDataList list;
    Fill(list, 20, 30, QSize(400, 300));
    Wheel(list, -120);
    QCOMPARE(list.GetScrollY(), 16);
    Wheel(list, -720);
    QCOMPARE(list.GetScrollY(), 32);
    Wheel(list, 0);  // zero counts as up
    QCOMPARE(list.GetScrollY(), 16);
    Wheel(list, 120);
    // The list is already at 0 after the turn before, so this one checks that it does not go above
    // the top.
    Wheel(list, 120);
    QCOMPARE(list.GetScrollY(), 0);
    QCOMPARE(list.GetScrollBar()->value(), 0);
    // Turning the wheel over the bar moves by the list's step too.
    Wheel(*list.GetScrollBar(), -120);
    QCOMPARE(list.GetScrollY(), 16);

    OKDataList fitting;
    Fill(fitting, 20, 3, QSize(400, 300));
    Wheel(fitting, -120);
    QCOMPARE(fitting.GetScrollY(), 0);
}

// A change of size alone must lay the list out again, without a call to RecalcLayout. The 30 rows
// still overflow at 320 pixels, so the offset of 0 comes from the pass and not from a vanished
// bar.
void tst_OKDataList::layoutPassReturnsToTheTop()
{
    OKDataList list;
    Fill(list, 20, 30, QSize(400, 300));
    list.OnVScroll(OKDataList::ScrollCode::PageDown, 0);
    QVERIFY(list.GetScrollY() > 0);
    list.resize(400, 320);
    QCOMPARE(list.GetScrollY(), 0);
    QCOMPARE(list.GetScrollBar()->value(), 0);
}

// The row under a click is (scroll + y - 20) / 20, so y 65 gives 45 / 20 = 2. With five rows, y
// 150 gives 6, which is no row, and the selection is cleared.
void tst_OKDataList::clickSelectsAndNotifies_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("message");
    QTest::newRow("left on row 2") << int(Qt::LeftButton) << 0 << 65 << -1 << 2 << WM_DATALIST_CLICK;
    QTest::newRow("right on row 1") << int(Qt::RightButton) << 0 << 45 << 3 << 1 << WM_DATALIST_RCLICK;
    QTest::newRow("below the last row") << int(Qt::LeftButton) << 0 << 150 << 2 << -1 << WM_DATALIST_CLICK;
    // y 10 lies in the band. The selection of row 3 stays, yet the click is still reported.
    QTest::newRow("header band keeps it") << int(Qt::LeftButton) << 0 << 10 << 3 << 3 << WM_DATALIST_CLICK;
    // (16 + 25 - 20) / 20 = 1
    QTest::newRow("scrolled") << int(Qt::LeftButton) << 16 << 25 << -1 << 1 << WM_DATALIST_CLICK;
}

void tst_OKDataList::clickSelectsAndNotifies()
{
    QFETCH(int, button);
    QFETCH(int, scroll);
    QFETCH(int, y);
    QFETCH(int, selectedBefore);
    QFETCH(int, selectedAfter);
    QFETCH(int, message);
    OKDataList list;
    // An offset above 0 needs rows that overflow, so the scrolled case gets 30 of them and the
    // others 5.
    Fill(list, 20, scroll > 0 ? 30 : 5, QSize(400, 300));
    // Makes the first selection with a real click. It has to come before the connection below, or
    // its own message would be counted.
    if (selectedBefore >= 0)
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(50, RowMiddle(list, selectedBefore)));
    QCOMPARE(list.GetSelectedRow(), selectedBefore);
    if (scroll > 0)
        list.OnVScroll(OKDataList::ScrollCode::ThumbTrack, scroll);

    Codes received;
    Ints seen;
    // Notes the selection at the moment of the message, because a receiver reads the row inside
    // its handler: the list must select first and notify afterwards.
    connect(&list, &OKDataList::dataListMessage, &list, [&](int m) {
        received << m;
        seen << list.GetSelectedRow();
    });
    QTest::mouseClick(&list, static_cast<Qt::MouseButton>(button), {}, QPoint(50, y));
    QCOMPARE(received, Codes{message});
    QCOMPARE(seen, Ints{selectedAfter});
    QCOMPARE(list.GetSelectedRow(), selectedAfter);
}

// A left double click gives one click message and one double-click message, and row 2 is already
// selected when each arrives.
void tst_OKDataList::doubleClickReportsClickThenDoubleClickOnTheSameRow()
{
    OKDataList list;
    Fill(list, 20, 5, QSize(400, 300));
    Codes received;
    Ints seen;
    connect(&list, &OKDataList::dataListMessage, &list, [&](int m) {
        received << m;
        seen << list.GetSelectedRow();
    });
    // What a double click delivers to a widget: press, release, double click, release.
    const QPoint row2(50, RowMiddle(list, 2));
    QTest::mouseClick(&list, Qt::LeftButton, {}, row2);
    QTest::mouseDClick(&list, Qt::LeftButton, {}, row2);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, row2);
    QCOMPARE(received, (Codes{WM_DATALIST_CLICK, WM_DATALIST_DBLCLK}));
    QCOMPARE(seen, (Ints{2, 2}));

    // A right double click is no second right click and no double click.
    received.clear();
    // A receiver that opens a menu on a right click would otherwise be told twice, so the second
    // press of a right pair has to stay silent.
    QTest::mouseDClick(&list, Qt::RightButton, {}, row2);
    QTest::mouseRelease(&list, Qt::RightButton, {}, row2);
    QCOMPARE(received, Codes{});
}

// Neither Delete alone nor Ctrl with another key may send the message; both parts are needed
// together.
void tst_OKDataList::ctrlDeleteNotifies_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("count");
    QTest::newRow("ctrl+delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 1;
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 0;
    QTest::newRow("ctrl+d") << int(Qt::Key_D) << int(Qt::ControlModifier) << 0;
}

void tst_OKDataList::ctrlDeleteNotifies()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, count);
    OKDataList list;
    Fill(list, 20, 5, QSize(400, 300));
    QSignalSpy spy(&list, &OKDataList::dataListMessage);
    QTest::keyPress(&list, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(spy.count(), count);
    if (count > 0)
        QCOMPARE(spy.at(0).at(0).toInt(), WM_DATALIST_DELETE);
}

// Reads single pixels from a grabbed image to check cell backgrounds, grid lines, the empty area
// and the header's text colour.
void tst_OKDataList::cellsShowTheirBackgroundColours()
{
    OKDataList list;
    // Starts without rows so that each one can be given its own colour.
    Fill(list, 20, 0, QSize(400, 300));
    list.InsertRow(0, "green", 0, kGreen);
    list.InsertRow(1, "yellow", 0, kYellow);
    list.InsertRow(2, "red", 0, kRed);
    list.RecalcLayout();
    const QImage image = list.grab().toImage();
    // Right end of the second column: no text there.
    const int x = 2 + 316 + 80 - 4;
    QCOMPARE(image.pixelColor(x, RowMiddle(list, 0)), QColor(0, 255, 0));
    QCOMPARE(image.pixelColor(x, RowMiddle(list, 1)), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(x, RowMiddle(list, 2)), QColor(255, 0, 0));
    // Neighbouring cells share one black grid line.
    QCOMPARE(image.pixelColor(x, 2 * 20 - 1), QColor(Qt::black));
    // Asks for the real width instead of using 316, because the title may have taken room from the
    // first column.
    QCOMPARE(image.pixelColor(2 + list.GetColumnWidth(0) - 1, RowMiddle(list, 1)), QColor(Qt::black));
    // Below the rows: the button face.
    QCOMPARE(image.pixelColor(x, 200), list.palette().color(QPalette::Button));
    // The header text is blue.
    bool blue = false;
    for (int px = 2; px < 318 && !blue; ++px)
        for (int py = 3; py < 19 && !blue; ++py)
            blue = image.pixelColor(px, py) == QColor(0, 0, 255);
    QVERIFY(blue);
}

void tst_OKDataList::selectedRowCarriesAThickFrame()
{
    OKDataList list;
    Fill(list, 20, 3, QSize(400, 300), kYellow);
    // The same spot is yellow before the click, so the black found there later can come only from
    // the selection.
    QCOMPARE(Pixel(list, 3, RowMiddle(list, 1)), QColor(255, 255, 0));
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(200, RowMiddle(list, 1)));
    const QImage image = list.grab().toImage();
    // Frame across the whole inner width, three pixels thick, centred on the
    // row's outline (the outer pixels lie under the sunken rim).
    const int top = 40;
    for (int x : {2, 3, 396, 397})
        QCOMPARE(image.pixelColor(x, top + 12), QColor(Qt::black));
    for (int y : {top, top + 1, top + 17, top + 18})
        QCOMPARE(image.pixelColor(200, y), QColor(Qt::black));
    QCOMPARE(image.pixelColor(4, top + 12), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(395, top + 12), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(200, top + 2), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(200, top + 16), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(3, RowMiddle(list, 0)), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(3, RowMiddle(list, 2)), QColor(255, 255, 0));
}

// With rows in solid red, a row painted over the header would show at once. At y 12 the band must
// win, while y 25 is below it and still shows row 0.
void tst_OKDataList::headerBandCoversRowsScrolledUnderIt()
{
    OKDataList list;
    Fill(list, 20, 30, QSize(400, 300), kRed);
    list.OnVScroll(OKDataList::ScrollCode::ThumbTrack, 10);
    const QImage image = list.grab().toImage();
    // Row 0 now spans y 10..29; its upper half lies under the header band.
    QVERIFY(image.pixelColor(200, 12) != QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(200, 25), QColor(255, 0, 0));
}

// DeleteAllRows leaves the current row's number in place, even if the new rows do not reach that
// far. With three rows, index 7 matches nothing, so no row may show a frame at x 3.
void tst_OKDataList::refillKeepsTheSelectionAsABareIndex()
{
    OKDataList list;
    Fill(list, 20, 10, QSize(400, 300), kGreen);
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(50, RowMiddle(list, 7)));
    QCOMPARE(list.GetSelectedRow(), 7);
    list.DeleteAllRows();
    for (int k = 0; k < 3; ++k)
        list.InsertRow(k, "again", 0, kGreen);
    list.RecalcLayout();
    QCOMPARE(list.GetSelectedRow(), 7);
    const QImage image = list.grab().toImage();
    for (int k = 0; k < 3; ++k)
        QCOMPARE(image.pixelColor(3, RowMiddle(list, k)), QColor(0, 255, 0));
}

void tst_OKDataList::rowsAndItemsIgnoreOutOfRangeRequests()
{
    OKDataList list;
    Fill(list, 20, 3, QSize(400, 300));
    // An index past the end appends, and the return value is the place really used: 3 after rows 0
    // to 2. Inserting at 1 moves the later rows down, so "last" is then found at 4.
    QCOMPARE(list.InsertRow(1000, "last", 0, kRed), 3);
    QCOMPARE(list.InsertRow(1, "second", 0, kRed), 1);
    QCOMPARE(list.GetItemText(1, 0), std::string("second"));
    QCOMPARE(list.GetItemText(4, 0), std::string("last"));
    QCOMPARE(list.GetItemText(1, 1), std::string());
    list.SetItemText(1, 1, "2 from 5 replays");
    QCOMPARE(list.GetItemText(1, 1), std::string("2 from 5 replays"));
    QCOMPARE(list.GetItemText(-1, 0), std::string());
    QCOMPARE(list.GetItemText(0, 5), std::string());
    // Each of these misses by row or column; row 5 is the first one past the five rows. They must
    // be dropped, not redirected to a nearby cell.
    list.SetItemText(-1, 0, "x");
    list.SetItemText(0, 5, "x");
    list.SetItemText(5, 0, "x");
    for (int k = 0; k < list.GetRowCount(); ++k)
        QVERIFY(list.GetItemText(k, 0) != "x");
}

// The font is picked to fill the row without touching its edges: for a height of 20 its own height
// must lie between 15 and 18. The list is never shown, so setting the row height is enough to
// choose it.
void tst_OKDataList::fontFitsTheRowHeight()
{
    OKDataList list;
    for (int rowHeight : {16, 20, 30}) {
        list.SetRowHeight(rowHeight);
        const QFontMetrics metrics(list.GetFont());
        QVERIFY(list.GetFont().bold());
        QVERIFY2(metrics.height() <= rowHeight - 2, qPrintable(QString::number(metrics.height())));
        QVERIFY(metrics.height() >= rowHeight - 5);
    }
}

// The anchor is where the last plain or Ctrl click landed; Shift selects from there to the clicked
// row. The current row is the one last acted on, or one still selected if that row was taken away.
void tst_OKDataList::ctrlAndShiftClicksExtendTheSelection_data()
{
    // Each click: "[ctrl+][shift+][right ]row"; row 9 lies below the six rows.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<Ints>("selected");
    QTest::addColumn<int>("current");
    QTest::newRow("a plain click selects one row") << QStringList{"2"} << Ints{2} << 2;
    QTest::newRow("ctrl adds a row") << QStringList{"1", "ctrl+3"} << Ints{1, 3} << 3;
    QTest::newRow("ctrl again takes it away") << QStringList{"1", "ctrl+3", "ctrl+3"} << Ints{1} << 1;
    QTest::newRow("ctrl on the current row takes it away") << QStringList{"1", "ctrl+3", "ctrl+1"} << Ints{3} << 3;
    QTest::newRow("ctrl on the only row leaves none") << QStringList{"1", "ctrl+1"} << Ints{} << -1;
    QTest::newRow("shift selects from the anchor down") << QStringList{"1", "shift+4"} << Ints{1, 2, 3, 4} << 4;
    QTest::newRow("shift selects from the anchor up") << QStringList{"4", "shift+2"} << Ints{2, 3, 4} << 2;
    // The anchor stays at row 1 through both Shift clicks, so the second one gives 1 to 2 and
    // drops 3 and 4.
    QTest::newRow("a second shift replaces the range") << QStringList{"1", "shift+4", "shift+2"} << Ints{1, 2} << 2;
    // The Ctrl click moves the anchor to 2, and Shift without Ctrl replaces the selection, so row
    // 0 is lost.
    QTest::newRow("shift from a ctrl click's row") << QStringList{"0", "ctrl+2", "shift+4"} << Ints{2, 3, 4} << 4;
    // With Ctrl held as well, the range 3 to 5 joins the selection and row 0 stays.
    QTest::newRow("ctrl+shift adds a range") << QStringList{"0", "ctrl+3", "ctrl+shift+5"} << Ints{0, 3, 4, 5} << 5;
    QTest::newRow("a plain click starts again") << QStringList{"1", "ctrl+3", "2"} << Ints{2} << 2;
    QTest::newRow("ctrl below the rows changes nothing") << QStringList{"1", "ctrl+3", "ctrl+9"} << Ints{1, 3} << 3;
    QTest::newRow("a plain click below the rows clears") << QStringList{"1", "ctrl+3", "9"} << Ints{} << -1;
    // Keeps the whole selection so that a right click can act on it, but makes the clicked row
    // current.
    QTest::newRow("right on a selected row keeps them all") << QStringList{"1", "ctrl+3", "right 1"} << Ints{1, 3} << 1;
    QTest::newRow("right on another row selects it alone") << QStringList{"1", "ctrl+3", "right 2"} << Ints{2} << 2;
}

void tst_OKDataList::ctrlAndShiftClicksExtendTheSelection()
{
    QFETCH(QStringList, clicks);
    QFETCH(Ints, selected);
    QFETCH(int, current);
    OKDataList list;
    Fill(list, 20, 6, QSize(400, 300));
    Codes received;
    connect(&list, &OKDataList::dataListMessage, &list, [&](int m) { received << m; });
    // Takes a copy, since the prefixes are cut off the text until only the row number is left.
    for (QString click : clicks) {
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button = Qt::LeftButton;
        // Prefixes are tried in this order, so a table entry must write ctrl before shift and
        // either before "right ".
        for (const auto& [prefix, modifier] : {std::pair{QStringLiteral("ctrl+"), Qt::ControlModifier},
                 std::pair{QStringLiteral("shift+"), Qt::ShiftModifier}}) {
            if (click.startsWith(prefix)) {
                modifiers |= modifier;
                click.remove(0, prefix.size());
            }
        }
        if (click.startsWith(QStringLiteral("right "))) {
            button = Qt::RightButton;
            click.remove(0, 6);
        }
        QTest::mouseClick(&list, button, modifiers, QPoint(50, RowMiddle(list, click.toInt())));
    }
    // The rows come back in ascending order however they were clicked: "4" then "shift+2" gives 2,
    // 3, 4.
    const std::vector<int> rows = list.GetSelectedRows();
    QCOMPARE(Ints(rows.begin(), rows.end()), selected);
    QCOMPARE(list.GetSelectedRow(), current);
    // Every click is told, whatever it did to the selection.
    QCOMPARE(received.size(), clicks.size());
}

// Shift with a moving key keeps the anchor set by SelectRow and moves the current row, so the
// selection is what lies between the two, ends included.
void tst_OKDataList::shiftKeysExtendAndCtrlASelectsAll()
{
    OKDataList list;
    Fill(list, 20, 30, QSize(400, 300));
    list.SelectRow(2);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(list.GetSelectedRows(), (std::vector<int>{2, 3, 4}));
    QCOMPARE(list.GetSelectedRow(), 4);
    // Back past the anchor: the range turns round it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(list.GetSelectedRows(), (std::vector<int>{1, 2}));
    // From the anchor, row 2, to the last.
    QTest::keyClick(&list, Qt::Key_End, Qt::ShiftModifier);
    // Rows 2 to 29 make 28.
    QCOMPARE(list.GetSelectedRows().size(), size_t{28});
    QCOMPARE(list.GetSelectedRows().front(), 2);
    QCOMPARE(list.GetSelectedRow(), 29);
    QVERIFY(list.GetScrollY() > 0);
    // A plain key moves from the current row and selects it alone.
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.GetSelectedRows(), std::vector<int>{28});
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list.GetSelectedRows().size(), size_t{30});
    // Ctrl+A selects all rows without moving the current one, so there is no jump to either end.
    QCOMPARE(list.GetSelectedRow(), 28);
}

// Frames belong to all selected rows, not just the current one; the unselected rows between and
// below stay plain.
void tst_OKDataList::everySelectedRowCarriesTheFrame()
{
    OKDataList list;
    Fill(list, 20, 4, QSize(400, 300), kYellow);
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(200, RowMiddle(list, 0)));
    QTest::mouseClick(&list, Qt::LeftButton, Qt::ControlModifier, QPoint(200, RowMiddle(list, 2)));
    const QImage image = list.grab().toImage();
    QCOMPARE(image.pixelColor(3, RowMiddle(list, 0)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(3, RowMiddle(list, 1)), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(3, RowMiddle(list, 2)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(3, RowMiddle(list, 3)), QColor(255, 255, 0));
    // Emptied, the list has no selection left to draw but the bare index.
    list.DeleteAllRows();
    for (int k = 0; k < 4; ++k)
        list.InsertRow(k, "again", 0, kYellow);
    list.RecalcLayout();
    QCOMPARE(list.GetSelectedRows(), std::vector<int>{2});
}

void tst_OKDataList::sortingKeepsTheSelectedRows()
{
    OKDataList list;
    list.SetRowHeight(20);
    list.AddColumn("Player", 8);
    list.AddColumn("Suspicious Games", 2);
    for (const char* name : {"carol", "alice", "dave", "bob"})
        list.InsertRow(list.GetRowCount(), name, 0, kGreen);
    list.SetColumnSort(
        0, [](const OKDataListRow& a, const OKDataListRow& b) { return a.items[0]->text < b.items[0]->text; });
    list.resize(400, 300);
    list.show();
    list.RecalcLayout();
    list.SelectRow(0);  // carol
    // Adds bob to the selection and makes it the current row, as a Ctrl click would.
    list.ToggleRow(3);  // bob
    // Sorts by the first column, giving alice, bob, carol, dave. The selected pair moves from 3
    // and 0 to 1 and 2, and the current row still has to be bob.
    list.OnHeaderClick(10);
    QCOMPARE(list.GetItemText(0, 0), std::string("alice"));
    QCOMPARE(list.GetSelectedRows(), (std::vector<int>{1, 2}));  // bob, carol
    QCOMPARE(list.GetItemText(list.GetSelectedRow(), 0), std::string("bob"));
}

// Supplies main with a QApplication, which widgets need. The include after it brings in the
// generated code for the Q_OBJECT class, which is defined in this source file and not in a header.
QTEST_MAIN(tst_OKDataList)
#include "tst_OKDataList.moc"
