/*
 * Builds a real tree view with a root item and two children, then checks that FeatureTreeWindow,
 * once it has the window handle, walks the items by first child and next sibling and reads each
 * item's FeatureRecord pointer back. A null handle marks the end of a row of siblings and an item
 * without children.
 */
#include "dialogs/features/FeatureRecord.h"
#include "dialogs/features/FeatureTreeWindow.h"

#include <gtest/gtest.h>

namespace {

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const FeatureRecord* feature)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    // TVIF_PARAM puts the record's address itself into the item, so the record must outlive the
    // item's use; null makes an item without a feature.
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(L"item");
    insert.item.lParam = reinterpret_cast<LPARAM>(feature);
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

TEST(FeatureTreeWindow, WalksTheItemsOfATreeViewAndReadsTheirFeatures)
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TREEVIEW_CLASSES};
    ASSERT_TRUE(::InitCommonControlsEx(&classes));
    HWND window = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    FeatureRecord parent, child;
    parent.feature = L"Parent";
    child.feature = L"Child";
    HTREEITEM root = InsertItem(window, TVI_ROOT, &parent);
    HTREEITEM first = InsertItem(window, root, &child);
    HTREEITEM bare = InsertItem(window, root, nullptr);

    FeatureTreeWindow tree;
    tree.SetWindow(window);
    EXPECT_EQ(tree.FirstChild(root), first);
    EXPECT_EQ(tree.NextSibling(first), bare);
    EXPECT_EQ(tree.NextSibling(bare), nullptr);
    EXPECT_EQ(tree.FirstChild(first), nullptr);
    EXPECT_EQ(tree.FeatureOf(root), &parent);
    EXPECT_EQ(tree.FeatureOf(first), &child);
    EXPECT_EQ(tree.FeatureOf(bare), nullptr);
    ::DestroyWindow(window);
}

}  // namespace
