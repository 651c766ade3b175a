/*
 * Splits the control's text into a link target and a visible label once the base class is
 * initialized, so the window shows only the label.
 */
#include "dialogs/HyperlinkControl.h"

#include "dialogs/DisplayAttributes.h"
#include "dialogs/HyperlinkText.h"

void HyperlinkControl::Init()
{
    LinkControlBase::Init();
    HyperlinkParts parts = ParseHyperlinkText(text_.text);
    link_.SetUrl(std::move(parts.url));
    SetText(parts.label);
}

bool HyperlinkControl::UsesParentBackground()
{
    return GetAttributes() & ControlAttribute::Transparent;
}
