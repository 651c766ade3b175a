#pragma once
// "Edit": a line (or with Multiline, several) of text for the property;
// Password hides what is typed.

#include "dialogs/controls/EditControlBase.h"

namespace EditAttribute {
constexpr int Multiline = 0x10000;
constexpr int Password = 0x200000;
}  // namespace EditAttribute

class EditControl final : public EditControlBase {
public:
    using EditControlBase::EditControlBase;

    HWND Create(int left, int top, int width, int height) override;
};
