#include "session/msi/MsiLibrary.h"

#include "core/SystemLibrary.h"

namespace {

// The codes of a failed delayed load: module not found, procedure not found.
constexpr DWORD kModuleNotFound = 0xC06D007E;
constexpr DWORD kProcedureNotFound = 0xC06D007F;

HMODULE msiModule = nullptr;

template <class Result, class... Arguments>
Result WINAPI MissingFunction(Arguments...)
{
    ::RaiseException(msiModule ? kProcedureNotFound : kModuleNotFound, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return Result();
}

template <class Result, class... Arguments>
void Bind(Result(WINAPI*& slot)(Arguments...), WORD ordinal)
{
    FARPROC address = msiModule ? ::GetProcAddress(msiModule, MAKEINTRESOURCEA(ordinal)) : nullptr;
    if (address)
        slot = reinterpret_cast<Result(WINAPI*)(Arguments...)>(reinterpret_cast<void*>(address));
    else
        slot = &MissingFunction<Result, Arguments...>;
}

MsiFunctions BindMsiFunctions()
{
    // Kept loaded until the process ends: globals destroyed at exit may still
    // close installer handles.
    msiModule = LoadSystemLibrary(L"msi.dll").Release();
    MsiFunctions functions;
#define MSI_BIND(name, ordinal) Bind(functions.name, ordinal);
    MSI_FUNCTION_LIST(MSI_BIND)
#undef MSI_BIND
    return functions;
}

}  // namespace

const MsiFunctions& Msi()
{
    static const MsiFunctions functions = BindMsiFunctions();
    return functions;
}

UniqueMsiHandle OpenMsiDatabase(const std::wstring& path, LPCWSTR mode)
{
    MSIHANDLE database = 0;
    if (Msi().MsiOpenDatabaseW(path.c_str(), mode, &database) != ERROR_SUCCESS)
        return {};
    return UniqueMsiHandle(database);
}
