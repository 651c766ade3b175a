#pragma once
// "Icon": an icon file from a `Binary` stream, at the size its attributes or
// its window ask for.

#include "dialogs/controls/StaticControlBase.h"
#include "dialogs/drawing/ImageHandles.h"

class IconControl final : public StaticControlBase {
public:
    using StaticControlBase::StaticControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool IsReusable() override { return true; }
    bool AllowsStylePrefix() override { return false; }
    bool TextIsImageName() override { return true; }
    bool UsesParentBackground() override { return true; }

    HICON Shown() const { return icon_.Get(); }

private:
    UniqueIcon icon_;
};
