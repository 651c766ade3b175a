/*
 * Answers the selection model's questions by asking the tree-view window each time, so no copy of
 * the item structure is kept.
 */
#include "dialogs/features/FeatureTreeWindow.h"

HTREEITEM FeatureTreeWindow::FirstChild(HTREEITEM item)
{
    return TreeView_GetChild(tree_, item);
}

HTREEITEM FeatureTreeWindow::NextSibling(HTREEITEM item)
{
    return TreeView_GetNextSibling(tree_, item);
}

const FeatureRecord* FeatureTreeWindow::FeatureOf(HTREEITEM item)
{
    TVITEMW data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    // Null covers both a failed query and an item stored without a record.
    if (!::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return nullptr;
    return reinterpret_cast<const FeatureRecord*>(data.lParam);
}
