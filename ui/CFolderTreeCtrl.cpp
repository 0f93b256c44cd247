#include "CFolderTreeCtrl.h"

#include "DesktopPlatform.h"
#include "FileOpener.h"
#include "PathText.h"
#include "Utf8Path.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Item data beside the text: the name in file-system bytes (for the root item its path),
// the bold mark and the two image indexes.
constexpr int kNameRole = Qt::UserRole;
constexpr int kMarkRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kListedRole = Qt::UserRole + 4;
// Why the folder cannot be entered; absent for folders that can.
constexpr int kRefusedRole = Qt::UserRole + 5;

// The image list in index order, with the icon ids they stand for.
struct ImageSource {
    int iconId;
    const char* file;
};
constexpr ImageSource kImageSources[] = {
    {136, ":/varnsight/folder-closed.png"},
    {131, ":/varnsight/folder-open.png"},
    {132, ":/varnsight/drive-cd.png"},
    {135, ":/varnsight/drive-removable.png"},
    {134, ":/varnsight/drive-floppy.png"},
    {133, ":/varnsight/drive-harddisk.png"},
};

// Blanks around the first menu entry are part of its text.
const QString kPad27 = QString(27, QLatin1Char(' '));
const QString kPad28 = QString(28, QLatin1Char(' '));

using desktop::kSeparator;

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != kSeparator)
        path += kSeparator;
    return path;
}

QString Display(const std::string& bytes)
{
    return PathText(bytes);
}

// Where a name given from outside ends: Windows takes either slash.
#ifdef _WIN32
constexpr const char* kNameEnds = "\\/";
#else
constexpr const char* kNameEnds = "/";
#endif

// A folder as the user gave it, in the tree's form: on Windows absolute, with
// "\" only and the drive letter in upper case, as the tree's roots have them.
std::string TreeForm(const std::string& folder)
{
#ifdef _WIN32
    std::error_code ec;
    fs::path path = fs::absolute(PathFromUtf8(folder), ec);
    if (ec)
        return folder;
    std::string form = Utf8FromPath(path.make_preferred());
    if (form.size() >= 2 && form[1] == ':' && form[0] >= 'a' && form[0] <= 'z')
        form[0] = static_cast<char>(form[0] - 'a' + 'A');
    return form;
#else
    return folder;
#endif
}

// A drive shows as its letter and ":", without the separator its path ends in.
QString RootText(const std::string& root)
{
#ifdef _WIN32
    if (root.size() > 1 && root.back() == kSeparator)
        return Display(root.substr(0, root.size() - 1));
#endif
    return Display(root);
}

// Menu texts show "&" as itself rather than as a keyboard mnemonic.
QString MenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::string NameOf(const QTreeWidgetItem* item)
{
    return item->data(0, kNameRole).toByteArray().toStdString();
}

// Why a folder that is there may not be entered, in the system's words;
// empty when it may.
std::string RefusalReason(const std::string& path)
{
    if (desktop::IsEnterableFolder(path))
        return {};
    std::error_code ec;
    fs::directory_iterator probe(PathFromUtf8(path), ec);
    return (ec ? ec : std::make_error_code(std::errc::permission_denied)).message();
}

// One entry of a folder listing: a subfolder, and why it cannot be entered if it cannot.
struct Subfolder {
    std::string name;
    std::string refused;
    bool operator<(const Subfolder& other) const { return name < other.name; }
};

// Gives the tree the check box's place exactly as the delegate paints it.
class FolderItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QRect CheckRect(QStyleOptionViewItem option, const QModelIndex& index, const QWidget* widget) const
    {
        initStyleOption(&option, index);
        return widget->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    }
};

}  // namespace

int DriveImage(DriveType type, char letter)
{
    switch (type) {
    case DriveType::Fixed:
        return kImageDriveFixed;
    case DriveType::CdRom:
        return kImageDriveCd;
    case DriveType::Removable:
        return letter == 'A' ? kImageDriveFloppy : kImageDriveRemovable;
    case DriveType::Other:
        break;
    }
    return kImageDriveFixed;
}

