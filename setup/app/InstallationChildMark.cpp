#include "setup/app/InstallationChildMark.h"

#include <windows.h>

#include <iterator>
#include <string_view>

namespace {

constexpr wchar_t kVariable[] = L"QM_INSTALLATION_CHILD";
constexpr wchar_t kQuiet[] = L"quiet";
constexpr wchar_t kWithUi[] = L"ui";

}  // namespace

InstallationChildMark::InstallationChildMark(bool quiet)
{
    ::SetEnvironmentVariableW(kVariable, quiet ? kQuiet : kWithUi);
}

InstallationChildMark::~InstallationChildMark()
{
    ::SetEnvironmentVariableW(kVariable, nullptr);
}

std::optional<bool> TakeInstallationChildMark()
{
    wchar_t value[8];
    const DWORD length = ::GetEnvironmentVariableW(kVariable, value, static_cast<DWORD>(std::size(value)));
    if (length == 0 || length >= std::size(value))
        return std::nullopt;
    ::SetEnvironmentVariableW(kVariable, nullptr);
    return std::wstring_view(value, length) == kQuiet;
}
