/*
 * Reads a tree view through its messages and drives it with real-looking mouse input. The outline
 * is built by a recursive walk that adds one line per item to a shared vector. The point helpers
 * all start from the rectangle of an item's text and step sideways from it, and their client
 * coordinates are what the click function takes. The click runs on the caller's thread and empties
 * its message queue before it returns.
 */
#include "tests/unit/TreeItems.h"

namespace {

void AddOutline(HWND tree, HTREEITEM parent, const std::wstring& indent, std::vector<std::wstring>& lines)
{
    // Parents come before their children: an expanded "a" holding "b" gives "a+" and then "  b".
    // Children of a collapsed item are listed too, since the walk doesn't look at the expanded
    // state.
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[128] = {};
        TVITEMW data{};
        data.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
        data.hItem = item;
        data.stateMask = TVIS_EXPANDED;
        data.pszText = text;
        data.cchTextMax = 128;
        TreeView_GetItem(tree, &data);
        lines.push_back(indent + text + ((data.state & TVIS_EXPANDED) ? L"+" : L""));
        AddOutline(tree, item, indent + L"  ", lines);
    }
}

RECT TextRect(HWND tree, HTREEITEM item)
{
    RECT rect{};
    TreeView_GetItemRect(tree, item, &rect, TRUE);
    return rect;
}

}  // namespace

std::vector<std::wstring> TreeOutline(HWND tree)
{
    std::vector<std::wstring> lines;
    AddOutline(tree, TVI_ROOT, L"", lines);
    return lines;
}

int ItemImage(HWND tree, HTREEITEM item)
{
    TVITEMW data{};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    data.hItem = item;
    TreeView_GetItem(tree, &data);
    // -100 marks an item whose normal and selected pictures differ, so a test expecting one
    // picture for both fails.
    return data.iImage == data.iSelectedImage ? data.iImage : -100;
}

POINT PicturePoint(HWND tree, HTREEITEM item)
{
    const RECT text = TextRect(tree, item);
    return {text.left - 8, (text.top + text.bottom) / 2};
}

POINT TextPoint(HWND tree, HTREEITEM item)
{
    const RECT text = TextRect(tree, item);
    return {text.left + 4, (text.top + text.bottom) / 2};
}

POINT StatePicturePoint(HWND tree, HTREEITEM item)
{
    const RECT text = TextRect(tree, item);
    // With the text starting at x = 40, this gives 16, and PicturePoint gives 32: one 16-pixel
    // picture further left.
    return {text.left - 16 - 8, (text.top + text.bottom) / 2};
}

void ClickAt(HWND tree, POINT point)
{
    // A copy, because ClientToScreen converts in place and the mouse messages below still need
    // client coordinates.
    POINT screen = point;
    ::ClientToScreen(tree, &screen);
    ::SetCursorPos(screen.x, screen.y);
    // The display moves the cursor a little later; the messages posted meanwhile
    // would carry the old position.
    MSG message;
    // Waits at most about a second, 100 rounds of 10 ms, and then clicks wherever the cursor is.
    for (int wait = 0; wait < 100; ++wait) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (cursor.x == screen.x && cursor.y == screen.y)
            break;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        ::Sleep(10);
    }
    // What the tree reads as the position of the current message.
    ::PostMessageW(tree, WM_NULL, 0, 0);
    ::PeekMessageW(&message, tree, WM_NULL, WM_NULL, PM_REMOVE);
    const LPARAM at = MAKELPARAM(point.x, point.y);
    // The tree follows the mouse until the button comes up, so the release
    // waits in the queue first.
    ::PostMessageW(tree, WM_LBUTTONUP, 0, at);
    ::SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
}
