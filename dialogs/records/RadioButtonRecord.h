#pragma once
// One `RadioButton` row as the record of a button inside its group. The
// button carries its group's dialog and control names.

#include "dialogs/records/ControlRecord.h"

#include <string>
#include <utility>
#include <vector>

class MsiSession;

struct RadioButtonRow {
    std::wstring property;
    std::wstring value;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::wstring text;
    std::wstring help;
};

class RadioButtonRecord final : public ControlRecord {
public:
    // The group's record must outlive this one.
    RadioButtonRecord(RadioButtonRow row, const ControlRecord& group)
        : row(std::move(row)), dialog_(group.GetDialog()), group_(group.GetName())
    {
    }

    const std::wstring& GetDialog() const override { return dialog_; }
    const std::wstring& GetName() const override { return group_; }
    const std::wstring& GetProperty() const override { return row.property; }
    const std::wstring& GetType() const override;
    // Relative to the group's window.
    RECT GetRect() const override;
    int GetAttributes() const override { return 0; }
    int GetExtAttributes() const override { return 0; }
    const std::wstring& GetText() const override { return row.text; }
    const std::wstring& GetData() const override;
    std::wstring GetHelp() const override { return HelpBeforeBar(row.help); }

    // The group reads the button's `Value` from here.
    RadioButtonRow row;

private:
    const std::wstring& dialog_;
    const std::wstring& group_;
};

// The group's buttons: the `RadioButton` rows of its property, by `Order`.
std::vector<RadioButtonRow> LoadRadioButtonRows(MsiSession& session, const std::wstring& property);
