#include "DialogFiles.h"

#include <functional>
#include <utility>

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "DialogUnits.h"
#include "FileOpener.h"

namespace {

// A report-style list that reports every left double click, also one on the
// empty space below its lines, and Enter.
class FileListView final : public QTreeWidget {
public:
    FileListView(QWidget* parent, std::function<void()> doubleClicked, std::function<void()> enterPressed)
        : QTreeWidget(parent), onDoubleClick(std::move(doubleClicked)), onEnter(std::move(enterPressed))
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

}  // namespace

// Resizable: the list and its one column take what the dialog gives them, and
// a path too long for the column loses its middle, not its file name.
DialogFiles::DialogFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogFilesId));
    setWindowTitle(QStringLiteral("Suspicious Games List"));

    const DialogUnits units(font());
    fileList = new FileListView(
        this, [this] { OnDblClkFileList(); }, [this] { OnEnterFileList(); });
    fileList->setObjectName(QString::number(kFileListId));
    templateList = units.Rect(6, 6, 420, 185);
    fileList->setGeometry(templateList);
    fileList->setColumnCount(1);
    fileList->setHeaderLabels({QStringLiteral("Filename")});
    fileList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileList->header()->setStretchLastSection(true);
    fileList->header()->setSectionsMovable(false);
    fileList->setTextElideMode(Qt::ElideMiddle);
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
    // A press on the line that is already selected chooses it too.
    connect(fileList, &QTreeWidget::itemPressed, this,
        [this](QTreeWidgetItem* item) { selectionMark = fileList->indexOfTopLevelItem(item); });

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QString::number(kCloseButtonId));
    templateButton = units.Rect(372, 198, 54, 18);
    closeButton->setGeometry(templateButton);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    templateSize = units.Size(430, 222);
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
    if (files == nullptr)
        return;
    for (const std::string& path : *files) {
        auto* item = new QTreeWidgetItem(QStringList{QFile::decodeName(QByteArray::fromStdString(path))});
        item->setToolTip(0, item->text(0));
        fileList->addTopLevelItem(item);
    }
    // The first line current and selected, so that Enter opens it at once; the
    // selection mark waits for the user's own choice.
    if (fileList->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(fileList);
        fileList->setCurrentItem(fileList->topLevelItem(0));
    }
    fileList->setFocus();
}

void DialogFiles::OnDblClkFileList()
{
    if (selectionMark < 0)
        return;
    if (files == nullptr || selectionMark >= static_cast<int>(files->size()))
        return;
    // The path's own bytes: the shown text is only a decoding of them. A path
    // that no longer exists or has no associated program opens nothing; the
    // dialog stays open either way.
    FileOpener::OpenPath((*files)[static_cast<size_t>(selectionMark)]);
}

void DialogFiles::OnEnterFileList()
{
    const int line = fileList->indexOfTopLevelItem(fileList->currentItem());
    if (files != nullptr && line >= 0 && line < static_cast<int>(files->size()))
        FileOpener::OpenPath((*files)[static_cast<size_t>(line)]);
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
