#pragma once
// Where the windows of a dialog's controls stand among each other. The dialog
// manager walks them in z-order for the Tab key and by groups for the arrow
// keys, and paints the lower ones first.

#include <windows.h>

#include <unordered_set>
#include <vector>

struct ControlWindow {
    HWND window = nullptr;
    // A button of a radio button group: it follows its group's window.
    bool child = false;
    // A picture the other controls draw over.
    bool background = false;
    bool tabStop = false;
};

struct ControlPlace {
    HWND window = nullptr;
    bool startsGroup = false;
};

// From the top of the z-order down: the tab stops and the radio button groups
// in creation order, then the other controls in creation order, then the
// pictures. Every control starts a group of its own, except the buttons of a
// group after its first, so arrow keys stay within a group.
std::vector<ControlPlace> PlanControlWindows(const std::vector<ControlWindow>& windows);

// Applies the plan: the z-order and the WS_GROUP bits.
void ArrangeControlWindows(std::vector<ControlWindow> windows);

// The lowest control ids that no child of the dialog has, in turn, never IDOK
// or IDCANCEL: the children are read once, since a dialog may have thousands.
class ControlIds {
public:
    ControlIds() = default;
    explicit ControlIds(HWND dialog);
    int Next();

private:
    std::unordered_set<int> taken_;
    int next_ = 100;
};
