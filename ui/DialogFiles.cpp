#include "DialogFiles.h"

#include <functional>
#include <utility>

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "DialogUnits.h"
#include "FileOpener.h"

namespace {

// A report-style list that reports every left double click, also one on the
// empty space below its lines.
class FileListView final : public QTreeWidget {
public:
    FileListView(QWidget* parent, std::function<void()> doubleClicked)
        : QTreeWidget(parent), onDoubleClick(std::move(doubleClicked))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTreeWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            onDoubleClick();
    }

private:
    std::function<void()> onDoubleClick;
};

}  // namespace

DialogFiles::DialogFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogFilesId));
    setWindowTitle(QStringLiteral("Suspicious Games List"));

    const DialogUnits units(font());
    fileList = new FileListView(this, [this] { OnDblClkFileList(); });
    fileList->setObjectName(QString::number(kFileListId));
    fileList->setGeometry(units.Rect(6, 6, 420, 185));
    fileList->setColumnCount(1);
    fileList->setHeaderLabels({QStringLiteral("Filename")});
    fileList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileList->header()->setStretchLastSection(false);
    fileList->header()->setSectionsMovable(false);
    fileList->setColumnWidth(0, 600);
    fileList->setRootIsDecorated(false);
    fileList->setItemsExpandable(false);
    fileList->setUniformRowHeights(true);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = fileList->selectedItems();
        if (!selected.isEmpty())
            selectionMark = fileList->indexOfTopLevelItem(selected.front());
    });

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QString::number(kCloseButtonId));
    closeButton->setGeometry(units.Rect(372, 198, 54, 18));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(units.Size(430, 222));
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void DialogFiles::OnInitDialog()
{
    if (initialised)
        return;
    initialised = true;
    if (files == nullptr)
        return;
    for (const std::string& path : *files)
        fileList->addTopLevelItem(new QTreeWidgetItem(QStringList{QFile::decodeName(QByteArray::fromStdString(path))}));
    fileList->setFocus();
}

void DialogFiles::OnDblClkFileList()
{
    if (selectionMark < 0)
        return;
    const QTreeWidgetItem* item = fileList->topLevelItem(selectionMark);
    if (item == nullptr)
        return;
    // A path that no longer exists or has no associated program opens nothing;
    // the dialog stays open either way.
    FileOpener::Current().Open(item->text(0));
}

void DialogFiles::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}
