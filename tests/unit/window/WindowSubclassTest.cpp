/*
 * Stacks two subclasses on one edit control and checks that each answers its own message, that the
 * rest reaches the control, and that one keeps working after the other is detached. It ends by
 * destroying the window while the first is still attached.
 */
#include "window/WindowSubclass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers one message itself and notes every message it sees.
class AnsweringSubclass : public WindowSubclass {
public:
    AnsweringSubclass(UINT answered, LRESULT answer) : answered_(answered), answer_(answer) {}
    std::vector<UINT> seen;

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM, LPARAM) override
    {
        seen.push_back(message);
        if (message == answered_)
            return answer_;
        return std::nullopt;
    }

private:
    UINT answered_;
    LRESULT answer_;
};

HWND MakeEdit(const wchar_t* text)
{
    return ::CreateWindowExW(0, L"EDIT", text, WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
}

TEST(WindowSubclass, HandledMessagesAreAnsweredAndTheRestReachTheWindow)
{
    HWND edit = MakeEdit(L"original");
    ASSERT_TRUE(edit);
    AnsweringSubclass first(WM_APP, 11);
    AnsweringSubclass second(WM_APP + 1, 22);
    ASSERT_TRUE(first.Attach(edit));
    ASSERT_TRUE(second.Attach(edit));
    EXPECT_EQ(::SendMessageW(edit, WM_APP, 0, 0), 11);
    EXPECT_EQ(::SendMessageW(edit, WM_APP + 1, 0, 0), 22);
    // Left to the edit control itself.
    EXPECT_EQ(::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 8);

    second.Detach();
    // With its subclass gone, the message falls to the edit control, which answers 0.
    EXPECT_EQ(::SendMessageW(edit, WM_APP + 1, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(edit, WM_APP, 0, 0), 11);

    ::DestroyWindow(edit);
    EXPECT_EQ(first.Handle(), nullptr);
    // WM_NCDESTROY is the last message a window gets, so the subclass stayed attached to the very
    // end.
    EXPECT_EQ(first.seen.back(), static_cast<UINT>(WM_NCDESTROY));
}

}  // namespace
