#pragma once
// "VolumeSelectCombo": the root folders of the drives whose types the
// attributes admit, in the system's order; a choice writes the root to the
// property at once.

#include "dialogs/controls/ComboBoxControlBase.h"

class VolumeSelectComboControl final : public ComboBoxControlBase {
public:
    using ComboBoxControlBase::ComboBoxControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool UpdateFromProperty() override;

private:
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSelectionChange();
};
