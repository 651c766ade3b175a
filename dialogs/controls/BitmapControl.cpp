/*
 * Shows a picture file in a static window. The bitmap slot is a member because the window keeps
 * using the handle after Init.
 */
#include "dialogs/controls/BitmapControl.h"

#include "core/PictureImage.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "dialogs/records/DisplayAttributes.h"

HWND BitmapControl::Create(int left, int top, int width, int height)
{
    return CreateStaticWindow(L"Bitmap", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_BITMAP | SS_CENTERIMAGE, 0,
                              left, top, width, height);
}

void BitmapControl::Init()
{
    StaticControlBase::Init();
    const std::wstring& file = GetBinaryFile(text_.imageName);
    // The picture gets the address of the slot's handle, the same handle that is sent to the
    // window below.
    PictureImage picture(&bitmap_.handle);
    // An empty file name and a failed load end alike: the slot is reset.
    if (!file.empty() && picture.LoadFile(file))
        picture.RenderToBitmap(GetHwnd(), GetAttributes() & ControlAttribute::FixedSize);
    else
        bitmap_.Reset();
    ::SendMessageW(GetHwnd(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.handle));
}
