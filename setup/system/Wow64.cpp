/*
 * Finds the WOW64 functions at run time and keeps them with the answer whether this process runs
 * under WOW64. Each entry point goes through one shared record built on first use, so no caller
 * has to load it beforehand.
 */
#include "setup/system/Wow64.h"

#include "core/SystemLibrary.h"

namespace {

struct Wow64Functions {
    using Disable = BOOL(WINAPI*)(PVOID*);
    using Revert = BOOL(WINAPI*)(PVOID);
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);

    Wow64Functions()
    {
        if (!kernel32)
            return;
        disable = FindExport<Disable>(kernel32.Get(), "Wow64DisableWow64FsRedirection");
        revert = FindExport<Revert>(kernel32.Get(), "Wow64RevertWow64FsRedirection");
        if (auto isWow64Process = FindExport<IsWow64>(kernel32.Get(), "IsWow64Process")) {
            BOOL result = FALSE;
            wow64 = isWow64Process(::GetCurrentProcess(), &result) && result == TRUE;
        }
    }

    // Initialised before the constructor's body runs, which looks up the exports in it. Holding
    // the module keeps the function pointers valid.
    UniqueModule kernel32 = LoadSystemLibrary(L"kernel32.dll");
    Disable disable = nullptr;
    Revert revert = nullptr;
    bool wow64 = false;
};

const Wow64Functions& Functions()
{
    static const Wow64Functions functions;
    return functions;
}

}  // namespace

void LoadWow64Functions()
{
    Functions();
}

bool IsWow64()
{
    return Functions().wow64;
}

Wow64RedirectionState::~Wow64RedirectionState()
{
    // Redirection belongs to a thread, so the state must be destroyed on the thread that switched
    // it off.
    RevertWow64Redirection(*this);
}

void DisableWow64Redirection(Wow64RedirectionState& state)
{
    const Wow64Functions& functions = Functions();
    // Active is set only after a successful switch, so nothing is reverted that was not switched
    // off. A second call keeps the saved value.
    if (!state.active && functions.disable != nullptr && functions.disable(&state.savedValue))
        state.active = true;
}

void RevertWow64Redirection(Wow64RedirectionState& state)
{
    if (!state.active)
        return;
    if (Functions().revert != nullptr)
        Functions().revert(state.savedValue);
    state.active = false;
}

int GetPlatformKind()
{
    // The high bit is set on Windows 9x and clear on Windows NT.
    if (::GetVersion() & 0x80000000u)
        return 0;
    return IsWow64() ? 2 : 1;
}
