#pragma once
// "ProgressBar": moved by the progress events its `EventMapping` rows
// subscribe it to.

#include "dialogs/controls/MappedEventLink.h"
#include "dialogs/controls/WindowControlBase.h"

class ProgressBarControl final : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Attach() override;
    void Detach() override;
    bool HasToolTip() override { return false; }
    bool AllowsStylePrefix() override { return false; }

private:
    MappedEventLink mappings_;
};
