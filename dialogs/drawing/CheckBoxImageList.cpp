/*
 * Paints a strip of check boxes off screen and cuts it into a state image list for a tree. Build
 * creates the bitmap, DrawSlots paints it slot by slot from kCheckBoxSlots, and the masked copy
 * becomes the tree's list. The object owns that list, because a tree view does not destroy its
 * state images.
 */
#include "dialogs/drawing/CheckBoxImageList.h"

#include "core/CallbackGuard.h"
#include "core/Handle.h"
#include "core/WindowDc.h"
#include "dialogs/drawing/UxThemeFunctions.h"

#include <cwchar>

namespace {

constexpr int kSize = 16;
constexpr int kSlots = 9;
constexpr int kCheckBoxPart = 3;
constexpr UINT kFlat = DFCS_BUTTONCHECK | DFCS_FLAT;

// The "BUTTON" visual style while visual styles are on; closed with the object.
class ButtonTheme {
public:
    bool IsOpen() const { return static_cast<bool>(theme_); }
    void DrawCheckBox(HDC dc, int state, const RECT& rect) const
    {
        // The function pointer can be null; then nothing is drawn.
        if (const auto draw = UxTheme().DrawThemeBackground)
            draw(theme_.Get(), dc, kCheckBoxPart, state, &rect, nullptr);
    }

private:
    OpenWindowTheme theme_{nullptr, L"BUTTON"};
};

void DrawSlots(HDC dc, HBITMAP bitmap)
{
    UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory.Get())
        return;
    HGDIOBJ previous = ::SelectObject(memory.Get(), bitmap);
    RECT all{0, 0, kSize * kSlots, kSize};
    ::FillRect(memory.Get(), &all, ::GetSysColorBrush(COLOR_WINDOW));
    ButtonTheme theme;
    for (std::size_t slot = 0; slot < kCheckBoxSlots.size(); ++slot) {
        const CheckBoxSlot& entry = kCheckBoxSlots[slot];
        if (std::wcscmp(entry.name, L"unused") == 0)
            continue;
        // Each box is one pixel smaller than its slot: slot 2 runs from x 32 up to, but not
        // including, 47, which leaves its last column and row in the window colour.
        RECT box{static_cast<int>(slot) * kSize, 0, static_cast<int>(slot) * kSize + kSize - 1, kSize - 1};
        if (theme.IsOpen())
            theme.DrawCheckBox(memory.Get(), entry.themeState, box);
        else
            ::DrawFrameControl(memory.Get(), &box, DFC_BUTTON, entry.frameFlags);
    }
    ::SelectObject(memory.Get(), previous);
}

}  // namespace

// The position is the picture index, so entries 1 to 3 must match CheckBoxImage. Entries 5 to 7
// repeat them with the next theme state; their classic flags are the same.
const std::array<CheckBoxSlot, 8> kCheckBoxSlots = {{
    {L"unused", 0, 0},
    {L"unchecked normal", 1, kFlat},
    {L"checked normal", 5, kFlat | DFCS_CHECKED},
    {L"tri-state normal", 9, kFlat | DFCS_CHECKED | DFCS_BUTTON3STATE},
    {L"unused", 0, 0},
    {L"unchecked normal", 2, kFlat},
    {L"checked normal", 6, kFlat | DFCS_CHECKED},
    {L"tri-state normal", 10, kFlat | DFCS_CHECKED | DFCS_BUTTON3STATE},
}};

CheckBoxImageList::~CheckBoxImageList()
{
    if (list_)
        ImageList_Destroy(list_);
}

void CheckBoxImageList::Build(HWND tree)
{
    GuardCallback(tree, [this, tree] {
        WindowDc dc(tree);
        UniqueGdiObject bitmap(::CreateCompatibleBitmap(dc.Get(), kSize * kSlots, kSize));
        HIMAGELIST list = ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, kSlots, 1);
        if (!bitmap || !list) {
            if (list)
                ImageList_Destroy(list);
            return;
        }
        DrawSlots(dc.Get(), static_cast<HBITMAP>(bitmap.Get()));
        // The 144-pixel strip is cut into nine 16-pixel pictures. The list copies the pixels, so
        // the bitmap can go when the lambda ends.
        ImageList_AddMasked(list, static_cast<HBITMAP>(bitmap.Get()), RGB(255, 0, 255));
        if (list_)
            ImageList_Destroy(list_);
        list_ = list;
        TreeView_SetImageList(tree, list_, TVSIL_STATE);
    });
}
