#pragma once
// "Bitmap": a picture from a `Binary` file, stretched to the control, or at
// its own size and centred with FixedSize.

#include "dialogs/controls/StaticControlBase.h"
#include "dialogs/drawing/ImageHandles.h"

class BitmapControl final : public StaticControlBase {
public:
    using StaticControlBase::StaticControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool IsReusable() override { return true; }
    bool AllowsStylePrefix() override { return false; }
    bool TextIsImageName() override { return true; }
    bool ProvidesBackground() override { return true; }

    HBITMAP Shown() const { return bitmap_.handle; }

private:
    BitmapSlot bitmap_;
};
