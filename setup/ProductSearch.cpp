/*
 * Collects the version strings of installed products, either for one product code or for all
 * products sharing an upgrade code. Results are appended to found, and a product whose version
 * cannot be read is left out.
 */
#include "setup/ProductSearch.h"

#include "session/MsiLibrary.h"

void ReadProductVersion(const std::wstring& productCode, std::vector<std::wstring>& found)
{
    // An empty buffer first, for the length.
    wchar_t empty[1] = L"";
    DWORD length = 0;
    if (Msi().MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_VERSIONSTRING, empty, &length) !=
        ERROR_MORE_DATA)
        return;
    std::wstring version(length + 1, L'\0');
    // The call takes the size with the terminator but returns it without: for "1.2.3456" 9 goes in
    // and 8 comes back.
    length += 1;
    if (Msi().MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_VERSIONSTRING, version.data(), &length) !=
        ERROR_SUCCESS)
        return;
    version.resize(length);
    found.push_back(std::move(version));
}

void ReadRelatedProductVersions(const std::wstring& upgradeCode, std::vector<std::wstring>& found)
{
    for (DWORD index = 0;; ++index) {
        // A braced GUID has 38 characters, plus the terminator.
        wchar_t productCode[39] = L"";
        if (Msi().MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, index, productCode) != ERROR_SUCCESS)
            return;
        ReadProductVersion(productCode, found);
    }
}