CFolderTreeCtrl::CFolderTreeCtrl(QWidget* parent, std::string root) : QTreeWidget(parent)
{
    if (root.empty())
        roots = desktop::RootFolders();
    else
        roots.push_back(WithSlash(std::move(root)));
    setObjectName(QString::number(kFolderTreeId));
    setItemDelegate(new FolderItemDelegate(this));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    // One height for every row: a folder of thousands opens without measuring each.
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setAcceptDrops(false);
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    // Right button down builds and shows our menu; no context-menu event on top of it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Opened by the keyboard too: listed when it opens, listed anew when it next opens.
    connect(this, &QTreeWidget::itemExpanded, this, &CFolderTreeCtrl::EnsureListed);
    connect(
        this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setData(0, kListedRole, false); });
}

CFolderTreeCtrl::~CFolderTreeCtrl() = default;

void CFolderTreeCtrl::SetupImages()
{
    Q_INIT_RESOURCE(varnsight);
    images.clear();
    pairedIcons.clear();
    for (const ImageSource& source : kImageSources)
        images.append(QIcon(QString::fromLatin1(source.file)));
    setIconSize(QSize(16, 16));
}

void CFolderTreeCtrl::AddDrives()
{
    for (const std::string& root : roots)
        FillChildren(FindOrAddItem(nullptr, root));
}

std::string CFolderTreeCtrl::GetItemPath(const QTreeWidgetItem* item) const
{
    std::vector<const QTreeWidgetItem*> chain;
    for (; item != nullptr; item = item->parent())
        chain.push_back(item);
    if (chain.empty())
        return {};
    std::string path = WithSlash(NameOf(chain.back()));
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        path += NameOf(*it) + kSeparator;
    return path;
}

