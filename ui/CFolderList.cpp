/*
 * Walks down the tree to the topmost ticked folder of each branch, stops there, and puts its path
 * at the front of a linked list that the object frees itself.
 */
#include "CFolderList.h"

#include "CFolderTreeCtrl.h"

CFolderList::~CFolderList()
{
    Clear();
}

void CFolderList::Clear()
{
    while (head != nullptr) {
        FolderNode* next = head->next;
        delete head;
        head = next;
    }
    count = 0;
}

void CFolderList::Collect()
{
    if (tree == nullptr)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        Visit(tree->topLevelItem(i));
}

void CFolderList::Visit(const QTreeWidgetItem* item)
{
    if (!CFolderTreeCtrl::IsChecked(item)) {
        // Only a marked child can have a tick below it.
        for (int i = 0; i < item->childCount(); ++i)
            if (CFolderTreeCtrl::IsMarked(item->child(i)))
                Visit(item->child(i));
        return;
    }
    std::string path = tree->GetItemPath(item);
    // The closing slash makes this a test on whole names: "/a/b/" covers "/a/b/c/" but not
    // "/a/bc/". An equal path is covered too.
    for (const FolderNode* node = head; node != nullptr; node = node->next)
        if (path.compare(0, node->path.size(), node->path) == 0)
            return;
    head = new FolderNode{std::move(path), head};
    ++count;
}
