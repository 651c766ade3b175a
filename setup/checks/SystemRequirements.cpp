/*
 * Answers whether the running system meets a minimum release and a language list, from a release
 * code and platform kind that are read on first use and then kept.
 */
#include "setup/checks/SystemRequirements.h"

#include "setup/system/NumberText.h"
#include "setup/system/OsVersionCode.h"
#include "setup/system/Wow64.h"

#include <windows.h>

OsVersionCode RunningOsVersionCode()
{
    static const OsVersionCode code = GetOsVersionCode();
    return code;
}

int RunningPlatformKind()
{
    static const int kind = GetPlatformKind();
    return kind;
}

bool IsOsAtLeast(int minWin9x, int minWinNT, int minWinNT64)
{
    // The order must match the numbers of RunningPlatformKind, which serves as the index.
    const int minima[] = {minWin9x, minWinNT, minWinNT64};
    return minima[RunningPlatformKind()] <= RunningOsVersionCode();
}

bool PrereqLanguageMatches(std::wstring_view languageList)
{
    if (languageList.empty())
        return true;
    const LANGID system = ::GetSystemDefaultLangID();
    for (std::size_t end; (end = languageList.find(L';')) != std::wstring_view::npos;
         languageList.remove_prefix(end + 1)) {
        // With 1033;1031; the ids 1033 and 1031 are compared in turn, each cut off before its
        // semicolon.
        if (static_cast<LANGID>(ParseDecimal(languageList.substr(0, end))) == system)
            return true;
    }
    return false;
}
