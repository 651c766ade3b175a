#pragma once
// The items of a feature tree as the selection model walks them. The tree
// controls answer from their tree window; tests answer from a tree of values.

#include <windows.h>
#include <commctrl.h>

struct FeatureRecord;

class FeatureTree {
public:
    // Null when the item has no children, or no further sibling.
    virtual HTREEITEM FirstChild(HTREEITEM item) = 0;
    virtual HTREEITEM NextSibling(HTREEITEM item) = 0;
    // The record in the item's data; null when the item carries none.
    virtual const FeatureRecord* FeatureOf(HTREEITEM item) = 0;

protected:
    ~FeatureTree() = default;
};
