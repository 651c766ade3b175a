#include "window/WindowSubclass.h"

#include <commctrl.h>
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

// Asks the subclasses below it and the window first, and adds to their answer.
class AddingSubclass : public WindowSubclass {
public:
    explicit AddingSubclass(LRESULT added) : added_(added) {}

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_APP)
            return std::nullopt;
        return CallOriginal(message, wParam, lParam) + added_;
    }

private:
    LRESULT added_;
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

TEST(WindowSubclass, TheWindowsOwnHandlingPassesOnlyTheSubclassesBelow)
{
    HWND edit = MakeEdit(L"");
    ASSERT_TRUE(edit);
    AnsweringSubclass bottom(WM_APP, 100);
    AddingSubclass middle(20);
    AddingSubclass top(3);
    ASSERT_TRUE(bottom.Attach(edit));
    ASSERT_TRUE(middle.Attach(edit));
    ASSERT_TRUE(top.Attach(edit));
    EXPECT_EQ(::SendMessageW(edit, WM_APP, 0, 0), 123);
    EXPECT_EQ(bottom.seen.size(), 1u);
    ::DestroyWindow(edit);
}

// Another module may subclass the window after this one, as a tooltip does
// with its tools: letting go must not cut that procedure off.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR count)
{
    if (message == WM_APP)
        ++*reinterpret_cast<int*>(count);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

TEST(WindowSubclass, AProcedurePutOnTopKeepsItsMessagesAfterTheSubclassLetsGo)
{
    HWND edit = MakeEdit(L"original");
    ASSERT_TRUE(edit);
    AnsweringSubclass own(WM_APP, 11);
    ASSERT_TRUE(own.Attach(edit));
    int counted = 0;
    ASSERT_TRUE(::SetWindowSubclass(edit, CountingProcedure, 1, reinterpret_cast<DWORD_PTR>(&counted)));
    EXPECT_EQ(::SendMessageW(edit, WM_APP, 0, 0), 11);

    own.Detach();
    EXPECT_EQ(::SendMessageW(edit, WM_APP, 0, 0), 0);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(own.seen.size(), 1u);
    EXPECT_EQ(::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 8);

    // Attached again under that procedure, it answers once more.
    ASSERT_TRUE(own.Attach(edit));
    EXPECT_EQ(::SendMessageW(edit, WM_APP, 0, 0), 11);
    ::RemoveWindowSubclass(edit, CountingProcedure, 1);
    ::DestroyWindow(edit);
    EXPECT_EQ(own.Handle(), nullptr);
}

}  // namespace
