#pragma once
// A static control turned into a link: it draws its label in the link colour
// (the visited colour once opened), shows the hand cursor, and a click opens
// the URL with the shell.

#include "core/Handle.h"
#include "window/WindowSubclass.h"

#include <windows.h>

#include <string>

class HyperlinkWindow : public WindowSubclass {
public:
    // Takes over the static control and makes it report clicks.
    bool Attach(HWND control);

    void SetUrl(std::wstring url) { url_ = std::move(url); }
    void SetLabel(const std::wstring& label);
    // Not owned; without one the link uses an underlined copy of the control's font.
    void SetFont(HFONT font) noexcept;
    void SetColours(COLORREF link, COLORREF visited) noexcept;
    bool IsVisited() const noexcept { return visited_; }

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void Open();
    HFONT Font();

    std::wstring url_;
    HFONT font_ = nullptr;
    UniqueGdiObject ownFont_;
    COLORREF linkColour_ = RGB(0, 0, 255);
    COLORREF visitedColour_ = RGB(128, 0, 128);
    bool visited_ = false;
};
