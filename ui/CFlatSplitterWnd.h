#pragma once

#include <QRect>
#include <QWidget>

// Where the splitter puts its two panes and its bar in a client area of the given size.
struct SplitterLayout {
    QRect left;
    QRect bar;  // empty when the right pane is hidden
    QRect right;  // empty when hidden
    bool rightVisible = false;
};

// The layout rule: a 1-pixel border all round, the left pane at its ideal width, a 5-pixel bar,
// the right pane in what remains; when less than 6 pixels would remain beside the left pane,
// the right pane is hidden and the left one takes the inside width less 3.
SplitterLayout ComputeSplitterLayout(int width, int height, int leftIdealWidth);

// One row of two panes side by side, with a thin sunken frame round each and a bar between
// them that the user drags.
class CFlatSplitterWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 1;
    static constexpr int kBarWidth = 5;

    explicit CFlatSplitterWnd(QWidget* parent = nullptr);

    // Puts widget into column 0 or 1 (row 0); the splitter takes it as a child.
    void SetPane(int column, QWidget* widget);
    QWidget* GetPane(int row, int column) const;
    // Only column 0 has a width of its own; the right pane takes the rest.
    void SetColumnInfo(int column, int idealWidth, int minWidth);
    int LeftIdealWidth() const { return leftIdeal; }

    void RecalcLayout();
    SplitterLayout CurrentLayout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* panes[2] = {nullptr, nullptr};
    int leftIdeal = 0;
    int leftMin = 0;
    int dragOffset = -1;  // pointer's distance from the bar's left edge while dragging
};
