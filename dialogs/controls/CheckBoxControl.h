#pragma once
// "CheckBox": checked while its property has any value; a tick sets the
// property to the `CheckBox` table's value for it, or without such a row to
// the value the property had when the dialog started ("1" when that was
// empty); unticking empties it. Each click runs the control's `ControlEvent` rows.

#include "dialogs/controls/ButtonControlBase.h"
#include "session/msi/RowCollector.h"

class MsiSession;

// The `CheckBox` row of a property; the last row read wins.
class CheckBoxValueSource final : public TableRowSink {
public:
    explicit CheckBoxValueSource(MsiSession& session) : session_(session) {}
    void Load(const std::wstring& property);
    bool OnRow(const RowValues& row) override;

    std::wstring property;
    std::wstring value;

private:
    MsiSession& session_;
};

class CheckBoxControl final : public ButtonControlBase {
public:
    explicit CheckBoxControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateButtonWindow(
            WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | BS_MULTILINE | BS_AUTOCHECKBOX, 0, left, top,
            width, height);
    }
    void Init() override;
    bool UpdateFromProperty() override;
    bool AllowsStylePrefix() override { return !HasImageAttribute(); }
    bool TextIsImageName() override { return HasImageAttribute(); }
    bool UsesParentBackground() override { return true; }

    const CheckBoxValueSource& ValueSource() const { return values_; }
    // What a tick publishes.
    const std::wstring& CheckedValue() const { return checkedValue_; }

protected:
    bool TakesClicks() override { return true; }
    void OnClick() override;

private:
    CheckBoxValueSource values_;
    std::wstring checkedValue_;
};
