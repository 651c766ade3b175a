#pragma once
// The controls that wrap a "BUTTON" window: its creation with the dialog's
// font, the caption in the font of its text style, the bitmap or icon it shows
// in place of a caption, and the clicks the dialog reflects back to it.

#include "dialogs/controls/WindowControlBase.h"
#include "dialogs/drawing/ImageHandles.h"

#include <string>

class ButtonControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    void Init() override;
    // The picture with the Bitmap attribute (it wins over Icon), else the icon
    // with Icon; a file that does not load leaves the button without an image.
    void LoadImage(const std::wstring& path);
    // Where a themed button does not draw BM_SETIMAGE icons: the icon in the
    // six push-button states, the fourth greyed.
    void BuildThemedImageList(int width, int height);
    virtual void GetImageListLayout(int iconWidth, int iconHeight, RECT& margins, UINT& alignment);

    HBITMAP Bitmap() const { return bitmap_.handle; }
    HICON Icon() const { return icon_.Get(); }
    HIMAGELIST ImageList() const { return imageList_.Get(); }

protected:
    HWND CreateButtonWindow(DWORD style, DWORD exStyle, int left, int top, int width, int height)
    {
        return CreateNativeWindow(L"BUTTON", L"", style, exStyle, left, top, width, height);
    }
    // Bitmap or Icon among the attributes: the text is the image's name.
    bool HasImageAttribute();
    // The image named by the text, when the text names one.
    void LoadNamedImage();
    void SetIcon(UniqueIcon icon) { icon_ = std::move(icon); }

    // A click on a control that takes clicks; its failures are shown and end it.
    virtual bool TakesClicks() { return false; }
    virtual void OnClick() {}
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BitmapSlot bitmap_;
    UniqueIcon icon_;
    UniqueImageList imageList_;
};
