#pragma once
// The pictures of feature states that a tree control shows beside its items.

#include <windows.h>
#include <commctrl.h>

class FeatureImageList {
public:
    FeatureImageList() = default;
    FeatureImageList(const FeatureImageList&) = delete;
    FeatureImageList& operator=(const FeatureImageList&) = delete;
    ~FeatureImageList();

    HIMAGELIST Get() const { return list_; }
    void Reset(HIMAGELIST list);

private:
    HIMAGELIST list_ = nullptr;
};

// Cuts the program's bitmap strip into pictures of the width and 16 pixels
// high: the first bitmap (black as transparent) on Windows XP and later, the
// second (magenta as transparent) before. Nothing when the list has its
// pictures already.
void BuildFeatureImageList(int currentBitmap, int olderBitmap, int width, FeatureImageList& list);
