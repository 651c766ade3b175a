#include "dialogs/features/TreeViewControlBase.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/drawing/TextStyleCache.h"

void TreeViewControlBase::GetStyles(DWORD& style, DWORD& exStyle)
{
    WindowControlBase::GetStyles(style, exStyle);
    if (GetExtAttributes() & TreeViewExtAttribute::NoBorder)
        style &= ~WS_BORDER;
}

void TreeViewControlBase::Init()
{
    WindowControlBase::Init();
    // Without a style of its own the tree keeps the dialog's font.
    if (HFONT font = services_.GetTextStyles().GetFont(text_.styleName))
        ::SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}
