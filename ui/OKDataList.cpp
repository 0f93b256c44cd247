/*
 * Draws and drives a list widget with a header band, sortable columns, its own scroll bar and
 * multiple selection. The pure geometry and scrolling arithmetic sits in free functions at the
 * top; the widget's methods feed them the client size, the row height and the shared offset
 * scrollY. Filling the list only changes the data: RecalcLayout must follow, since it decides on
 * the scroll bar, sorts, sets the column widths and returns to the top. Mouse and key events
 * change the selection first and then emit dataListMessage, so a receiver reads the new state.
 * Selection is held in two places, the current row's index and a mark on each row, and painting
 * reads both through IsRowSelected.
 */
#include "OKDataList.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <qdrawutil.h>

#include "CMemDC.h"
#include "NameText.h"

namespace datalist {

// Red lies in the lowest byte and blue in the third, so 0xFF0000 gives QColor(0, 0, 255), the blue
// of the header titles.
QColor ColorFromRef(COLORREF color)
{
    return QColor(
        static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
}

// Shares innerWidth out in proportion to the weights, each share cut to whole pixels. Weights 1,
// 1, 1 over 100 pixels give 33 each, and the last column takes the missing pixel: 33, 33, 34.
std::vector<int> ColumnWidths(const std::vector<int>& weights, int innerWidth)
{
    std::vector<int> widths;
    // With no columns there is no last width for the remainder below to go to.
    if (weights.empty())
        return widths;
    float sum = 0.0f;
    for (int weight : weights)
        sum += static_cast<float>(weight);
    int used = 0;
    for (int weight : weights) {
        const float percent = static_cast<float>(weight) / sum * 100.0f;
        const float width = percent / 100.0f * static_cast<float>(innerWidth);
        widths.push_back(static_cast<int>(width));
        used += widths.back();
    }
    // Without this the cut fractions would leave a gap between the last column and the right rim.
    if (innerWidth - used > 0)
        widths.back() += innerWidth - used;
    return widths;
}

// The page is the height left between the header band and the lower rim, the range that of all
// rows together. A client lower than its header gives a negative page, which the caller has to
// bound.
ScrollBarLayout ScrollBarFor(int rowHeight, int rowCount, int clientHeight)
{
    ScrollBarLayout layout;
    layout.page = (clientHeight - kRim) - (kRim + rowHeight);
    layout.range = rowHeight * rowCount;
    layout.shown = layout.range > layout.page;
    return layout;
}

// The header band counts as one more row: 49 rows of 16 pixels in a client of 400 give 16 * 50 -
// 400 = 400, so a line step is 20 and a page step 40. When everything fits, maxOffset is zero or
// negative and StepDown refuses to move from the top.
ScrollSteps ScrollStepsFor(int rowHeight, int rowCount, int clientHeight)
{
    ScrollSteps steps;
    steps.maxOffset = rowHeight * (rowCount + 1) - clientHeight;
    steps.line = std::max(steps.maxOffset / 20, 5);
    steps.page = std::max(steps.maxOffset / 10, 5);
    return steps;
}

// Returns whether the offset changed, so that callers can skip moving the bar. The last step is
// shortened to land on 0: offset 3 with step 5 gives 0.
bool StepUp(int& scrollY, int step)
{
    if (scrollY <= 0)
        return false;
    scrollY -= std::min(step, scrollY);
    return true;
}

// Stops exactly at maxOffset: offset 133, step 6 and limit 136 give 136. An offset already past
// the limit, which the thumb can reach, stays where it is.
bool StepDown(int& scrollY, int step, int maxOffset)
{
    if (scrollY >= maxOffset)
        return false;
    scrollY += std::min(step, maxOffset - scrollY);
    return true;
}

bool InRowsArea(QPoint point, QSize client, int rowHeight)
{
    return QRect(0, rowHeight, client.width(), client.height() - rowHeight).contains(point);
}

// Outside the rows area the caller's current row comes back unchanged; below the last row the
// result is -1. With 16-pixel rows and scrollY 8, y = 30 gives (8 + 30 - 16) / 16 = row 1.
int RowAt(QPoint point, QSize client, int rowHeight, int scrollY, int rowCount, int current)
{
    if (!InRowsArea(point, client, rowHeight))
        return current;
    const int row = (scrollY + point.y() - rowHeight) / rowHeight;
    return row > rowCount - 1 ? -1 : row;
}

// A cell counts as visible when at least one of its four corners lies between the header band and
// the rims. The caller passes left and top in content coordinates, where row 0 starts at
// rowHeight, so scrollY is added to the view's edges and not taken from the cell.
bool CellVisible(int left, int top, int width, int height, QSize client, int rowHeight, int scrollY)
{
    // Content coordinates; right and bottom edges exclusive.
    const int visibleLeft = kRim;
    const int visibleTop = kRim + rowHeight + scrollY;
    const int visibleRight = client.width() - kRim;
    const int visibleBottom = client.height() - kRim + scrollY;
    const auto inside = [&](int x, int y) {
        return x >= visibleLeft && x < visibleRight && y >= visibleTop && y < visibleBottom;
    };
    const int right = left + width;
    const int bottom = top + height;
    return inside(left, top) || inside(right, top) || inside(right, bottom) || inside(left, bottom);
}

// The height SetRowHeight fits the font into: a row of 16 pixels leaves 14 for the text.
int FontCellHeight(int rowHeight)
{
    return rowHeight - 2;
}

// Widens the last column to lastNeeded and takes the difference from the first; the columns
// between keep their share. Widths 33, 33, 34 over 100 pixels with lastNeeded 50 become 17, 33,
// 50. A single column, or a last one already wide enough, is left alone.
std::vector<int> FittedColumnWidths(const std::vector<int>& weights, int innerWidth, int lastNeeded)
{
    std::vector<int> widths = ColumnWidths(weights, innerWidth);
    if (widths.size() < 2 || widths.back() >= lastNeeded)
        return widths;
    // The last column never asks for more than the whole inner width, and a negative inner width
    // counts as none.
    const int wanted = std::min(lastNeeded, std::max(innerWidth, 0));
    int others = 0;
    for (size_t column = 1; column + 1 < widths.size(); ++column)
        others += widths[column];
    widths.back() = wanted;
    widths.front() = std::max(innerWidth - others - wanted, 0);
    return widths;
}

// Moves the offset only as far as needed to bring the row into view, and not at all if it is there
// already. For row 15 of 16 pixels in a client of 200, offsets above 240 push its top under the
// header, and offsets below 272 - (200 - kRim) leave its bottom beneath the lower rim.
int ScrollToShow(int row, int rowHeight, int clientHeight, int scrollY, int maxScroll)
{
    // Row k's client top is rowHeight * (k + 1) - scrollY; the header band ends at rowHeight.
    const int highest = rowHeight * row;
    const int lowest = rowHeight * (row + 2) - (clientHeight - kRim);
    int offset = scrollY;
    if (offset > highest)
        offset = highest;
    // Tested last, so in a view too low for a whole row the bottom edge decides.
    if (offset < lowest)
        offset = lowest;
    // std::clamp needs its upper bound not below its lower one, hence the inner maximum.
    return std::clamp(offset, 0, std::max(maxScroll, 0));
}

}  // namespace datalist

namespace {

using namespace datalist;

// Names and titles arrive as bytes in whatever character set their writer used.
QString DisplayText(const std::string& bytes)
{
    return NameText(bytes);
}

}  // namespace

OKDataList::OKDataList(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole client area, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    scrollBar = new QScrollBar(Qt::Vertical, this);
    // The bar must not take the focus on a click, or the list would stop receiving its keys.
    scrollBar->setFocusPolicy(Qt::NoFocus);
    scrollBar->hide();
    // Wheel turns over the bar move the list by its own steps, as anywhere else.
    scrollBar->installEventFilter(this);
    // actionTriggered comes before the bar takes over its new value, which lets OnBarAction
    // replace the bar's step with the list's own.
    connect(scrollBar, &QScrollBar::actionTriggered, this, &OKDataList::OnBarAction);
    SetRowHeight(16);
}

OKDataList::~OKDataList() = default;

// Returns the new number of columns, not the index of the added one. The width is worked out in
// the next RecalcLayout.
int OKDataList::AddColumn(const std::string& title, int weight)
{
    auto header = std::make_unique<OKDataListHeader>();
    header->title = title;
    header->weight = weight;
    headers.push_back(std::move(header));
    // Rows that already exist get an empty cell, so that every row keeps one
    // item per column.
    for (auto& row : rows) {
        auto item = std::make_unique<OKDataListItem>();
        // The new cell takes the colours of the row's first cell, so the row keeps one look across
        // all columns.
        if (!row->items.empty()) {
            item->textColor = row->items.front()->textColor;
            item->backColor = row->items.front()->backColor;
        }
        row->items.push_back(std::move(item));
    }
    return GetColumnCount();
}

// The text goes into column 0; the other cells start empty in the same colours. Returns the index
// really used: with 3 rows, position 10 becomes 3 and -1 becomes 0. Neither layout nor repaint
// happens here, so that a long fill costs one RecalcLayout at its end.
int OKDataList::InsertRow(int position, const std::string& text, COLORREF textColor, COLORREF backColor)
{
    auto row = std::make_unique<OKDataListRow>();
    for (size_t column = 0; column < headers.size(); ++column) {
        auto item = std::make_unique<OKDataListItem>();
        if (column == 0)
            item->text = text;
        item->textColor = textColor;
        item->backColor = backColor;
        row->items.push_back(std::move(item));
    }
    position = std::clamp(position, 0, GetRowCount());
    rows.insert(rows.begin() + position, std::move(row));
    // The order of filling is the one the rows have once the filling is done.
    numbered = false;
    return position;
}

// A row or column out of range is ignored. The change is neither painted nor measured until the
// caller asks for a redraw or a new layout.
void OKDataList::SetItemText(int row, int column, const std::string& text)
{
    if (column < 0 || column >= GetColumnCount() || row < 0 || row >= GetRowCount())
        return;
    rows[static_cast<size_t>(row)]->items[static_cast<size_t>(column)]->text = text;
}

// A cell that does not exist reads as an empty string, just as an empty cell does.
std::string OKDataList::GetItemText(int row, int column) const
{
    if (column < 0 || column >= GetColumnCount() || row < 0 || row >= GetRowCount())
        return std::string();
    return rows[static_cast<size_t>(row)]->items[static_cast<size_t>(column)]->text;
}

// The key is stored in the row itself, so it moves along when sorting changes the row's index.
void OKDataList::SetRowKey(int row, int key)
{
    if (row >= 0 && row < GetRowCount())
        rows[static_cast<size_t>(row)]->key = key;
}

int OKDataList::GetRowKey(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    return rows[static_cast<size_t>(row)]->key;
}

// selectedRow keeps its number, so after a refill the row at that index is the current one again.
// Code that indexes rows with it therefore checks the range first.
void OKDataList::DeleteAllRows()
{
    rows.clear();
    anchorRow = -1;
    numbered = false;
}

// A row is selected as the current one or by its own mark; clearing the marks alone still leaves
// the current row selected.
bool OKDataList::IsRowSelected(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return false;
    return row == selectedRow || rows[static_cast<size_t>(row)]->selected;
}

// The indices come in ascending display order, which ToggleRow uses to pick the topmost remaining
// row.
std::vector<int> OKDataList::GetSelectedRows() const
{
    std::vector<int> selected;
    for (int k = 0; k < GetRowCount(); ++k) {
        if (IsRowSelected(k))
            selected.push_back(k);
    }
    return selected;
}

void OKDataList::ClearExtendedSelection()
{
    for (auto& row : rows)
        row->selected = false;
}

int OKDataList::GetColumnWidth(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return headers[static_cast<size_t>(column)]->width;
}

// Reads the flag and not the bar's visibility, because a child widget does not count as visible
// while its window is hidden, and the layout must be right before that.
QRect OKDataList::ClientRect() const
{
    const int barWidth = scrollBarShown ? scrollBar->width() : 0;
    return QRect(0, 0, std::max(width() - barWidth, 0), height());
}

void OKDataList::PlaceScrollBar()
{
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar);
    scrollBar->setGeometry(std::max(width() - barWidth, 0), 0, barWidth, height());
}

