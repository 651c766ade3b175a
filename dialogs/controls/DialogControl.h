#pragma once
// A control on an installer dialog as the dialog window sees it: made by the
// factory, placed, initialised, attached, shown, asked about itself, detached
// and deleted. `ControlBase` gives every operation its common behaviour.

#include <windows.h>

#include <string>
#include <vector>

class ControlRecord;
class TextStyleCache;

class DialogControl {
public:
    virtual ~DialogControl() = default;

    // Pixels in the dialog's client coordinates.
    virtual HWND Create(int left, int top, int width, int height) = 0;
    // The class's base styles in, with what the control's attributes change out.
    virtual void GetStyles(DWORD& style, DWORD& exStyle) = 0;
    virtual void Init() = 0;
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    // Reloads the value from the property; true when the control changed.
    virtual bool DdxLoad() = 0;
    // Saves what the user entered into the property.
    virtual bool DdxSave() = 0;
    virtual bool PublishValue() = 0;
    virtual bool UpdateFromProperty() = 0;
    virtual void SetText(const std::wstring& text) = 0;
    virtual HWND GetHwnd() = 0;
    // Not owned.
    virtual void SetRecord(const ControlRecord* record) = 0;
    virtual const ControlRecord* GetRecord() = 0;
    virtual void SetContainer(DialogControl* container) = 0;
    virtual DialogControl* GetContainer() = 0;
    virtual int GetAttributes() = 0;
    virtual int GetExtAttributes() = 0;
    virtual std::wstring GetPropertyName() = 0;
    virtual bool StaysHidden() = 0;
    virtual bool DisableOnCloseRequest() = 0;
    virtual bool IsReusable() = 0;
    virtual bool HasToolTip() = 0;
    virtual std::wstring GetHelpText() = 0;
    virtual bool AllowsStylePrefix() = 0;
    virtual bool TextIsImageName() = 0;
    virtual std::wstring GetTextColumn() = 0;
    virtual std::wstring GetDataColumn() = 0;
    virtual bool IsTransparent() = 0;
    virtual bool HasTextColor() = 0;
    virtual int GetTextColor(TextStyleCache& styles) = 0;
    virtual bool ProvidesBackground() = 0;
    virtual bool UsesParentBackground() = 0;
    virtual void MakeDefault() = 0;
    virtual void GetChildRecords(std::vector<const ControlRecord*>& children) = 0;
    virtual void AddChild(DialogControl& child) = 0;
    virtual int OnChildClicked(DialogControl& child, int notification) = 0;
    virtual bool OnPropertyChanged(const std::wstring& property) = 0;
};

namespace ControlAttribute {
constexpr int Enabled = 0x2;
constexpr int Sunken = 0x4;
constexpr int Indirect = 0x8;
constexpr int RtlReadingOrder = 0x20;
constexpr int RightAligned = 0x40;
constexpr int LeftScroll = 0x80;
}  // namespace ControlAttribute
