/*
 * Lays out and paints a pane holding a folder tree and a search button, and turns the ticked
 * folders into a search request. The children get their places in resizeEvent through TreeRect and
 * ButtonRect, while paintEvent draws the caption band and the framed body behind them. A click on
 * the button runs OnStartSearch, which walks the list CFolderList collects from the tree, copies
 * each path into folders and emits startSearch with it.
 */
#include "ViewFileTree.h"

#include "CFolderList.h"
#include "CFolderTreeCtrl.h"

#include <QPainter>
#include <QPushButton>

namespace {

// A one-pixel frame, light on top and left, dark on bottom and right.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.isEmpty())
        return;
    // The light strips stop one pixel short, so the top right and bottom left corners take the
    // dark colour.
    painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
}

}  // namespace

const char* const ViewFileTree::kCaption = "   Select directory for replay search";

ViewFileTree::ViewFileTree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewFileTree"));
    tree = new CFolderTreeCtrl(this);
    tree->setGeometry(10, 10, 290, 90);
    tree->SetupImages();
    tree->AddDrives();

    startButton = new QPushButton(QStringLiteral("Start search"), this);
    startButton->setObjectName(QString::number(kStartSearchId));
    startButton->setGeometry(QRect());
    connect(startButton, &QPushButton::clicked, this, &ViewFileTree::OnStartSearch);
}

ViewFileTree::~ViewFileTree() = default;

QRect ViewFileTree::TreeRect(int cx, int cy)
{
    // With cx 300 and cy 400 the tree covers y 23 to 374 and the button y 376 to 399, which leaves
    // one free pixel between them. The 48 has to change together with kCaptionHeight and the
    // button's 24.
    return {1, kCaptionHeight + 1, cx - 2, cy - 48};
}

QRect ViewFileTree::ButtonRect(int cx, int cy)
{
    return {1, cy - 24, cx - 2, 24};
}

void ViewFileTree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tree->setGeometry(TreeRect(width(), height()));
    startButton->setGeometry(ButtonRect(width(), height()));
}

void ViewFileTree::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    const QPalette& colors = palette();

    const QRect band(client.left(), client.top(), client.width(), kCaptionHeight);
    painter.fillRect(band, colors.color(QPalette::Button));
    Draw3dRect(painter, band, colors.color(QPalette::Light), colors.color(QPalette::Dark));
    painter.setFont(font());
    painter.setPen(colors.color(QPalette::ButtonText));
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(kCaption));

    const QRect body(client.left(), client.top() + kCaptionHeight, client.width(), client.height() - kCaptionHeight);
    painter.fillRect(body, QColor(255, 255, 255));
    Draw3dRect(painter, body, colors.color(QPalette::Light), colors.color(QPalette::Dark));
}

void ViewFileTree::OnStartSearch()
{
    // Emptied first, or the folders of the previous search would be handed on again.
    folders.clear();
    CFolderList list(tree);
    list.Collect();
    for (const FolderNode* node = list.head; node != nullptr; node = node->next)
        folders.push_back(node->path);
    Q_EMIT startSearch(folders);
}
