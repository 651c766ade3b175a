/*
 * Gives a native button either a caption or an image, and turns its reflected clicks into calls to
 * OnClick. Init sets the font and caption unless the text is an image name; in that case a derived
 * class calls LoadNamedImage afterwards, which finds the file and hands it to LoadImage. LoadImage
 * stores the bitmap or icon in a member and sends its handle to the window, going through an image
 * list on themed Windows XP. The members own the handles the button displays, so they have to live
 * as long as it shows them.
 */
#include "dialogs/controls/ButtonControlBase.h"

#include "core/CallbackGuard.h"
#include "core/PictureImage.h"
#include "core/WindowDc.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "dialogs/drawing/IconFile.h"
#include "dialogs/drawing/TextStyleCache.h"
#include "dialogs/drawing/VisualStyles.h"
#include "dialogs/records/DisplayAttributes.h"

#include <commctrl.h>

#include <vector>

namespace {

// WM_COMMAND as the dialog reflects it to the control that sent it.
constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;

void ChangeStyle(HWND window, LONG_PTR remove, LONG_PTR add)
{
    ::SetWindowLongPtrW(window, GWL_STYLE, (::GetWindowLongPtrW(window, GWL_STYLE) & ~remove) | add);
}

// A bitmap of the same form holding the same bits.
UniqueGdiObject CopyBitmap(HBITMAP source)
{
    BITMAP form{};
    // A handle that is not a valid bitmap, null included, ends here and gives an empty object.
    if (!::GetObjectW(source, sizeof form, &form))
        return UniqueGdiObject();
    // Bytes per row times rows: a 16 by 16 bitmap at 32 bits has 64 bytes per row, so 1024 in all.
    std::vector<BYTE> bits(static_cast<std::size_t>(form.bmWidthBytes) * form.bmHeight);
    ::GetBitmapBits(source, static_cast<LONG>(bits.size()), bits.data());
    return UniqueGdiObject(::CreateBitmap(form.bmWidth, form.bmHeight, form.bmPlanes, form.bmBitsPixel, bits.data()));
}

}  // namespace

void ButtonControlBase::Init()
{
    WindowControlBase::Init();
    // An image name must not appear as a caption, so neither font nor text is set for it.
    if (TextIsImageName())
        return;
    if (HFONT font = services_.GetTextStyles().GetFont(text_.styleName))
        ::SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::SetWindowTextW(GetHwnd(), text_.text.c_str());
}

bool ButtonControlBase::HasImageAttribute()
{
    return GetAttributes() & (ControlAttribute::Bitmap | ControlAttribute::Icon);
}

void ButtonControlBase::LoadNamedImage()
{
    if (TextIsImageName())
        LoadImage(GetBinaryFile(text_.imageName));
}

void ButtonControlBase::LoadImage(const std::wstring& path)
{
    HWND button = GetHwnd();
    const int attributes = GetAttributes();
    // Both slots are emptied first, so switching between the two kinds leaves no stale image in
    // the other slot.
    bitmap_.Reset();
    icon_.Reset();
    if (attributes & ControlAttribute::Bitmap) {
        // The button looks at these style bits to know which kind of image it shows, so one is
        // cleared as the other is set.
        ChangeStyle(button, BS_ICON, BS_BITMAP);
        PictureImage picture(&bitmap_.handle);
        if (!path.empty() && picture.LoadFile(path))
            picture.RenderToBitmap(button, attributes & ControlAttribute::FixedSize);
        ::SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.handle));
    } else if (attributes & ControlAttribute::Icon) {
        SIZE size{};
        icon_ = LoadIconFile(path, attributes, button, size);
        // Without an icon the size cannot be relied on, so it goes on as 0 by 0.
        if (!icon_)
            size = {0, 0};
        if (IsThemedWindowsXP()) {
            BuildThemedImageList(size.cx, size.cy);
        } else {
            ChangeStyle(button, BS_BITMAP, BS_ICON);
            ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_.Get()));
        }
    }
}

void ButtonControlBase::BuildThemedImageList(int width, int height)
{
    HWND button = GetHwnd();
    WindowDc buttonDc(button);
    HDC buttonContext = buttonDc.Get();
    UniqueMemoryDc memory(::CreateCompatibleDC(buttonContext));
    UniqueGdiObject drawing(::CreateCompatibleBitmap(buttonContext, width, height));
    UniqueGdiObject disabled;
    if (memory && drawing) {
        // The previous bitmap has to be selected back before the function ends: GDI does not
        // delete a bitmap that is still selected, and `drawing`, declared after `memory`, is
        // destroyed before it.
        HGDIOBJ previous = ::SelectObject(memory.Get(), drawing.Get());
        ::DrawStateW(memory.Get(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon_.Get()), 0, 0, 0, width, height,
                     DST_ICON | DSS_DISABLED);
        ::SelectObject(memory.Get(), previous);
        disabled = CopyBitmap(static_cast<HBITMAP>(drawing.Get()));
    }

    imageList_.Reset();
    // The list starts empty and grows by six, the number of images added below. Their order
    // matters, because the button picks an image by its state number less one: normal is state 1
    // and takes index 0, disabled is state 4 and takes index 3. For the disabled image black is
    // the mask colour, so its black pixels become transparent.
    imageList_.Reset(::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 0, 6));
    HIMAGELIST list = imageList_.Get();
    // Normal, hot, pressed, disabled, defaulted, stylus-hot.
    ::ImageList_AddIcon(list, icon_.Get());
    ::ImageList_AddIcon(list, icon_.Get());
    ::ImageList_AddIcon(list, icon_.Get());
    ::ImageList_AddMasked(list, static_cast<HBITMAP>(disabled.Get()), RGB(0, 0, 0));
    ::ImageList_AddIcon(list, icon_.Get());
    ::ImageList_AddIcon(list, icon_.Get());

    BUTTON_IMAGELIST images{list, {}, 0};
    // A virtual call, so a derived button can place the icon elsewhere than the centre. The button
    // uses the list without owning it; imageList_ keeps it alive.
    GetImageListLayout(width, height, images.margin, images.uAlign);
    ::SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

void ButtonControlBase::GetImageListLayout(int, int, RECT& margins, UINT& alignment)
{
    margins = {0, 0, 0, 0};
    alignment = BUTTON_IMAGELIST_ALIGN_CENTER;
}

std::optional<LRESULT> ButtonControlBase::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The high word of wParam is the notification code, and BN_CLICKED is 0, so a value below
    // 0x10000 is a click. A focus notice with code 6 from control 5 arrives as 0x60005 and goes on
    // to the base class.
    if (message == kReflectedCommand && wParam < 0x10000 && TakesClicks()) {
        GuardCallback(GetHwnd(), [this] { OnClick(); });
        return 0;
    }
    return WindowControlBase::HandleWindowMessage(message, wParam, lParam);
}