// Must follow each change to rows, columns or row height. The steps depend on their order: the bar
// comes first because it narrows the client area that the columns share.
void OKDataList::RecalcLayout()
{
    const ScrollBarLayout bar = ScrollBarFor(rowHeight, GetRowCount(), ClientRect().height());
    if (bar.shown) {
        // The bar's last position is range - page + 1, a few pixels past the
        // offset that line and page steps reach.
        scrollBar->setRange(0, bar.range - bar.page + 1);
        // In a very low client the page is negative, which is no usable step.
        scrollBar->setPageStep(std::max(bar.page, 0));
        scrollBar->setValue(0);
        scrollBar->show();
    } else {
        scrollBar->hide();
    }
    // Has to be set before the widths are worked out below, since ClientRect subtracts the bar
    // only when this flag is on.
    scrollBarShown = bar.shown;
    PlaceScrollBar();
    scrollY = 0;

    ApplySort();

    std::vector<int> weights;
    for (const auto& header : headers)
        weights.push_back(header->weight);
    // The last column holds the short texts a reader needs whole (the counts):
    // it gets room for its widest text and its title, the first column the rest.
    int lastNeeded = 0;
    // The guard keeps headers.size() - 1 from wrapping around when there are no columns.
    if (!headers.empty()) {
        const QFontMetrics metrics(font);
        const size_t last = headers.size() - 1;
        // The title is centred with room for the sort mark on either side.
        lastNeeded = metrics.horizontalAdvance(DisplayText(headers[last]->title)) + 2 * rowHeight;
        for (const auto& row : rows)
            lastNeeded = std::max(lastNeeded, metrics.horizontalAdvance(DisplayText(row->items[last]->text)) + 8);
    }
    // Both rims are taken off, as the cells start at kRim and end before the right one. With
    // 16-pixel rows, a title 40 wide asks for 72 and a cell text 70 wide for 78, so the cell text
    // would decide.
    const std::vector<int> widths = FittedColumnWidths(weights, ClientRect().width() - 2 * kRim, lastNeeded);
    for (size_t column = 0; column < widths.size(); ++column)
        headers[column]->width = widths[column];

    Redraw();
}

