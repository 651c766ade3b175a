/*
 * Splits the formatted text at initialisation into a URL for the link and a label to show; the
 * Transparent attribute decides whether the parent's background is used.
 */
#include "dialogs/controls/HyperlinkControl.h"

#include "dialogs/controls/HyperlinkText.h"
#include "dialogs/records/DisplayAttributes.h"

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
