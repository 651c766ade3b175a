#pragma once
// The boundary of every function that a system DLL calls (window and dialog
// procedures, hooks, enumeration and stream callbacks, thread routines): no
// exception may unwind into the system's frames.

#include "core/ErrorReports.h"

#include <exception>
#include <type_traits>
#include <utility>

// Runs the body; a failure is shown in an error box owned by the window and the
// callback answers with the fallback.
template <class Result, class Body>
Result GuardCallback(HWND owner, Result fallback, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        ReportCaughtException(std::current_exception(), owner);
        return fallback;
    }
}

template <class Body>
void GuardCallback(HWND owner, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportCaughtException(std::current_exception(), owner);
    }
}

// For failures that must reach the caller of the system function: the first
// failure is kept, the callback answers with the fallback, and the caller
// rethrows once the system call has returned.
class CallbackFailure {
public:
    template <class Result, class Body>
    Result Run(Result fallback, Body&& body) noexcept
    {
        try {
            return std::forward<Body>(body)();
        } catch (...) {
            Keep(std::current_exception());
            return fallback;
        }
    }

    template <class Body>
    void Run(Body&& body) noexcept
    {
        try {
            std::forward<Body>(body)();
        } catch (...) {
            Keep(std::current_exception());
        }
    }

    bool Failed() const noexcept { return static_cast<bool>(failure_); }

    void RethrowIfFailed()
    {
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void Keep(std::exception_ptr failure) noexcept
    {
        if (!failure_)
            failure_ = std::move(failure);
    }

    std::exception_ptr failure_;
};
