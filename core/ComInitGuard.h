#pragma once
// Undoes this thread's COM initialisation, when it was this guard's to undo.

#include <objbase.h>

class ComInitGuard {
public:
    explicit ComInitGuard(DWORD model) noexcept : initialised_(::CoInitializeEx(nullptr, model) == S_OK) {}
    ~ComInitGuard()
    {
        if (initialised_)
            ::CoUninitialize();
    }
    ComInitGuard(const ComInitGuard&) = delete;
    ComInitGuard& operator=(const ComInitGuard&) = delete;

    bool Initialised() const noexcept { return initialised_; }

private:
    bool initialised_;
};