bool CFolderTreeCtrl::HasSubfolders(const std::string& path)
{
    // Most often the folder's link count answers without reading a folder full
    // of replays; a link to a folder is not counted there, and shows once the
    // folder is opened.
    if (const std::optional<bool> counted = desktop::HasSubfoldersByLinkCount(WithSlash(path)))
        return *counted;
    std::error_code ec;
    for (fs::directory_iterator it(PathFromUtf8(WithSlash(path)), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            return true;
    }
    return false;
}

bool CFolderTreeCtrl::IsListed(const QTreeWidgetItem* item)
{
    return item->data(0, kListedRole).toBool();
}

void CFolderTreeCtrl::EnsureListed(QTreeWidgetItem* item)
{
    if (item != nullptr && !IsListed(item))
        FillChildren(item);
}

void CFolderTreeCtrl::FillChildren(QTreeWidgetItem* item)
{
    item->setData(0, kListedRole, true);
    const std::string path = WithSlash(GetItemPath(item));
    std::vector<Subfolder> found;
    std::error_code ec;
    for (fs::directory_iterator it(PathFromUtf8(path), ec), end; !ec && it != end; it.increment(ec)) {
        // The listing's own type first: files cost no further call.
        std::error_code typeError;
        if (!it->is_directory(typeError))
            continue;
        std::string name = Utf8FromPath(it->path().filename());
        if (name == "." || name == "..")
            continue;
        std::string refused = RefusalReason(path + name);
        found.push_back({std::move(name), std::move(refused)});
    }
    if (found.empty())
        return;
    // Byte order, so that the listing does not depend on the file system's own order.
    std::sort(found.begin(), found.end());

    // The children already there are in the same order: one pass finds where
    // each new one goes, and the new ones go in by runs, most often all at once.
    struct Run {
        int position;
        QList<QTreeWidgetItem*> items;
    };
    std::vector<Run> runs;
    const int count = item->childCount();
    int position = 0;
    for (const Subfolder& folder : found) {
        const QByteArray key = QByteArray::fromStdString(folder.name);
        while (position < count && item->child(position)->data(0, kNameRole).toByteArray() < key)
            ++position;
        if (position < count && item->child(position)->data(0, kNameRole).toByteArray() == key)
            continue;
        if (runs.empty() || runs.back().position != position)
            runs.push_back({position, {}});
        runs.back().items.append(NewFolderItem(path, folder.name, folder.refused));
    }
    // From the last run back, so that the earlier positions still hold.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        item->insertChildren(run->position, run->items);
    // New children of a ticked folder are ticked too.
    if (!runs.empty() && IsChecked(item))
        CheckBranch(item);
}

QTreeWidgetItem* CFolderTreeCtrl::NewFolderItem(
    const std::string& parentPath, const std::string& name, const std::string& refused)
{
    auto* item = new QTreeWidgetItem;
    item->setData(0, kNameRole, QByteArray::fromStdString(name));
    item->setText(0, Display(name));
    SetItemImage(item, kImageFolderClosed, kImageFolderOpen);
    if (!refused.empty()) {
        // Shown, greyed and without a check box: the folder is there, the
        // search would skip it, and the tooltip says why.
        item->setFlags(Qt::NoItemFlags);
        item->setData(0, kRefusedRole, QString::fromStdString(refused));
        item->setToolTip(0, QStringLiteral("Cannot be entered: %1").arg(QString::fromStdString(refused)));
        return item;
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(0, Qt::Unchecked);
    SetMarked(item, false);
    if (HasSubfolders(WithSlash(parentPath) + name))
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

bool CFolderTreeCtrl::IsRefused(const QTreeWidgetItem* item)
{
    return item->data(0, kRefusedRole).isValid();
}

QString CFolderTreeCtrl::RefusalText(const QTreeWidgetItem* item)
{
    return item->data(0, kRefusedRole).toString();
}

QTreeWidgetItem* CFolderTreeCtrl::FindOrAddItem(QTreeWidgetItem* parent, const std::string& name)
{
    const QByteArray key = QByteArray::fromStdString(name);
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    int position = count;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = parent != nullptr ? parent->child(i) : topLevelItem(i);
        const QByteArray childName = child->data(0, kNameRole).toByteArray();
        if (childName == key)
            return child;
        // Insert in byte order, so a later listing keeps the siblings sorted.
        if (position == count && key < childName)
            position = i;
    }

    if (parent != nullptr) {
        const std::string parentPath = GetItemPath(parent);
        parent->insertChild(position, NewFolderItem(parentPath, name, RefusalReason(WithSlash(parentPath) + name)));
        return parent->child(position);
    }
    auto* item = new QTreeWidgetItem;
    item->setData(0, kNameRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(0, Qt::Unchecked);
    SetMarked(item, false);
    // The one root stands for a drive: its text carries the volume label when there is one.
    const desktop::Volume volume = desktop::ProbeVolume(WithSlash(name));
    QString text = RootText(name);
    if (!volume.label.empty())
        text += QStringLiteral(" [%1]").arg(Display(volume.label));
    item->setText(0, text);
    const int image = DriveImage(volume.type, name.empty() ? '\0' : name.front());
    SetItemImage(item, image, image);
    insertTopLevelItem(position, item);
    return item;
}

void CFolderTreeCtrl::SetItemImage(QTreeWidgetItem* item, int image, int selectedImage)
{
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    if (image < 0 || image >= images.size() || selectedImage < 0 || selectedImage >= images.size())
        return;
    // Made once per pair and shared by every item that shows it.
    QIcon& icon = pairedIcons[image * kImageCount + selectedImage];
    if (icon.isNull()) {
        for (const QSize& size : images[image].availableSizes())
            icon.addPixmap(images[image].pixmap(size), QIcon::Normal);
        for (const QSize& size : images[selectedImage].availableSizes())
            icon.addPixmap(images[selectedImage].pixmap(size), QIcon::Selected);
    }
    item->setIcon(0, icon);
}

bool CFolderTreeCtrl::IsChecked(const QTreeWidgetItem* item)
{
    return item->checkState(0) == Qt::Checked;
}

bool CFolderTreeCtrl::IsMarked(const QTreeWidgetItem* item)
{
    return item->data(0, kMarkRole).toBool();
}

int CFolderTreeCtrl::ItemImage(const QTreeWidgetItem* item)
{
    return item->data(0, kImageRole).toInt();
}

int CFolderTreeCtrl::ItemSelectedImage(const QTreeWidgetItem* item)
{
    return item->data(0, kSelectedImageRole).toInt();
}

bool CFolderTreeCtrl::IsDrive(const QTreeWidgetItem* item)
{
    return item->parent() == nullptr;
}

void CFolderTreeCtrl::SetState(QTreeWidgetItem* item, bool checked)
{
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    SetMarked(item, checked);
}

void CFolderTreeCtrl::SetMarked(QTreeWidgetItem* item, bool marked)
{
    item->setData(0, kMarkRole, marked);
    QFont font = item->font(0);
    font.setBold(marked);
    item->setFont(0, font);
}

void CFolderTreeCtrl::CheckBranch(QTreeWidgetItem* item)
{
    SetBranchState(item, true);
}

void CFolderTreeCtrl::UncheckBranch(QTreeWidgetItem* item)
{
    SetBranchState(item, false);
}

void CFolderTreeCtrl::SetBranchState(QTreeWidgetItem* item, bool checked)
{
    std::vector<QTreeWidgetItem*> pending{item};
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        if (IsRefused(next))
            continue;
        SetState(next, checked);
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
}

void CFolderTreeCtrl::UpdateAncestorChecks(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* ancestor = item->parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
        // A folder that cannot be entered cannot be ticked, and holds no tick back.
        bool all = true;
        for (int i = 0; i < ancestor->childCount() && all; ++i)
            all = IsChecked(ancestor->child(i)) || IsRefused(ancestor->child(i));
        SetState(ancestor, all);
    }
}

void CFolderTreeCtrl::UpdateAncestorMarks(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* ancestor = item->parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
        bool any = false;
        for (int i = 0; i < ancestor->childCount() && !any; ++i)
            any = IsMarked(ancestor->child(i));
        SetMarked(ancestor, any);
    }
}

bool CFolderTreeCtrl::IsOnCheckBox(QTreeWidgetItem* item, const QPoint& viewportPos) const
{
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const auto* delegate = static_cast<const FolderItemDelegate*>(itemDelegate());
    return delegate->CheckRect(option, index, this).contains(viewportPos);
}

QTreeWidgetItem* CFolderTreeCtrl::OnButtonDown(const QPoint& viewportPos)
{
    QTreeWidgetItem* item = itemAt(viewportPos);
    if (item == nullptr || IsRefused(item))
        return nullptr;
    setCurrentItem(item);
    setFocus(Qt::MouseFocusReason);
    EnsureListed(item);
    return item;
}

void CFolderTreeCtrl::OnLButtonDown(const QPoint& viewportPos)
{
    QTreeWidgetItem* item = itemAt(viewportPos);
    if (item == nullptr || IsRefused(item))
        return;
    const bool onCheckBox = IsOnCheckBox(item, viewportPos);
    OnButtonDown(viewportPos);
    if (!onCheckBox) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    ToggleBranch(item);
}

void CFolderTreeCtrl::ToggleBranch(QTreeWidgetItem* item)
{
    if (IsChecked(item))
        UncheckBranch(item);
    else
        CheckBranch(item);
    UpdateAncestorChecks(item);
    UpdateAncestorMarks(item);
}

void CFolderTreeCtrl::OnRButtonDown(const QPoint& viewportPos, const QPoint& globalPos)
{
    QTreeWidgetItem* item = OnButtonDown(viewportPos);
    if (item == nullptr)
        return;
    BuildPopupMenu(item)->exec(globalPos);
}

QMenu* CFolderTreeCtrl::BuildPopupMenu(QTreeWidgetItem* item)
{
    popupMenu = std::make_unique<QMenu>(this);
    QMenu* menu = popupMenu.get();
    auto add = [menu](const QString& text, int command) {
        QAction* action = menu->addAction(text);
        action->setData(command);
        return action;
    };

    const QString display = IsDrive(item) ? QStringLiteral("Display Disk %1").arg(MenuText(item->text(0).left(1)))
                                          : QStringLiteral("Display Folder %1").arg(MenuText(item->text(0)));
    connect(add(kPad27 + display + kPad28, kCmdDisplayFolder), &QAction::triggered, this,
        &CFolderTreeCtrl::OnDisplayFolder);
    menu->addSeparator();
    if (IsChecked(item))
        connect(add(QStringLiteral("Deselect this folder and all SubFolder"), kCmdDeselectBranch), &QAction::triggered,
            this, &CFolderTreeCtrl::OnDeselectBranch);
    else
        connect(add(QStringLiteral("Select this folder and all SubFolder"), kCmdSelectBranch), &QAction::triggered,
            this, &CFolderTreeCtrl::OnSelectBranch);
    menu->addSeparator();

    bool anyChildMarked = false;
    for (int i = 0; i < item->childCount() && !anyChildMarked; ++i)
        anyChildMarked = IsMarked(item->child(i));
    if (!anyChildMarked) {
        add(QStringLiteral("0 Subfolder Selected"), 0);
        return menu;
    }
    // Every checked item below, an item before its children.
    std::vector<QTreeWidgetItem*> pending;
    for (int i = item->childCount() - 1; i >= 0; --i)
        pending.push_back(item->child(i));
    // A long list would fill the screen in columns: the first ones, then how many more.
    int listed = 0;
    int more = 0;
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        if (IsChecked(next)) {
            if (listed < kMaxListedSubfolders) {
                add(MenuText(Display(GetItemPath(next))), kCmdSubfolderEntry);
                ++listed;
            } else {
                ++more;
            }
        }
        for (int i = next->childCount() - 1; i >= 0; --i)
            pending.push_back(next->child(i));
    }
    if (more > 0)
        add(QStringLiteral("… and %1 more").arg(more), 0)->setEnabled(false);
    return menu;
}

