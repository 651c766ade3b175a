/*
 * Collects version strings from Windows Installer: a product code is asked directly, while an
 * upgrade code is first turned into product codes that go through the same query.
 */
#include "setup/checks/ProductSearch.h"

#include "session/msi/MsiLibrary.h"
#include "setup/instances/ProductQueries.h"

void ReadProductVersion(const std::wstring& productCode, std::vector<std::wstring>& found)
{
    if (std::optional<std::wstring> version = GetProductInfoText(INSTALLPROPERTY_VERSIONSTRING, productCode))
        found.push_back(std::move(*version));
}

void ReadRelatedProductVersions(const std::wstring& upgradeCode, std::vector<std::wstring>& found)
{
    for (DWORD index = 0;; ++index) {
        // A product code in braces, with its terminator.
        wchar_t productCode[39] = L"";
        // Any result but success ends the list, the normal end of the enumeration included.
        if (Msi().MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, index, productCode) != ERROR_SUCCESS)
            return;
        ReadProductVersion(productCode, found);
    }
}