// Registers the order for a column, which need not exist yet. Skipped columns get an empty
// function, which marks them as not sortable. The rows move only at the next ApplySort.
void OKDataList::SetColumnSort(int column, RowLess less)
{
    if (column < 0)
        return;
    if (sorts.size() <= static_cast<size_t>(column))
        sorts.resize(static_cast<size_t>(column) + 1);
    sorts[static_cast<size_t>(column)] = std::move(less);
}

// Sorts by the chosen column, or restores the order of filling when there is none. sortState is 0
// for the order of filling, 1 for the column's order and 2 for its reverse.
void OKDataList::ApplySort()
{
    // Numbers the rows once after each fill, before the first sort moves them; numbering again
    // later would lose the order to return to.
    if (!numbered) {
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k]->sequence = static_cast<int>(k);
        numbered = true;
    }
    const auto bySequence = [](const auto& a, const auto& b) { return a->sequence < b->sequence; };
    if (sortColumn < 0 || sortState == 0 || static_cast<size_t>(sortColumn) >= sorts.size() ||
        !sorts[static_cast<size_t>(sortColumn)]) {
        std::stable_sort(rows.begin(), rows.end(), bySequence);
        return;
    }
    const RowLess& less = sorts[static_cast<size_t>(sortColumn)];
    // Equal rows keep the order of filling in both directions.
    std::stable_sort(rows.begin(), rows.end(), bySequence);
    // The reverse order swaps the arguments instead of reversing the result. Rows filled as 2a, 1,
    // 2b become 1, 2a, 2b in state 1 and 2a, 2b, 1 in state 2.
    if (sortState == 1)
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return less(*b, *a); });
}

