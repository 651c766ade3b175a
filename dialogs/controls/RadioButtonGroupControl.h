#pragma once
// "RadioButtonGroup": the group of a property's `RadioButton` rows. The group
// window shows only with HasBorder; its buttons are controls of their own,
// which the dialog makes from the group's records. The button whose row's
// value the property has is checked; a click sets the property to it.

#include "dialogs/controls/ButtonControlBase.h"
#include "dialogs/records/RadioButtonRecord.h"

#include <memory>
#include <vector>

class MsiSession;

// The records of the group's buttons, in `Order`.
class RadioButtonItemSource {
public:
    explicit RadioButtonItemSource(MsiSession& session) : session_(session) {}
    void Load(const ControlRecord& group);

    const std::vector<std::unique_ptr<RadioButtonRecord>>& Records() const { return records_; }

private:
    MsiSession& session_;
    std::vector<std::unique_ptr<RadioButtonRecord>> records_;
};

class RadioButtonGroupControl final : public ButtonControlBase {
public:
    explicit RadioButtonGroupControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool UpdateFromProperty() override;
    bool StaysHidden() override;
    bool UsesParentBackground() override { return true; }
    void GetChildRecords(std::vector<const ControlRecord*>& children) override;
    // Not owned: the dialog owns every control.
    void AddChild(DialogControl& child) override { children_.push_back(&child); }
    int OnChildClicked(DialogControl& child, int notification) override;

private:
    RadioButtonItemSource items_;
    std::vector<DialogControl*> children_;
};
