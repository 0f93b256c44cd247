#pragma once

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include "DesktopPlatform.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;

// Control id of the folder tree; also its objectName.
inline constexpr int kFolderTreeId = 4101;

// Commands of the right-click menu.
inline constexpr int kCmdSubfolderEntry = 32000;
inline constexpr int kCmdSelectBranch = 32003;
inline constexpr int kCmdDeselectBranch = 32004;
inline constexpr int kCmdDisplayFolder = 32005;

// A right-click menu lists at most this many ticked folders, then how many more there are.
inline constexpr int kMaxListedSubfolders = 30;

// Indexes into the tree's image list.
enum FolderImage : int {
    kImageFolderClosed = 0,
    kImageFolderOpen = 1,
    kImageDriveCd = 2,
    kImageDriveRemovable = 3,
    kImageDriveFloppy = 4,
    kImageDriveFixed = 5,
    kImageCount = 6,
};

using DriveType = desktop::DriveType;

// Image for a drive item: a removable drive A: keeps the floppy picture.
int DriveImage(DriveType type, char letter);

// The drive and folder tree. Each item carries a check state and a bold mark; folders are
// listed one level at a time when an item is clicked. The tree's own click handling replaces
// Qt's: a click on the check box ticks or unticks the whole branch, anywhere else on the row
// toggles expansion.
//
// Rules kept after every tick or untick: a checked item's whole added branch is checked; an
// ancestor is checked exactly when all its children are; an item is marked (bold) exactly when
// it is checked or one of its children is marked.
class CFolderTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // rootPath is the one root item's folder (tests); empty for the system's roots.
    explicit CFolderTreeCtrl(QWidget* parent = nullptr, std::string rootPath = {});
    ~CFolderTreeCtrl() override;

    void SetupImages();
    // Adds the root with its first level of folders.
    void AddDrives();

    // The item's folder path, ending in "/"; empty for no item.
    std::string GetItemPath(const QTreeWidgetItem* item) const;
    // Lists the item's subfolders and adds those not yet there.
    void FillChildren(QTreeWidgetItem* item);
    // FillChildren unless the item has been listed since it was last collapsed:
    // a folder is listed once when it opens, not on every click.
    void EnsureListed(QTreeWidgetItem* item);
    static bool IsListed(const QTreeWidgetItem* item);
    static bool HasSubfolders(const std::string& path);
    // parent null stands for the top of the tree. name is the folder's name in file-system bytes.
    QTreeWidgetItem* FindOrAddItem(QTreeWidgetItem* parent, const std::string& name);
    // A folder that is there but may not be entered is shown greyed, without a
    // check box, with the reason in its tooltip; ticks and the search pass it by.
    static bool IsRefused(const QTreeWidgetItem* item);
    static QString RefusalText(const QTreeWidgetItem* item);

    void CheckBranch(QTreeWidgetItem* item);
    void UncheckBranch(QTreeWidgetItem* item);
    // The item and every folder below it that can be entered, ticked or not.
    void SetBranchState(QTreeWidgetItem* item, bool checked);
    void UpdateAncestorChecks(QTreeWidgetItem* item);
    void UpdateAncestorMarks(QTreeWidgetItem* item);

    static bool IsChecked(const QTreeWidgetItem* item);
    static bool IsMarked(const QTreeWidgetItem* item);
    static int ItemImage(const QTreeWidgetItem* item);
    static int ItemSelectedImage(const QTreeWidgetItem* item);
    static bool IsDrive(const QTreeWidgetItem* item);

    // Rebuilds popupMenu for the item (command number in each action's data) and returns it.
    QMenu* BuildPopupMenu(QTreeWidgetItem* item);
    // Where a point in viewport coordinates hits a row: the check box or elsewhere.
    bool IsOnCheckBox(QTreeWidgetItem* item, const QPoint& viewportPos) const;

    // Ticks each folder (a path in file-system bytes), listing and opening the
    // folders above it; returns those that are not there.
    std::vector<std::string> TickFolders(const std::vector<std::string>& folders);
    // The topmost ticked folders, in tree order.
    std::vector<std::string> TickedFolders() const;

    // Menu commands, on the selected item.
    void OnDisplayFolder();
    void OnSelectBranch();
    void OnDeselectBranch();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* OnButtonDown(const QPoint& viewportPos);
    void OnLButtonDown(const QPoint& viewportPos);
    void OnRButtonDown(const QPoint& viewportPos, const QPoint& globalPos);
    void ToggleBranch(QTreeWidgetItem* item);
    void SetState(QTreeWidgetItem* item, bool checked);
    void SetMarked(QTreeWidgetItem* item, bool marked);
    void SetItemImage(QTreeWidgetItem* item, int image, int selectedImage);
    // A child item for the folder name in parentPath, not yet in the tree;
    // refused says why it cannot be entered, empty when it can.
    QTreeWidgetItem* NewFolderItem(const std::string& parentPath, const std::string& name, const std::string& refused);

    std::vector<std::string> roots;
    std::unique_ptr<QMenu> popupMenu;
    QList<QIcon> images;
    QHash<int, QIcon> pairedIcons;
};
