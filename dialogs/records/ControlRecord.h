#pragma once
// How controls and the dialog window read a control's row, whichever table it
// came from.

#include <windows.h>

#include <string>

class ControlRecord {
public:
    virtual ~ControlRecord() = default;

    virtual const std::wstring& GetDialog() const = 0;
    virtual const std::wstring& GetName() const = 0;
    virtual const std::wstring& GetProperty() const = 0;
    virtual const std::wstring& GetType() const = 0;
    // In pixels, relative to the client area of the dialog (or of the group
    // that holds the control).
    virtual RECT GetRect() const = 0;
    virtual int GetAttributes() const = 0;
    virtual int GetExtAttributes() const = 0;
    // Unformatted.
    virtual const std::wstring& GetText() const = 0;
    virtual const std::wstring& GetData() const = 0;
    // The tooltip part of the `Help` column.
    virtual std::wstring GetHelp() const = 0;
};

// The part of a `Help` text before its first "|", or all of it without one.
std::wstring HelpBeforeBar(const std::wstring& help);
