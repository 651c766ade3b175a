#include "dialogs/controls/TextControl.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/VolumeCostListSizes.h"
#include "dialogs/drawing/TextStyleCache.h"
#include "dialogs/records/DisplayAttributes.h"

#include <cwchar>

HWND TextControl::Create(int left, int top, int width, int height)
{
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const int attributes = GetAttributes();
    if (attributes & ControlAttribute::NoPrefix)
        style |= SS_NOPREFIX;
    if (attributes & ControlAttribute::NoWrap)
        style |= SS_ENDELLIPSIS;
    return CreateStaticWindow(L"", style, WS_EX_TRANSPARENT, left, top, width, height);
}

void TextControl::Init()
{
    StaticControlBase::Init();
    if (HFONT font = services_.GetTextStyles().GetFont(text_.styleName))
        ::SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetText(GetDisplayText());
}

void TextControl::Attach()
{
    StaticControlBase::Attach();
    mappings_.Subscribe(*this);
}

void TextControl::Detach()
{
    mappings_.Release();
    StaticControlBase::Detach();
}

std::wstring TextControl::GetDisplayText()
{
    if (!(GetAttributes() & ControlAttribute::FormatSize))
        return text_.text;
    const long number = std::wcstol(text_.text.c_str(), nullptr, 10);
    return FormatSizeText(number / 2);
}

bool TextControl::UpdateFromProperty()
{
    const std::wstring raw = GetTextColumn();
    if (raw.empty() || raw.find(L"[" + GetPropertyName() + L"]") == std::wstring::npos)
        return false;
    ParseControlText(text_);
    SetText(GetDisplayText());
    return true;
}

void TextControl::SetText(const std::wstring& text)
{
    HWND window = GetHwnd();
    ::SetWindowTextW(window, text.c_str());
    HWND parent = ::GetParent(window);
    RECT area{};
    ::GetWindowRect(window, &area);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool TextControl::IsReusable()
{
    // Asked after the control was detached, when its subscriptions are gone:
    // the package's rows for it tell.
    return !ControlHasEventMappings(*this);
}

bool TextControl::IsTransparent()
{
    return GetAttributes() & ControlAttribute::Transparent;
}

int TextControl::GetTextColor(TextStyleCache& styles)
{
    return styles.GetColor(text_.styleName);
}
