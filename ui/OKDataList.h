// The result list: rows of text cells under a band of header buttons, every cell
// with its own text and background colour, the selected rows marked by a thick
// black frame, vertical scrolling by bar and wheel. The widget paints everything
// itself, composed off screen and copied in one block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QScrollBar;

// 0x00BBGGRR: 0x0000FF is red, 0xFF0000 is blue.
using COLORREF = std::uint32_t;

// What the list reports to its owner through OKDataList::dataListMessage, in the
// order the events happen.
constexpr int WM_DATALIST_CLICK = 0x0401;
constexpr int WM_DATALIST_DBLCLK = 0x0402;
constexpr int WM_DATALIST_RCLICK = 0x0403;
constexpr int WM_DATALIST_DELETE = 0x0404;

struct OKDataListHeader {
    std::string title;
    int weight = 1;
    int width = 0;  // pixels; 0 until the first layout pass
};

struct OKDataListItem {
    std::string text;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
};

struct OKDataListRow {
    std::vector<std::unique_ptr<OKDataListItem>> items;  // one per column
    int sequence = 0;  // place in the order the rows were filled in
    int key = -1;  // what the owner knows the row by
    bool selected = false;  // part of a selection of more than the current row
};

// The list's geometry and scrolling rules, kept apart from the widget so that
// they can be checked with plain numbers.
namespace datalist {

// Width of the sunken rim around the client area.
constexpr int kRim = 2;

QColor ColorFromRef(COLORREF color);

// Shares innerWidth by the weights. Single precision on purpose: its rounding
// decides where truncation lands, and so every column's pixel width. The last
// column takes what truncation leaves over.
std::vector<int> ColumnWidths(const std::vector<int>& weights, int innerWidth);

// The bar is shown when the rows are taller than the room below the header band;
// its range is the rows' height and its page that room.
struct ScrollBarLayout {
    bool shown = false;
    int range = 0;
    int page = 0;
};
ScrollBarLayout ScrollBarFor(int rowHeight, int rowCount, int clientHeight);

// Line and page steps follow the scrollable range, not the row height.
struct ScrollSteps {
    int maxOffset = 0;  // the largest offset a line or page step reaches
    int line = 5;
    int page = 5;
};
ScrollSteps ScrollStepsFor(int rowHeight, int rowCount, int clientHeight);

// One step up or down; false (scrollY unchanged) when the move is ignored.
bool StepUp(int& scrollY, int step);
bool StepDown(int& scrollY, int step, int maxOffset);

// The client area below the header band, where clicks select rows.
bool InRowsArea(QPoint point, QSize client, int rowHeight);

// The row under a click: current when the point is in the header band or outside
// the client area, -1 below the last row.
int RowAt(QPoint point, QSize client, int rowHeight, int scrollY, int rowCount, int current);

// A cell at (left, top) in content coordinates is drawn when one of its corners
// lies in the visible part of the rows area.
bool CellVisible(int left, int top, int width, int height, QSize client, int rowHeight, int scrollY);

// The pixel height of the list font's character cell for a row height.
int FontCellHeight(int rowHeight);

// The widths by weight, but the last column at least lastNeeded pixels wide
// (never more than innerWidth); the first column gives up what it takes.
std::vector<int> FittedColumnWidths(const std::vector<int>& weights, int innerWidth, int lastNeeded);

// The offset that shows row whole below the header band, moving as little as
// possible from scrollY; never below 0 or above maxScroll.
int ScrollToShow(int row, int rowHeight, int clientHeight, int scrollY, int maxScroll);

}  // namespace datalist

class OKDataList : public QWidget {
    Q_OBJECT

public:
    enum class ScrollCode {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbPosition,
        ThumbTrack,
        Top,
        Bottom,
        EndScroll
    };

    // How a column orders its rows on the first click on its header; the
    // second click reverses it, the third returns to the order of filling.
    using RowLess = std::function<bool(const OKDataListRow& a, const OKDataListRow& b)>;