// Walks the widths from the left rim; each column owns its left edge but not its right. Returns -1
// on the rims and past the last column.
int OKDataList::ColumnAt(int x) const
{
    int left = kRim;
    for (size_t column = 0; column < headers.size(); ++column) {
        if (x >= left && x < left + headers[column]->width)
            return static_cast<int>(column);
        left += headers[column]->width;
    }
    return -1;
}

// Sorts by the column under x, given in client coordinates. A column without a registered order
// ignores the click.
void OKDataList::OnHeaderClick(int x)
{
    const int column = ColumnAt(x);
    if (column < 0 || static_cast<size_t>(column) >= sorts.size() || !sorts[static_cast<size_t>(column)])
        return;
    if (column != sortColumn) {
        sortColumn = column;
        sortState = 1;
    } else {
        // Repeated clicks on one column go through 1, 2, 0 and back to 1, so the third click
        // restores the order of filling.
        sortState = (sortState + 1) % 3;
    }
    // The selected rows stay selected wherever they move; the others carry
    // their mark with them.
    const auto rowAt = [this](int k) {
        // Sorting moves the unique_ptrs but not the rows they own, so these raw pointers still
        // name the same rows afterwards.
        return k >= 0 && k < GetRowCount() ? rows[static_cast<size_t>(k)].get() : nullptr;
    };
    const OKDataListRow* selected = rowAt(selectedRow);
    const OKDataListRow* anchor = rowAt(anchorRow);
    ApplySort();
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].get() == selected)
            selectedRow = static_cast<int>(k);
        if (rows[k].get() == anchor)
            anchorRow = static_cast<int>(k);
    }
    // ShowRow repaints by itself, so the plain Redraw is needed only when there is no current row.
    if (selected != nullptr) {
        ShowRow(selectedRow);
        return;
    }
    Redraw();
}

// Measures with the list's own font, the one paintEvent sets, so the cut falls where it will on
// screen.
QString OKDataList::ShownText(const std::string& text, int width) const
{
    return QFontMetrics(font).elidedText(DisplayText(text), Qt::ElideRight, std::max(width, 0));
}

