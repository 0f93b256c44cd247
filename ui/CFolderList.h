#pragma once

#include <string>

class CFolderTreeCtrl;
class QTreeWidgetItem;

struct FolderNode {
    std::string path;  // ends in "/"
    FolderNode* next = nullptr;
};

// The ticked folders of a CFolderTreeCtrl, none inside another, as a list whose head is the
// last folder found.
class CFolderList {
public:
    CFolderList() = default;
    explicit CFolderList(CFolderTreeCtrl* folderTree) : tree(folderTree) { }
    CFolderList(const CFolderList&) = delete;
    CFolderList& operator=(const CFolderList&) = delete;
    virtual ~CFolderList();

    // Adds the path of every ticked folder of tree that no listed path already covers;
    // tree must be set.
    void Collect();
    void Clear();

    CFolderTreeCtrl* tree = nullptr;  // not owned
    FolderNode* head = nullptr;  // owned
    int count = 0;

private:
    void Visit(const QTreeWidgetItem* item);
};