    explicit OKDataList(QWidget* parent = nullptr);
    ~OKDataList() override;

    int AddColumn(const std::string& title, int weight);
    int InsertRow(int position, const std::string& text, COLORREF textColor, COLORREF backColor);
    void SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    // The owner's key of the row; -1 when none was set or past the rows.
    void SetRowKey(int row, int key);
    int GetRowKey(int row) const;
    void DeleteAllRows();
    void RecalcLayout();
    void SetRowHeight(int height);
    // The current row: the one last clicked or moved to, -1 for none.
    int GetSelectedRow() const { return selectedRow; }
    // Every selected row in display order: the current row and those added to
    // it with Ctrl or Shift.
    std::vector<int> GetSelectedRows() const;
    bool IsRowSelected(int row) const;
    void Redraw();

    // The scroll bar's requests and the mouse wheel; public so that the exact
    // steps can be driven without synthesising bar clicks.
    void OnVScroll(ScrollCode code, int thumbPosition);
    void OnMouseWheel(int delta);

    int GetRowHeight() const { return rowHeight; }
    int GetScrollY() const { return scrollY; }
    int GetRowCount() const { return static_cast<int>(rows.size()); }
    int GetColumnCount() const { return static_cast<int>(headers.size()); }
    int GetColumnWidth(int column) const;
    const QFont& GetFont() const { return font; }
    QScrollBar* GetScrollBar() const { return scrollBar; }

    // Makes a click on the column's header sort the rows by less.
    void SetColumnSort(int column, RowLess less);
    // The sorted column and its state: 0 the order of filling, 1 sorted, 2 reversed.
    int GetSortColumn() const { return sortColumn; }
    int GetSortState() const { return sortState; }
    // What a header click at x does; also the mouse's way in.
    void OnHeaderClick(int x);
    // The full text of the cell under point when the cell shows it cut short; empty otherwise.
    QString ToolTipAt(QPoint point) const;
    // Selects row alone (clamped to the rows), scrolls it into view and redraws.
    void SelectRow(int row);
    // Ctrl+click: row joins the selection, or leaves it when it was in it.
    void ToggleRow(int row);
    // Shift+click: the rows from the anchor (the row last clicked without
    // Shift) to row, added to the selection with keep, else instead of it.
    void ExtendSelection(int row, bool keep = false);
    void SelectAllRows();
    // The area the list draws in: the widget less the bar when it is shown.
    QRect ClientRect() const;

Q_SIGNALS:
    // WM_DATALIST_CLICK, _DBLCLK, _RCLICK or _DELETE, sent after the selection has
    // been updated; a receiver reads the outcome with GetSelectedRow.
    void dataListMessage(int message);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int SelectRowAt(QPoint point);
    // A click with Ctrl or Shift held; below the last row it changes nothing.
    void ModifiedClickAt(QPoint point, Qt::KeyboardModifiers modifiers);
    // Scrolls row into view and redraws, the selection as it is.
    void ShowRow(int row);
    void ClearExtendedSelection();
    void OnBarAction(int action);
    void PlaceScrollBar();
    void DrawRows(QPainter& painter, QSize client) const;
    void DrawHeaders(QPainter& painter) const;
    int ColumnAt(int x) const;
    // The text a cell shows in its width: cut with "…" when it does not fit.
    QString ShownText(const std::string& text, int width) const;
    void ApplySort();
    int RowsPerPage() const;

    std::vector<std::unique_ptr<OKDataListRow>> rows;
    std::vector<std::unique_ptr<OKDataListHeader>> headers;
    QFont font;
    int rowHeight = 16;
    int selectedRow = -1;
    int anchorRow = -1;  // where a Shift selection starts
    int scrollY = 0;
    QScrollBar* scrollBar = nullptr;
    bool scrollBarShown = false;
    bool deleteHeld = false;
    std::vector<RowLess> sorts;  // per column; empty where a column does not sort
    int sortColumn = -1;
    int sortState = 0;
    bool numbered = false;  // rows carry their sequence; false after a refill began
};
