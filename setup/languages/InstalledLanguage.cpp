/*
 * Walks the items in order and stops at the first installed product, so "1033:{A} 1031:{B}" gives
 * 1031 when only {B} is installed.
 */
#include "setup/languages/InstalledLanguage.h"

#include "core/Text.h"
#include "setup/instances/ProductQueries.h"
#include "setup/system/NumberText.h"

LANGID FindInstalledLanguage(const std::wstring& productCodes)
{
    for (const std::wstring& item : SplitToArray(productCodes, L" ")) {
        const std::vector<std::wstring> parts = SplitToArray(item, L":");
        // Items without exactly two parts are skipped.
        if (parts.size() == 2 && IsProductInstalled(Trim(parts[1])))
            return static_cast<LANGID>(ParseDecimal(parts[0]));
    }
    return 0;
}
