/*
 * Stores one control row by value and answers the ControlRecord interface from it. The string
 * getters hand out references into that row, so they hold only while the record lives. The
 * rectangle is worked out anew at each call, so it follows the unit height in force at that
 * moment.
 */
#pragma once
// A `Control` row, with what the dialog's `QM_ControlEx` row for the same
// control changes.

#include "dialogs/records/ControlRecord.h"

#include <string>
#include <utility>

struct ControlRow {
    std::wstring dialog;
    std::wstring control;
    std::wstring type;
    // Position and size stay in installer units here; GetRect converts them.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int attributes = 0;
    std::wstring property;
    std::wstring text;
    std::wstring controlNext;
    std::wstring help;
    std::wstring data;
    int extAttributes = 0;
};

class ControlTableRecord final : public ControlRecord {
public:
    // Taken by value and moved, so passing a temporary row copies no strings.
    explicit ControlTableRecord(ControlRow row) : row(std::move(row)) {}

    const std::wstring& GetDialog() const override { return row.dialog; }
    const std::wstring& GetName() const override { return row.control; }
    const std::wstring& GetProperty() const override { return row.property; }
    const std::wstring& GetType() const override { return row.type; }
    RECT GetRect() const override;
    int GetAttributes() const override { return row.attributes; }
    int GetExtAttributes() const override { return row.extAttributes; }
    const std::wstring& GetText() const override { return row.text; }
    const std::wstring& GetData() const override { return row.data; }
    std::wstring GetHelp() const override { return HelpBeforeBar(row.help); }

    // The dialog window walks the tab order through `controlNext`.
    ControlRow row;
};
