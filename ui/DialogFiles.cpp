#include "DialogFiles.h"

#include <functional>
#include <utility>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "DialogUnits.h"
#include "FileOpener.h"
#include "PathText.h"

namespace {

constexpr int kGameRole = Qt::UserRole;  // index into the games
constexpr int kSortRole = Qt::UserRole + 1;  // a number to sort by, where text would mislead

// A report-style list that reports every left double click, also one on the
// empty space below its lines, and Enter on the line the keyboard is on.
class FileListView final : public QTreeWidget {
public:
    FileListView(QWidget* parent, std::function<void()> doubleClicked, std::function<void()> entered)
        : QTreeWidget(parent), onDoubleClick(std::move(doubleClicked)), onEnter(std::move(entered))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTreeWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            onDoubleClick();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            onEnter();
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onDoubleClick;
    std::function<void()> onEnter;
};

// Dates by the time they stand for, lengths by frames, the rest by text
// without regard to letter case.
class GameItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortRole);
        const QVariant theirs = other.data(column, kSortRole);
        if (mine.isValid() && theirs.isValid())
            return mine.toLongLong() < theirs.toLongLong();
        return QString::compare(text(column), other.text(column), Qt::CaseInsensitive) < 0;
    }
};

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// Resizable: the list takes what the dialog gives it; the box keeps its place
// above it and the button its corner.
DialogFiles::DialogFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogFilesId));
    setWindowTitle(QStringLiteral("Games List"));

    const DialogUnits units(font());
    onlySuspicious = new QCheckBox(QStringLiteral("Show only suspicious"), this);
    onlySuspicious->setObjectName(QString::number(kOnlySuspiciousBoxId));
    onlySuspicious->setChecked(true);
    templateBox = units.Rect(6, 6, 200, 12);
    onlySuspicious->setGeometry(templateBox);
    connect(onlySuspicious, &QCheckBox::toggled, this, &DialogFiles::ShowOnlySuspicious);

    fileList = new FileListView(
        this, [this] { OnDblClkFileList(); }, [this] { OpenCurrentGame(); });
    fileList->setObjectName(QString::number(kFileListId));
    templateList = units.Rect(6, 22, 588, 170);
    fileList->setGeometry(templateList);
    fileList->setColumnCount(kColumns);
    fileList->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Map"), QStringLiteral("Length"),
        QStringLiteral("Opponents"), QStringLiteral("Result"), QStringLiteral("File")});
    fileList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileList->header()->setStretchLastSection(true);
    fileList->header()->setSectionsMovable(false);
    fileList->setTextElideMode(Qt::ElideMiddle);
    fileList->setRootIsDecorated(false);
    fileList->setItemsExpandable(false);
    fileList->setUniformRowHeights(true);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList->setSortingEnabled(true);
    fileList->sortByColumn(kDate, Qt::DescendingOrder);
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = fileList->selectedItems();
        if (!selected.isEmpty())
            selectionMark = selected.front()->data(0, kGameRole).toInt();
    });

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QString::number(kCloseButtonId));
    templateButton = units.Rect(540, 198, 54, 18);
    closeButton->setGeometry(templateButton);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    templateSize = units.Size(600, 222);
    resize(templateSize);
    setMinimumSize(units.Size(160, 80));
    setSizeGripEnabled(true);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void DialogFiles::OnInitDialog()
{
    if (initialised)
        return;
    initialised = true;
    if (!playerName.isEmpty())
        setWindowTitle(QStringLiteral("Games of %1").arg(playerName));
    if (games == nullptr)
        return;
    const DialogUnits units(font());
    // Sorting waits until every line is in.
    fileList->setSortingEnabled(false);
    for (size_t i = 0; i < games->size(); ++i) {
        const PlayerGameRow& game = (*games)[i];
        auto* item = new GameItem(QStringList{Utf8(game.date), Utf8(game.map), Utf8(game.length), Utf8(game.opponents),
            Utf8(game.result), PathText(game.path)});
        item->setData(0, kGameRole, static_cast<int>(i));
        item->setData(kDate, kSortRole, static_cast<qlonglong>(game.start));
        item->setData(kLength, kSortRole, static_cast<qlonglong>(game.frames));
        for (int column = 0; column < kColumns; ++column)
            item->setToolTip(column, item->text(column));
        fileList->addTopLevelItem(item);
    }
    fileList->setSortingEnabled(true);
    fileList->sortByColumn(kDate, Qt::DescendingOrder);
    fileList->setColumnWidth(kDate, units.X(68));
    fileList->setColumnWidth(kMap, units.X(90));
    fileList->setColumnWidth(kLength, units.X(44));
    fileList->setColumnWidth(kOpponents, units.X(90));
    fileList->setColumnWidth(kResult, units.X(150));
    ShowOnlySuspicious(onlySuspicious->isChecked());
    fileList->setFocus();
    // The first line shown is current, so Enter opens it straight away.
    for (int i = 0; i < fileList->topLevelItemCount(); ++i) {
        if (!fileList->topLevelItem(i)->isHidden()) {
            fileList->setCurrentItem(fileList->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
            break;
        }
    }
}

void DialogFiles::ShowOnlySuspicious(bool only)
{
    if (games == nullptr)
        return;
    for (int i = 0; i < fileList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = fileList->topLevelItem(i);
        const size_t game = static_cast<size_t>(item->data(0, kGameRole).toInt());
        item->setHidden(only && game < games->size() && !(*games)[game].suspicious);
    }
}

void DialogFiles::OnDblClkFileList()
{
    if (selectionMark < 0)
        return;
    if (games == nullptr || selectionMark >= static_cast<int>(games->size()))
        return;
    // The path's own bytes: the shown text is only a decoding of them. A path
    // that no longer exists or has no associated program opens nothing; the
    // dialog stays open either way.
    FileOpener::OpenPath((*games)[static_cast<size_t>(selectionMark)].path);
}

void DialogFiles::OpenCurrentGame()
{
    const QTreeWidgetItem* item = fileList->currentItem();
    if (games == nullptr || item == nullptr || item->isHidden())
        return;
    const size_t game = static_cast<size_t>(item->data(0, kGameRole).toInt());
    if (game < games->size())
        FileOpener::OpenPath((*games)[game].path);
}

void DialogFiles::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The template's layout, grown by what the dialog has grown: the list
    // takes the room, the button keeps its corner.
    const QSize grown = size() - templateSize;
    fileList->setGeometry(templateList.adjusted(0, 0, grown.width(), grown.height()));
    closeButton->setGeometry(templateButton.translated(grown.width(), grown.height()));
}

void DialogFiles::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}
