/*
 * Routes a window's messages to an object through comctl32's subclass chain. Attach registers
 * Procedure with the object's address as both id and reference data. Procedure turns that address
 * back into the object and asks HandleMessage first; an empty result sends the message on down the
 * chain.
 */
#include "window/WindowSubclass.h"

#include "core/CallbackGuard.h"
#include "core/SystemLibrary.h"

#include <commctrl.h>

namespace {

// Windows 2000's comctl32 exports the subclassing functions by ordinal only,
// so they are bound by ordinal from the comctl32 the process has loaded.
struct SubclassFunctions {
    decltype(&::SetWindowSubclass) set = nullptr;
    decltype(&::RemoveWindowSubclass) remove = nullptr;
    decltype(&::DefSubclassProc) callNext = nullptr;
};

template <class Function>
Function Bind(HMODULE module, WORD ordinal) noexcept
{
    return FindExport<Function>(module, MAKEINTRESOURCEA(ordinal));
}

const SubclassFunctions& Functions() noexcept
{
    // Bound once, on the first call. If comctl32 is not loaded by then, the pointers stay null and
    // every later Attach returns false.
    static const SubclassFunctions functions = [] {
        SubclassFunctions bound;
        if (HMODULE module = ::GetModuleHandleW(L"comctl32.dll")) {
            bound.set = Bind<decltype(bound.set)>(module, 410);
            bound.remove = Bind<decltype(bound.remove)>(module, 412);
            bound.callNext = Bind<decltype(bound.callNext)>(module, 413);
        }
        return bound;
    }();
    return functions;
}

}  // namespace

WindowSubclass::~WindowSubclass()
{
    Detach();
}

bool WindowSubclass::Attach(HWND window)
{
    Detach();
    const SubclassFunctions& functions = Functions();
    if (!functions.set || !functions.set(window, Procedure, Id(), reinterpret_cast<DWORD_PTR>(this)))
        return false;
    // Stored only after success, so a failed attach leaves Handle null and Detach with nothing to
    // remove.
    window_ = window;
    return true;
}

void WindowSubclass::Detach() noexcept
{
    if (window_ && Functions().remove)
        Functions().remove(window_, Procedure, Id());
    window_ = nullptr;
}

LRESULT WindowSubclass::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return Functions().callNext(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowSubclass::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self) noexcept
{
    auto* subclass = reinterpret_cast<WindowSubclass*>(self);
    std::optional<LRESULT> result = GuardCallback(window, std::optional<LRESULT>{},
                                                  [&] { return subclass->HandleMessage(message, wParam, lParam); });
    // This is the last message a window receives. The rest of the chain runs even if the handler
    // gave a result, and before Detach removes the subclass and clears the handle. The handler's
    // result still wins as the return value.
    if (message == WM_NCDESTROY) {
        LRESULT original = Functions().callNext(window, message, wParam, lParam);
        subclass->Detach();
        return result.value_or(original);
    }
    return result ? *result : Functions().callNext(window, message, wParam, lParam);
}
