#pragma once
// "PathEdit": a folder path for the property. Each time the value is loaded
// the installation run is asked whether the path can be used; a path it
// refuses is not shown, and the user is told in an error box; the property
// keeps it until the user types another.

#include "dialogs/controls/EditControlBase.h"

class PathEditControl final : public EditControlBase {
public:
    using EditControlBase::EditControlBase;

    HWND Create(int left, int top, int width, int height) override;
    bool UpdateFromProperty() override;
    bool DdxSave() override;

private:
    void ReportUnusablePath(const std::wstring& path);

    // The edit shows an older text than the property holds.
    bool refused_ = false;
};