std::vector<std::string> CFolderTreeCtrl::TickFolders(const std::vector<std::string>& folders)
{
    std::vector<std::string> notFound;
    QTreeWidgetItem* first = nullptr;
    for (const std::string& folder : folders) {
        const std::string path = WithSlash(TreeForm(folder));
        QTreeWidgetItem* item = nullptr;
        std::string rest;
        for (int i = 0; i < topLevelItemCount() && item == nullptr; ++i) {
            const std::string root = WithSlash(NameOf(topLevelItem(i)));
            if (path.compare(0, root.size(), root) == 0) {
                item = topLevelItem(i);
                rest = path.substr(root.size());
            }
        }
        // Down the tree one name at a time, each folder listed on the way.
        while (item != nullptr && !rest.empty()) {
            const std::size_t slash = rest.find_first_of(kNameEnds);
            const std::string name = rest.substr(0, slash);
            rest.erase(0, slash == std::string::npos ? rest.size() : slash + 1);
            if (name.empty() || name == ".")
                continue;
            EnsureListed(item);
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < item->childCount() && child == nullptr; ++i)
                if (NameOf(item->child(i)) == name)
                    child = item->child(i);
            item = child;
        }
        if (item == nullptr || IsRefused(item)) {
            notFound.push_back(folder);
            continue;
        }
        EnsureListed(item);
        for (QTreeWidgetItem* above = item->parent(); above != nullptr; above = above->parent())
            above->setExpanded(true);
        item->setExpanded(true);
        CheckBranch(item);
        UpdateAncestorChecks(item);
        UpdateAncestorMarks(item);
        if (first == nullptr)
            first = item;
    }
    if (first != nullptr) {
        setCurrentItem(first);
        scrollToItem(first);
    }
    return notFound;
}