// Gives the full text only for a cell whose text is cut off; an empty result means no tip.
QString OKDataList::ToolTipAt(QPoint point) const
{
    const QSize client = ClientRect().size();
    if (!InRowsArea(point, client, rowHeight))
        return {};
    const int row = (scrollY + point.y() - rowHeight) / rowHeight;
    const int column = ColumnAt(point.x());
    if (row < 0 || row >= GetRowCount() || column < 0)
        return {};
    const std::string& text = rows[static_cast<size_t>(row)]->items[static_cast<size_t>(column)]->text;
    const QString full = DisplayText(text);
    // The text rectangle starts 2 pixels into the cell.
    const int room = headers[static_cast<size_t>(column)]->width - 2;
    // DrawRows cuts the text to this same width, so a difference here means the reader sees a
    // shortened text.
    return ShownText(text, room) == full ? QString() : full;
}

// Counts whole rows only, and at least one, so that the page keys still move in a very low client.
int OKDataList::RowsPerPage() const
{
    const int room = (ClientRect().height() - kRim) - (kRim + rowHeight);
    return std::max(room / std::max(rowHeight, 1), 1);
}

// Makes one row the whole selection and the new anchor. The index is clamped, so key handling can
// pass current + 1 or current - 1 unchecked: in a list of 10, row 10 becomes 9.
void OKDataList::SelectRow(int row)
{
    if (rows.empty())
        return;
    ClearExtendedSelection();
    selectedRow = std::clamp(row, 0, GetRowCount() - 1);
    anchorRow = selectedRow;
    ShowRow(selectedRow);
}

// Adds or removes one row and leaves the others as they are. The row becomes the anchor either
// way, so a following Shift click extends from it.
void OKDataList::ToggleRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    OKDataListRow& toggled = *rows[static_cast<size_t>(row)];
    anchorRow = row;
    if (IsRowSelected(row)) {
        toggled.selected = false;
        if (row == selectedRow) {
            // The current row moves to another selected one, if any is left.
            selectedRow = -1;
            // selectedRow is already -1 here; otherwise the row just taken away would still count
            // as selected and be found again.
            const std::vector<int> left = GetSelectedRows();
            selectedRow = left.empty() ? -1 : left.front();
        }
        Redraw();
        return;
    }
    // The old current row may be selected only through selectedRow, so it gets a mark before that
    // index moves on.
    if (selectedRow >= 0 && selectedRow < GetRowCount())
        rows[static_cast<size_t>(selectedRow)]->selected = true;
    toggled.selected = true;
    selectedRow = row;
    ShowRow(row);
}

// Selects everything from the anchor to row, both included, and leaves the anchor in place. With
// anchor 2, extending to 5 selects 2 to 5, and then to 3 shrinks it to 2 and 3. With keep the
// range is added to what was selected before.
void OKDataList::ExtendSelection(int row, bool keep)
{
    if (rows.empty())
        return;
    row = std::clamp(row, 0, GetRowCount() - 1);
    // Without a usable anchor the range starts at the current row, or at the target itself if
    // there is none.
    if (anchorRow < 0 || anchorRow >= GetRowCount())
        anchorRow = selectedRow >= 0 && selectedRow < GetRowCount() ? selectedRow : row;
    if (!keep)
        ClearExtendedSelection();
    else if (selectedRow >= 0 && selectedRow < GetRowCount())
        rows[static_cast<size_t>(selectedRow)]->selected = true;
    for (int k = std::min(anchorRow, row); k <= std::max(anchorRow, row); ++k)
        rows[static_cast<size_t>(k)]->selected = true;
    selectedRow = row;
    ShowRow(row);
}

// The current row and the scroll offset stay; the first row becomes current only if there was
// none.
void OKDataList::SelectAllRows()
{
    if (rows.empty())
        return;
    for (auto& row : rows)
        row->selected = true;
    if (selectedRow < 0 || selectedRow >= GetRowCount())
        selectedRow = 0;
    Redraw();
}

// Repaints even when the offset stays, because callers have just changed the selection. Without a
// bar the limit is 0 and the list stays at its top.
void OKDataList::ShowRow(int row)
{
    const int maxScroll = scrollBarShown ? scrollBar->maximum() : 0;
    const int offset = ScrollToShow(row, rowHeight, ClientRect().height(), scrollY, maxScroll);
    if (offset != scrollY) {
        scrollY = offset;
        scrollBar->setValue(scrollY);
    }
    Redraw();
}

// Shrinks the font from the cell height down until its line height fits: for a row of 16 it starts
// at 14 pixels. The layout is not redone here, though column widths and scroll range depend on
// both values.
void OKDataList::SetRowHeight(int height)
{
    rowHeight = height;
    // The height is that of the character cell, so the face is sized until its
    // line height fits rather than by its em size.
    const int cell = std::max(FontCellHeight(height), 1);
    font = QApplication::font();
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    int pixels = cell;
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > cell)
        font.setPixelSize(--pixels);
}

