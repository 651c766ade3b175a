#pragma once
// The progress dialog's path line: a static control that shortens its path
// with an ellipsis and shows the whole text as a tooltip. The tooltip asks the
// dialog for its text (TTN_GETDISPINFOW), which answers with FullText.

#include "window/WindowSubclass.h"

#include <windows.h>

#include <string>

class PathLabel : public WindowSubclass {
public:
    // Takes over the static control and gives it a tooltip whose text the
    // control's parent is asked for.
    bool Attach(HWND label);
    // Shows the text; the tooltip keeps it only when asked to.
    void SetText(const std::wstring& text, bool keep);
    const std::wstring& FullText() const noexcept { return fullText_; }

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND tooltip_ = nullptr;
    std::wstring fullText_;
};
