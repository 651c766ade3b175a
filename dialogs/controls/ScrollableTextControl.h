#pragma once
// The "ScrollableText" control: a read-only, vertically scrolling rich-text
// box showing the row's `Text` as RTF, typically a licence. It draws the
// theme's edit border where themes are active, and sets its property to "1"
// once the user has scrolled to the end of the text.

#include "core/CallbackGuard.h"
#include "dialogs/controls/WindowControlBase.h"

#include <optional>
#include <utility>

// The text counts as read when the lines shown reach within a few lines of
// its end, the pending scroll of `delta` lines included.
bool CountsAsRead(int firstVisibleLine, int linesShown, int delta, int lineCount);

class ScrollableTextControl final : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool AllowsStylePrefix() override { return false; }

    // Pixels, from the control's last resize request; 0 before one.
    int LineHeight() const { return lineHeight_; }

protected:
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadRichText();
    void CheckScrolledToEnd(int delta);
    int LinesShown();
    void RefreshFrame();
    void InvalidateFrame();
    bool DrawsThemedBorder();
    bool CalcThemedBorder(RECT& proposed);
    bool PaintThemedBorder();
    void OnMouseMove();
    // For the handlers that call into the themes or the session: a failure is
    // shown with the control's window as owner and the message answers 0.
    template <class Body>
    std::optional<LRESULT> Guarded(Body&& body)
    {
        return GuardCallback(GetHwnd(), std::optional<LRESULT>(0), std::forward<Body>(body));
    }

    int margins_[4] = {};
    bool tracking_ = false;
    bool hot_ = false;
    bool buttonDown_ = false;
    int lineHeight_ = 0;
};