// Only schedules a paint, so several calls within one event are merged.
void OKDataList::Redraw()
{
    update();
}

void OKDataList::OnVScroll(ScrollCode code, int thumbPosition)
{
    const ScrollSteps steps = ScrollStepsFor(rowHeight, GetRowCount(), ClientRect().height());
    bool moved = false;
    switch (code) {
    case ScrollCode::LineUp:
        moved = StepUp(scrollY, steps.line);
        break;
    case ScrollCode::LineDown:
        moved = StepDown(scrollY, steps.line, steps.maxOffset);
        break;
    case ScrollCode::PageUp:
        moved = StepUp(scrollY, steps.page);
        break;
    case ScrollCode::PageDown:
        moved = StepDown(scrollY, steps.page, steps.maxOffset);
        break;
    // The thumb's position is already an offset within the bar's range and is taken as it is,
    // without the limit that line and page steps keep.
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        scrollY = thumbPosition;
        moved = true;
        break;
    // These codes leave the offset alone.
    case ScrollCode::Top:
    case ScrollCode::Bottom:
    case ScrollCode::EndScroll:
        break;
    }
    if (!moved)
        return;
    // setValue does not raise actionTriggered, so this does not come back through OnBarAction.
    scrollBar->setValue(scrollY);
    Redraw();
}

// Only the sign of delta counts: -120 and -240 both move down by one line step.
void OKDataList::OnMouseWheel(int delta)
{
    const ScrollSteps steps = ScrollStepsFor(rowHeight, GetRowCount(), ClientRect().height());
    const bool moved = delta < 0 ? StepDown(scrollY, steps.line, steps.maxOffset) : StepUp(scrollY, steps.line);
    if (moved)
        scrollBar->setValue(scrollY);
    Redraw();
}

// Translates the bar's actions into the list's scroll codes. Only a moved slider passes a
// position; the other actions need none.
void OKDataList::OnBarAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        OnVScroll(ScrollCode::LineUp, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnVScroll(ScrollCode::LineDown, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnVScroll(ScrollCode::PageUp, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnVScroll(ScrollCode::PageDown, 0);
        break;
    case QAbstractSlider::SliderMove:
        OnVScroll(ScrollCode::ThumbTrack, scrollBar->sliderPosition());
        break;
    case QAbstractSlider::SliderToMinimum:
        OnVScroll(ScrollCode::Top, 0);
        break;
    case QAbstractSlider::SliderToMaximum:
        OnVScroll(ScrollCode::Bottom, 0);
        break;
    default:
        break;
    }
    // The bar has already moved itself by its own step; it shows the list's offset instead.
    scrollBar->setSliderPosition(scrollY);
}

int OKDataList::SelectRowAt(QPoint point)
{
    const QSize client = ClientRect().size();
    // A click in the header band keeps the selection and repaints nothing.
    if (!InRowsArea(point, client, rowHeight))
        return selectedRow;
    // A click below the last row gives -1 and so clears the selection.
    selectedRow = RowAt(point, client, rowHeight, scrollY, GetRowCount(), selectedRow);
    ClearExtendedSelection();
    anchorRow = selectedRow;
    Redraw();
    return selectedRow;
}

// Shift selects a range from the anchor, Ctrl toggles one row, and both together add the range to
// the selection.
void OKDataList::ModifiedClickAt(QPoint point, Qt::KeyboardModifiers modifiers)
{
    const QSize client = ClientRect().size();
    if (!InRowsArea(point, client, rowHeight))
        return;
    const int row = RowAt(point, client, rowHeight, scrollY, GetRowCount(), selectedRow);
    // Empty space below the rows is no row to add or take away.
    if (row < 0)
        return;
    if (modifiers & Qt::ShiftModifier)
        ExtendSelection(row, (modifiers & Qt::ControlModifier) != 0);
    else
        ToggleRow(row);
}

bool OKDataList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Reported as handled even without a text, so the base class shows no tip of its own.
        return true;
    }
    return QWidget::event(event);
}

// Returning true keeps the bar from also scrolling by its own step.
bool OKDataList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollBar && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Each change of size scrolls the list back to the top, since RecalcLayout resets the offset.
void OKDataList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceScrollBar();
    RecalcLayout();
}

void OKDataList::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0 && delta.x() != 0) {
        // A sideways turn: the list does not scroll horizontally.
        event->ignore();
        return;
    }
    event->accept();
    // Touchpads bracket a gesture with empty events that are no wheel turn.
    if (delta.isNull() && event->phase() != Qt::NoScrollPhase)
        return;
    OnMouseWheel(delta.y());
}

