#pragma once
// The check boxes the quick selection tree shows as its items' state
// pictures, drawn by the program in the visual style when one is active and
// in the flat classic look otherwise.

#include <windows.h>
#include <commctrl.h>

#include <array>

// The state pictures the tree uses.
namespace CheckBoxImage {
constexpr int Unchecked = 1;
constexpr int Checked = 2;
constexpr int Mixed = 3;
}  // namespace CheckBoxImage

struct CheckBoxSlot {
    // Slots named "unused" stay blank.
    const wchar_t* name;
    // Of the check-box part of the "BUTTON" visual style.
    int themeState;
    UINT frameFlags;
};

// One entry per 16-pixel slot from the left; the ninth slot stays blank.
extern const std::array<CheckBoxSlot, 8> kCheckBoxSlots;

class CheckBoxImageList {
public:
    CheckBoxImageList() = default;
    CheckBoxImageList(const CheckBoxImageList&) = delete;
    CheckBoxImageList& operator=(const CheckBoxImageList&) = delete;
    ~CheckBoxImageList();

    // Draws the nine pictures with the tree's device context and gives them
    // to the tree as its state pictures. Failures leave the tree without.
    void Build(HWND tree);
    HIMAGELIST Get() const { return list_; }

private:
    HIMAGELIST list_ = nullptr;
};
