#pragma once
// "Text": a label in the font and colour of its text style. It follows its own
// property when its text refers to it, and takes the package's `EventMapping`
// subscriptions (action text, time remaining and the like).

#include "dialogs/controls/MappedEventLink.h"
#include "dialogs/controls/StaticControlBase.h"

class TextControl final : public StaticControlBase {
public:
    using StaticControlBase::StaticControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    void Attach() override;
    void Detach() override;
    bool UpdateFromProperty() override;
    // Also repaints what the parent draws under the label.
    void SetText(const std::wstring& text) override;
    bool IsReusable() override;
    bool HasToolTip() override { return false; }
    bool IsTransparent() override;
    bool HasTextColor() override { return true; }
    int GetTextColor(TextStyleCache& styles) override;

    // The parsed text; with FormatSize, half its number as a size.
    std::wstring GetDisplayText();

private:
    MappedEventLink mappings_;
};