void OKDataList::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const Qt::KeyboardModifiers extending = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        if (extending)
            ModifiedClickAt(point, extending);
        else
            SelectRowAt(point);
        // Sent for clicks in the header band too, before the sort below moves any row.
        Q_EMIT dataListMessage(WM_DATALIST_CLICK);
        if (point.y() >= 0 && point.y() < rowHeight)
            OnHeaderClick(point.x());
    } else if (event->button() == Qt::RightButton) {
        // A right click on a selected row acts on the whole selection.
        const QSize client = ClientRect().size();
        const int row = InRowsArea(point, client, rowHeight)
            ? RowAt(point, client, rowHeight, scrollY, GetRowCount(), selectedRow)
            : -1;
        // With a single selected row the plain path gives the same selection, so only a larger one
        // needs protecting.
        if (row >= 0 && IsRowSelected(row) && GetSelectedRows().size() > 1) {
            // Only the current row moves; the marks of the other rows stay, so the selection
            // remains whole.
            selectedRow = row;
            Redraw();
        } else {
            SelectRowAt(point);
        }
        Q_EMIT dataListMessage(WM_DATALIST_RCLICK);
    }
    event->accept();
}

void OKDataList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button double-clicks; a right double click is not a second
    // right click.
    if (event->button() == Qt::LeftButton) {
        // With Ctrl or Shift the second click is one more click of a selection.
        const Qt::KeyboardModifiers extending = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        // Qt delivers the second press of a quick pair as a double click and not as a press, so
        // without this branch a fast second Ctrl click would be lost.
        if (extending) {
            ModifiedClickAt(event->position().toPoint(), extending);
            Q_EMIT dataListMessage(WM_DATALIST_CLICK);
            event->accept();
            return;
        }
        SelectRowAt(event->position().toPoint());
        Q_EMIT dataListMessage(WM_DATALIST_DBLCLK);
    }
    event->accept();
}

void OKDataList::keyPressEvent(QKeyEvent* event)
{
    // An index left over from an earlier fill counts as no current row.
    const int current = selectedRow >= 0 && selectedRow < GetRowCount() ? selectedRow : -1;
    // The keypad flag is dropped so that arrows and Enter on the keypad work like the others.
    const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
    if (plain == Qt::NoModifier && !rows.empty()) {
        switch (event->key()) {
        case Qt::Key_Up:
            SelectRow(current < 0 ? 0 : current - 1);
            return;
        case Qt::Key_Down:
            // Without a current row this is -1 + 1 = 0, the first row.
            SelectRow(current + 1);
            return;
        case Qt::Key_PageUp:
            SelectRow(current < 0 ? 0 : current - RowsPerPage());
            return;
        case Qt::Key_PageDown:
            SelectRow(current + RowsPerPage());
            return;
        case Qt::Key_Home:
            SelectRow(0);
            return;
        case Qt::Key_End:
            SelectRow(GetRowCount() - 1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // As a double click on the selected row.
            Q_EMIT dataListMessage(WM_DATALIST_DBLCLK);
            return;
        default:
            break;
        }
    }
    if (plain == Qt::ShiftModifier && !rows.empty()) {
        // Shift with a moving key selects from the anchor to where it lands.
        const int from = current < 0 ? 0 : current;
        bool moving = true;
        int target = from;
        switch (event->key()) {
        case Qt::Key_Up:
            target = from - 1;
            break;
        case Qt::Key_Down:
            // Uses current and not from: with no current row the target is row 0 and not row 1.
            target = current + 1;
            break;
        case Qt::Key_PageUp:
            target = from - RowsPerPage();
            break;
        case Qt::Key_PageDown:
            target = current + RowsPerPage();
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = GetRowCount() - 1;
            break;
        default:
            // Other keys fall through to the checks below, so Shift does not swallow them.
            moving = false;
            break;
        }
        if (moving) {
            ExtendSelection(target);
            return;
        }
    }
    if (plain == Qt::ControlModifier && event->key() == Qt::Key_A) {
        SelectAllRows();
        return;
    }
    // Remembered because a later press of Ctrl does not tell whether Delete is still down.
    if (event->key() == Qt::Key_Delete)
        deleteHeld = true;
    // The press of Ctrl itself may not carry its own modifier yet, so the key is checked as well.
    const bool ctrlHeld = (event->modifiers() & Qt::ControlModifier) || event->key() == Qt::Key_Control;
    // Any key press counts while both keys are down, whichever went down first.
    if (deleteHeld && ctrlHeld)
        Q_EMIT dataListMessage(WM_DATALIST_DELETE);
    QWidget::keyPressEvent(event);
}

// A held key produces releases marked as repeats; only the real one ends the hold.
void OKDataList::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        deleteHeld = false;
    QWidget::keyReleaseEvent(event);
}

