#include "window/WindowSubclass.h"

#include "core/CallbackGuard.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The window's own procedure and the objects that took it over, the last
// attached first to see a message. Under Wine each window property read is a
// round trip to the server, so the objects are found in this table and not
// through properties of the window, as comctl32's subclassing does.
struct Chain {
    WNDPROC original = nullptr;
    std::vector<WindowSubclass*> subclasses;
};

std::mutex& ChainLock() noexcept
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<HWND, Chain>& Chains() noexcept
{
    static std::unordered_map<HWND, Chain> chains;
    return chains;
}

}  // namespace

WindowSubclass::~WindowSubclass()
{
    Detach();
}

bool WindowSubclass::Attach(HWND window)
{
    Detach();
    if (!::IsWindow(window))
        return false;
    std::lock_guard guard(ChainLock());
    auto [entry, added] = Chains().try_emplace(window);
    Chain& chain = entry->second;
    if (added) {
        chain.original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowSubclass::Procedure)));
        if (!chain.original) {
            Chains().erase(entry);
            return false;
        }
    }
    chain.subclasses.push_back(this);
    window_ = window;
    return true;
}

// The window keeps this table's procedure when its chain empties while
// another procedure was put on top of it: taking it out would cut that one off.
void WindowSubclass::Detach() noexcept
{
    if (!window_)
        return;
    std::lock_guard guard(ChainLock());
    auto found = Chains().find(window_);
    if (found != Chains().end()) {
        auto& subclasses = found->second.subclasses;
        subclasses.erase(std::remove(subclasses.begin(), subclasses.end(), this), subclasses.end());
        const bool onTop = ::GetWindowLongPtrW(window_, GWLP_WNDPROC) ==
                           reinterpret_cast<LONG_PTR>(&WindowSubclass::Procedure);
        if (subclasses.empty() && onTop) {
            ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
            Chains().erase(found);
        }
    }
    window_ = nullptr;
}

LRESULT WindowSubclass::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return CallBelow(window_, this, message, wParam, lParam);
}

// The subclasses attached before `above` (all of them for null), then the
// window's own procedure.
LRESULT WindowSubclass::CallBelow(HWND window, const WindowSubclass* above, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept
{
    for (;;) {
        WindowSubclass* next = nullptr;
        WNDPROC original = nullptr;
        {
            std::lock_guard guard(ChainLock());
            auto found = Chains().find(window);
            if (found == Chains().end())
                return ::DefWindowProcW(window, message, wParam, lParam);
            const auto& subclasses = found->second.subclasses;
            auto position = above ? std::find(subclasses.rbegin(), subclasses.rend(), above) : subclasses.rbegin();
            if (above && position != subclasses.rend())
                ++position;
            if (position != subclasses.rend())
                next = *position;
            original = found->second.original;
        }
        if (!next)
            return ::CallWindowProcW(original, window, message, wParam, lParam);
        std::optional<LRESULT> result = GuardCallback(window, std::optional<LRESULT>{},
                                                      [&] { return next->HandleMessage(message, wParam, lParam); });
        if (result)
            return *result;
        above = next;
    }
}

LRESULT CALLBACK WindowSubclass::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const LRESULT result = CallBelow(window, nullptr, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return result;
    std::vector<WindowSubclass*> attached;
    {
        std::lock_guard guard(ChainLock());
        auto found = Chains().find(window);
        if (found != Chains().end())
            attached = found->second.subclasses;
    }
    for (WindowSubclass* subclass : attached)
        subclass->Detach();
    // A procedure put on top of this one may outlive the last subclass;
    // the handle may come back for another window.
    std::lock_guard guard(ChainLock());
    Chains().erase(window);
    return result;
}
