#pragma once
// "MaskedEdit": shown as a plain edit; its mask is not applied.

#include "dialogs/controls/EditControlBase.h"

class MaskedEditControl final : public EditControlBase {
public:
    using EditControlBase::EditControlBase;

    HWND Create(int left, int top, int width, int height) override;
};
