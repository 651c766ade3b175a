#pragma once
// The items of a tree-view window, for the selection model of a tree control;
// the window is given once it exists.

#include "dialogs/features/FeatureTree.h"

class FeatureTreeWindow final : public FeatureTree {
public:
    void SetWindow(HWND tree) { tree_ = tree; }

    HTREEITEM FirstChild(HTREEITEM item) override;
    HTREEITEM NextSibling(HTREEITEM item) override;
    const FeatureRecord* FeatureOf(HTREEITEM item) override;

private:
    HWND tree_ = nullptr;
};