void OKDataList::focusOutEvent(QFocusEvent* event)
{
    // Once the focus is gone the release of Delete goes elsewhere, and the flag would stay set.
    deleteHeld = false;
    QWidget::focusOutEvent(event);
}

// The order matters: background, rows, headers, and the sunken panel edge last, over whatever
// reached into the rim.
void OKDataList::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    const QRect client = ClientRect();
    CMemDC dc(target, client);
    QPainter& painter = dc.Painter();
    painter.fillRect(client, palette().color(QPalette::Button));
    painter.setFont(font);
    DrawRows(painter, client.size());
    // Headers after rows: a row scrolled partly under the band is covered by it.
    DrawHeaders(painter);
    qDrawWinPanel(&painter, client, palette(), true);
}

void OKDataList::DrawRows(QPainter& painter, QSize client) const
{
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    for (size_t k = 0; k < rows.size(); ++k) {
        // Position in content coordinates, with the header as row zero. Row 2 of 16 pixels lies at
        // y = 48, and with scrollY 8 it is drawn at top = 40.
        const int y = rowHeight * (static_cast<int>(k) + 1);
        const int top = y - scrollY;
        int x = kRim;
        for (size_t column = 0; column < headers.size(); ++column) {
            const int width = headers[column]->width;
            if (CellVisible(x, y, width, rowHeight, client, rowHeight, scrollY)) {
                const OKDataListItem& item = *rows[k]->items[column];
                const int left = x;
                const int right = x + width;
                const int bottom = top + rowHeight;
                // The outline starts one pixel up and left, so neighbouring cells
                // share one grid line.
                painter.fillRect(QRect(left - 1, top - 1, right - left + 1, bottom - top + 1), Qt::black);
                // One pixel short on the right and at the bottom, which leaves the black line
                // showing. A cell at 10 with width 50 fills 10 to 58 over black from 9 to 59, and
                // the next cell's black starts at 59 again.
                painter.fillRect(QRect(left, top, right - left - 1, bottom - top - 1), ColorFromRef(item.backColor));
                painter.setPen(ColorFromRef(item.textColor));
                painter.drawText(QRect(left + 2, top - 1, right - left - 2, bottom - top + 1), flags,
                    ShownText(item.text, right - left - 2));
            }
            x += width;
        }
        // Drawn after the row's cells, which would otherwise paint over the frame.
        if (IsRowSelected(static_cast<int>(k))) {
            QPen frame(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
            painter.setPen(frame);
            painter.setBrush(Qt::NoBrush);
            // drawRect's right and bottom edges lie at x + width and y + height.
            painter.drawRect(QRect(kRim, top, client.width() - 2 * kRim - 1, rowHeight - 2));
        }
    }
}

void OKDataList::DrawHeaders(QPainter& painter) const
{
    int x = kRim;
    for (const auto& header : headers) {
        const QRect button(x, kRim, header->width, rowHeight - kRim);
        const QBrush face = palette().button();
        qDrawWinButton(&painter, button, palette(), false, &face);
        painter.setPen(ColorFromRef(0xFF0000));
        painter.drawText(button, Qt::AlignCenter | Qt::TextSingleLine, DisplayText(header->title));
        // The headers lie side by side in a vector, so the distance from the first element is the
        // column index.
        const int column = static_cast<int>(&header - &headers.front());
        if (column == sortColumn && sortState != 0) {
            // A small triangle at the right end: up for the first order, down for its reverse.
            const int size = std::max((rowHeight - 2 * kRim) / 3, 3);
            // Places the triangle's right corner 3 pixels inside the button's right edge.
            const int cx = button.right() - size - 3;
            const int cy = button.center().y();
            const QPolygon mark = sortState == 1
                ? QPolygon(
                      {QPoint(cx - size, cy + size / 2), QPoint(cx + size, cy + size / 2), QPoint(cx, cy - size / 2)})
                : QPolygon(
                      {QPoint(cx - size, cy - size / 2), QPoint(cx + size, cy - size / 2), QPoint(cx, cy + size / 2)});
            painter.setPen(Qt::NoPen);
            painter.setBrush(ColorFromRef(0xFF0000));
            painter.drawPolygon(mark);
            // The brush is cleared so that it does not carry over into later drawing; the pen is
            // set anew for each title.
            painter.setBrush(Qt::NoBrush);
        }
        x += header->width;
    }
}
