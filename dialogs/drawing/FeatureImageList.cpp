/*
 * Owns an image list and fills it once from a bitmap strip in the program's resources.
 */
#include "dialogs/drawing/FeatureImageList.h"

#include "core/Handle.h"
#include "core/ResourceModule.h"
#include "core/WindowsVersion.h"

FeatureImageList::~FeatureImageList()
{
    Reset(nullptr);
}

// Takes ownership of the new list and destroys the old one; null just releases. The list already
// held must not be passed.
void FeatureImageList::Reset(HIMAGELIST list)
{
    if (list_)
        ImageList_Destroy(list_);
    list_ = list;
}

void BuildFeatureImageList(int currentBitmap, int olderBitmap, int width, FeatureImageList& list)
{
    if (list.Get())
        return;
    list.Reset(ImageList_Create(width, 16, ILC_COLOR32 | ILC_MASK, 3, 1));
    if (!list.Get())
        return;
    const bool current = IsWindowsXP(false);
    // Zero extents keep the bitmap's own size, so a strip three widths long yields three pictures.
    UniqueGdiObject bitmap(::LoadImageW(GetResourceModule(), MAKEINTRESOURCEW(current ? currentBitmap : olderBitmap),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap)
        ImageList_AddMasked(list.Get(), static_cast<HBITMAP>(bitmap.Get()), current ? RGB(0, 0, 0) : RGB(255, 0, 255));
    ImageList_SetBkColor(list.Get(), RGB(255, 255, 255));
}
