/*
 * Builds a command link where Windows has one and imitates it with an ordinary button where it
 * does not. Create picks the style by system, and Init then adds the image, the note or
 * replacement font, and the elevation shield. The icon for themed Windows XP goes through the base
 * class's image list, which calls back to GetImageListLayout for its position. A click runs the
 * control's event rows.
 */
#include "dialogs/controls/CommandLinkButtonControl.h"

#include "core/WindowDc.h"
#include "core/WindowsVersion.h"
#include "dialogs/controls/ControlEventClick.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PushButtonControl.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "dialogs/drawing/ElevationShield.h"
#include "dialogs/drawing/VisualStyles.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Eleven-point Tahoma, made on first use and kept for the process.
HFONT CommandLinkFont(HWND button)
{
    static UniqueGdiObject font;
    if (!font) {
        // A negative height asks for the character height without the leading. At 96 dots per
        // inch, 11 points give 11 * 96 / 72, rounded to 15, so the height is -15. The resolution
        // comes from the first button that needs the font.
        const int height = -::MulDiv(11, ::GetDeviceCaps(WindowDc(button).Get(), LOGPIXELSY), 72);
        font.Reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    }
    return static_cast<HFONT>(font.Get());
}

}  // namespace

HWND CommandLinkButtonControl::Create(int left, int top, int width, int height)
{
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | BS_MULTILINE;
    if (IsVistaOrLater())
        style |= BS_COMMANDLINK;
    else if (IsThemedWindowsXP())
        style |= BS_LEFT;
    return CreateButtonWindow(style, 0, left, top, width, height);
}

void CommandLinkButtonControl::Init()
{
    ButtonControlBase::Init();
    HWND button = GetHwnd();
    if (TextIsImageName()) {
        // The base Init sets no caption for an image name, so the caption comes from the note part
        // of the text.
        ParseNoteText(text_);
        ::SetWindowTextW(button, text_.note.c_str());
        if (IsVistaOrLater() || IsThemedWindowsXP())
            LoadNamedImage();
    } else if (IsThemedWindowsXP()) {
        const std::wstring& arrowFile = GetBinaryFile(L"cmdlinkarrow");
        UniqueIcon arrow(
            static_cast<HICON>(::LoadImageW(nullptr, arrowFile.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
        if (arrow) {
            // The icon must be stored first, because BuildThemedImageList draws from the member.
            SetIcon(std::move(arrow));
            BuildThemedImageList(16, 16);
        }
    }
    // Runs after the base Init, so this font replaces the one from the text style.
    if (IsVistaOrLater())
        ::SendMessageW(button, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(GetHelpText().c_str()));
    else
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(CommandLinkFont(button)), TRUE);
    ShowElevationShieldIfNeeded(services_.GetEventBus(), button, GetAttributes());
}

void CommandLinkButtonControl::MakeDefault()
{
    // The default look is a button type of its own for command links, so it must match the type
    // chosen in Create.
    MakeDefaultButton(services_.GetHwnd(), GetHwnd(), IsVistaOrLater() ? BS_DEFCOMMANDLINK : BS_DEFPUSHBUTTON);
}

bool CommandLinkButtonControl::HasToolTip()
{
    // From Vista on the help text already shows as the note.
    return !IsVistaOrLater();
}

void CommandLinkButtonControl::GetImageListLayout(int, int iconHeight, RECT& margins, UINT& alignment)
{
    RECT client{};
    ::GetClientRect(GetHwnd(), &client);
    // Half the free height, capped at 7: a client height of 26 with a 16-pixel icon gives 5, and a
    // height of 40 would give 12 and is cut to 7.
    const int border = std::min<int>((client.bottom - client.top - iconHeight) / 2, 7);
    margins = {border, 0, border, 0};
    alignment = BUTTON_IMAGELIST_ALIGN_LEFT;
}

void CommandLinkButtonControl::OnClick()
{
    RunControlEvents(services_, GetRecord());
}
