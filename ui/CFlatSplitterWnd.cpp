/*
 * Shows two child widgets side by side with a draggable bar between them. One pure function turns
 * the client size and the left pane's wanted width into rectangles, and placing, painting and hit
 * testing all ask it afresh, so they cannot disagree. A drag changes only the wanted width and
 * then lays out again. That width outlasts a narrow window, so the right pane returns once there
 * is room.
 */
#include "CFlatSplitterWnd.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SplitterLayout ComputeSplitterLayout(int width, int height, int leftIdealWidth)
{
    constexpr int border = CFlatSplitterWnd::kBorder;
    constexpr int bar = CFlatSplitterWnd::kBarWidth;
    const int inside = std::max(0, width - 2 * border);
    const int insideHeight = std::max(0, height - 2 * border);
    const int ideal = std::max(0, leftIdealWidth);

    SplitterLayout layout;
    // At width 100 and ideal 40 the inside is 98: the left pane starts at 1, the bar at 41, and
    // the right pane at 46 with 98 - 40 - 5 = 53 pixels. At width 47 the inside is 45, one short
    // of the 46 needed.
    if (inside >= ideal + bar + 1) {
        layout.left = QRect(border, border, ideal, insideHeight);
        layout.bar = QRect(border + ideal, border, bar, insideHeight);
        layout.right = QRect(border + ideal + bar, border, inside - ideal - bar, insideHeight);
        layout.rightVisible = true;
    } else {
        // An inside of 3 or less is used whole, as taking 3 off would leave nothing: 4 gives 1,
        // but 3 gives 3.
        layout.left = QRect(border, border, inside > 3 ? inside - 3 : inside, insideHeight);
    }
    return layout;
}

CFlatSplitterWnd::CFlatSplitterWnd(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over the bar.
    setMouseTracking(true);
}

void CFlatSplitterWnd::SetPane(int column, QWidget* widget)
{
    if (column < 0 || column > 1)
        return;
    panes[column] = widget;
    if (widget != nullptr) {
        widget->setParent(this);
        // setParent hides a widget, so it must be shown again; the layout below may still hide the
        // right pane.
        widget->show();
    }
    RecalcLayout();
}

QWidget* CFlatSplitterWnd::GetPane(int row, int column) const
{
    if (row != 0 || column < 0 || column > 1)
        return nullptr;
    return panes[column];
}

void CFlatSplitterWnd::SetColumnInfo(int column, int idealWidth, int minWidth)
{
    if (column != 0)
        return;
    leftIdeal = std::max(0, idealWidth);
    leftMin = std::max(0, minWidth);
    RecalcLayout();
}

SplitterLayout CFlatSplitterWnd::CurrentLayout() const
{
    return ComputeSplitterLayout(width(), height(), leftIdeal);
}

void CFlatSplitterWnd::RecalcLayout()
{
    const SplitterLayout layout = CurrentLayout();
    if (panes[0] != nullptr)
        panes[0]->setGeometry(layout.left);
    if (panes[1] != nullptr) {
        panes[1]->setVisible(layout.rightVisible);
        if (layout.rightVisible)
            panes[1]->setGeometry(layout.right);
    }
    // The frames are painted here, not by the panes, so they must be redrawn when the panes move.
    update();
}

void CFlatSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CFlatSplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Button));

    // A thin sunken edge in the border round each pane.
    const SplitterLayout layout = CurrentLayout();
    auto frame = [&](const QRect& pane) {
        const QRect edge = pane.adjusted(-kBorder, -kBorder, kBorder, kBorder);
        if (edge.width() < 2 || edge.height() < 2)
            return;
        const QColor shadow = colors.color(QPalette::Dark);
        const QColor light = colors.color(QPalette::Light);
        // The dark lines stop one pixel short, leaving the top right and bottom left corners to
        // the light ones.
        painter.fillRect(edge.left(), edge.top(), edge.width() - 1, 1, shadow);
        painter.fillRect(edge.left(), edge.top(), 1, edge.height() - 1, shadow);
        painter.fillRect(edge.right(), edge.top(), 1, edge.height(), light);
        painter.fillRect(edge.left(), edge.bottom(), edge.width(), 1, light);
    };
    frame(layout.left);
    if (layout.rightVisible)
        frame(layout.right);
}

void CFlatSplitterWnd::mousePressEvent(QMouseEvent* event)
{
    const SplitterLayout layout = CurrentLayout();
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && layout.rightVisible && layout.bar.contains(pos)) {
        // From 0 to 4, and not negative, which is what marks a drag. Pressing at 43 on a bar at 41
        // gives 2; moving to 60 then wants 60 - 2 - 1 = 57, which puts the bar at 58, still 2 left
        // of the pointer.
        dragOffset = pos.x() - layout.bar.left();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CFlatSplitterWnd::mouseMoveEvent(QMouseEvent* event)
{
    const SplitterLayout layout = CurrentLayout();
    const QPoint pos = event->position().toPoint();
    if (dragOffset < 0) {
        setCursor(layout.rightVisible && layout.bar.contains(pos) ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    // The user's drag keeps at least one pixel of the right pane; only narrowing the window hides it.
    const int inside = width() - 2 * kBorder;
    // std::clamp needs an upper bound no lower than the lower one, so the minimum wins in a narrow
    // window.
    const int widest = std::max(leftMin, inside - kBarWidth - 1);
    const int wanted = pos.x() - dragOffset - kBorder;
    const int ideal = std::clamp(wanted, leftMin, widest);
    if (ideal != leftIdeal) {
        leftIdeal = ideal;
        RecalcLayout();
    }
}

void CFlatSplitterWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragOffset >= 0) {
        dragOffset = -1;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
