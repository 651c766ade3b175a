#include "core/RuntimeImports.h"

#include "core/KernelExports.h"

#include <atomic>
#include <type_traits>

namespace {

constexpr ULONGLONG kTickWrap = 0x100000000ull;
constexpr DWORD kHalfTickRange = 0x80000000u;

// Before Vista: the 32-bit count, carried past its wrap every 49.7 days.
ULONGLONG WINAPI TickCount64Fallback() noexcept
{
    static std::atomic<ULONGLONG> last{0};
    ULONGLONG seen = last.load();
    for (;;) {
        const ULONGLONG now = ExtendTickCount(seen, ::GetTickCount());
        if (now <= seen || last.compare_exchange_weak(seen, now))
            return now;
    }
}

// Before XP there are no vectored handlers: the runtime goes without its own,
// and the crash translator leaves faults to the last-chance report.
PVOID WINAPI AddVectoredHandlerFallback(ULONG, PVECTORED_EXCEPTION_HANDLER) noexcept
{
    return nullptr;
}

ULONG WINAPI RemoveVectoredHandlerFallback(PVOID) noexcept
{
    return 0;
}

ULONGLONG WINAPI ResolveTickCount64() noexcept;
PVOID WINAPI ResolveAddVectoredHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler) noexcept;
ULONG WINAPI ResolveRemoveVectoredHandler(PVOID handle) noexcept;

}  // namespace

// The names the runtime's calls go through (i386 decoration: the argument
// bytes after the @). The loader runs the runtime's start-up callback before
// any constructor, so the pointers are constant-initialised.
extern "C" {
decltype(&::GetTickCount64) tickCount64Import __asm__("__imp__GetTickCount64@0") = ResolveTickCount64;
decltype(&::AddVectoredExceptionHandler) addVectoredHandlerImport
    __asm__("__imp__AddVectoredExceptionHandler@8") = ResolveAddVectoredHandler;
decltype(&::RemoveVectoredExceptionHandler) removeVectoredHandlerImport
    __asm__("__imp__RemoveVectoredExceptionHandler@4") = ResolveRemoveVectoredHandler;
}

namespace {

// Every thread that resolves stores the same function, so a race is harmless.
template <class Function>
Function Resolve(Function& import, const char* name, std::type_identity_t<Function> fallback) noexcept
{
    Function found = FindKernelExport<Function>(name);
    Function chosen = found ? found : fallback;
    __atomic_store_n(&import, chosen, __ATOMIC_RELEASE);
    return chosen;
}

ULONGLONG WINAPI ResolveTickCount64() noexcept
{
    return Resolve(tickCount64Import, "GetTickCount64", &TickCount64Fallback)();
}

PVOID WINAPI ResolveAddVectoredHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler) noexcept
{
    return Resolve(addVectoredHandlerImport, "AddVectoredExceptionHandler", &AddVectoredHandlerFallback)(first,
                                                                                                          handler);
}

ULONG WINAPI ResolveRemoveVectoredHandler(PVOID handle) noexcept
{
    return Resolve(removeVectoredHandlerImport, "RemoveVectoredExceptionHandler", &RemoveVectoredHandlerFallback)(
        handle);
}

}  // namespace

ULONGLONG ExtendTickCount(ULONGLONG last, DWORD now) noexcept
{
    const DWORD lastLow = static_cast<DWORD>(last);
    ULONGLONG epoch = last - lastLow;
    if (now < lastLow && lastLow - now >= kHalfTickRange)
        epoch += kTickWrap;
    else if (now > lastLow && now - lastLow >= kHalfTickRange && epoch >= kTickWrap)
        epoch -= kTickWrap;
    return epoch + now;
}
