#pragma once
// The one place where a control row's `Type` becomes a control class. Names
// are compared exactly, case included; a name without a class, and a name not
// in the table, make no control, so the row gets no window.

#include <memory>
#include <string>

class DialogControl;
class DialogServices;

struct ControlType {
    const wchar_t* name;
    // Null for the types that make no control.
    std::unique_ptr<DialogControl> (*make)(DialogServices& services);
};

// The table entry of the name, in table order; null when none matches.
const ControlType* FindControlType(const std::wstring& name);
std::unique_ptr<DialogControl> CreateControl(DialogServices& services, const std::wstring& type);