std::vector<std::string> CFolderTreeCtrl::TickedFolders() const
{
    std::vector<std::string> ticked;
    std::vector<const QTreeWidgetItem*> pending;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(topLevelItem(i));
    while (!pending.empty()) {
        const QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        if (IsChecked(next)) {
            ticked.push_back(GetItemPath(next));
            continue;
        }
        for (int i = next->childCount() - 1; i >= 0; --i)
            if (IsMarked(next->child(i)))
                pending.push_back(next->child(i));
    }
    return ticked;
}

void CFolderTreeCtrl::OnDisplayFolder()
{
    if (QTreeWidgetItem* item = currentItem())
        FileOpener::OpenPath(GetItemPath(item));
}

void CFolderTreeCtrl::OnSelectBranch()
{
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr)
        return;
    CheckBranch(item);
    UpdateAncestorChecks(item);
    UpdateAncestorMarks(item);
}

void CFolderTreeCtrl::OnDeselectBranch()
{
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr)
        return;
    UncheckBranch(item);
    UpdateAncestorChecks(item);
    UpdateAncestorMarks(item);
}

void CFolderTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(pos);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(pos, event->globalPosition().toPoint());
    event->accept();
}

void CFolderTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The press did all there is to do; Qt's release would toggle check boxes on its own.
    event->accept();
}

void CFolderTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On the check box the second press ticks again, as a quick second click
    // would; on the name the first press has already opened or closed the
    // folder, and closing it again at once would undo that.
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::LeftButton && item != nullptr && IsOnCheckBox(item, pos))
        OnLButtonDown(pos);
    event->accept();
}

void CFolderTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* item = currentItem();
    if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        item != nullptr && !IsRefused(item)) {
        // Space ticks as a click on the check box does.
        EnsureListed(item);
        ToggleBranch(item);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CFolderTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // No drag selection: moving with a button held changes nothing.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}
