/*
 * Answers questions about packages and installed products through Windows Installer's database and
 * product functions. Failures come back as empty handles, missing values or false, so callers need
 * no error codes. IsOlderVersionInstalled combines the others: it reads the package's product
 * code, checks that this product is installed and compares the two versions.
 */
#include "setup/instances/ProductQueries.h"

#include "core/Text.h"
#include "session/msi/MsiTexts.h"
#include "session/msi/TableQuery.h"
#include "setup/options/SetupOptions.h"
#include "setup/system/Version.h"

namespace {

// A product or package code in braces, with its terminator.
constexpr DWORD kGuidBufferLength = 39;

}  // namespace

UniqueMsiHandle OpenMsiDatabase(const std::wstring& path)
{
    MSIHANDLE database = 0;
    if (Msi().MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS)
        return {};
    return UniqueMsiHandle(database);
}

std::optional<std::wstring> GetMsiProperty(UniqueMsiHandle database, const std::wstring& name)
{
    // The query takes over the handle, so the caller's database cannot be used for a second
    // property.
    TableQuery query(0, L"Property", std::move(database));
    // The name is passed as a parameter for the question mark, so it needs no quoting in the
    // condition.
    if (!query.Select({L"Value"}, {}, L"`Property` = ?", {name}))
        return std::nullopt;
    return GetMapValue(query.Rows().front(), L"Value");
}

std::optional<std::wstring> GetProductInfoText(const std::wstring& property, const std::wstring& productCode)
{
    // The lambda makes the bare call, and ReadMsiText supplies the buffer and its length.
    std::wstring value = ReadMsiText([&](wchar_t* buffer, DWORD* length) {
        return Msi().MsiGetProductInfoW(productCode.c_str(), property.c_str(), buffer, length);
    });
    if (value.empty())
        return std::nullopt;
    return value;
}

bool IsProductInstalled(const std::wstring& productCode)
{
    // Only the default state counts; a product that is merely advertised, or installed for another
    // user, gives false.
    return Msi().MsiQueryProductStateW(productCode.c_str()) == INSTALLSTATE_DEFAULT;
}

std::optional<std::wstring> FindRelatedProductByPackageCode(const std::wstring& packageCode,
                                                            const std::wstring& upgradeCode)
{
    for (DWORD index = 0;; ++index) {
        wchar_t product[kGuidBufferLength] = L"";
        // The index must rise by one from 0 without gaps. Any result but success ends the search,
        // which includes the normal end of the list.
        if (Msi().MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, index, product) != ERROR_SUCCESS)
            return std::nullopt;
        wchar_t package[kGuidBufferLength] = L"";
        // The call overwrites the length, so each pass starts again with the full 39 characters:
        // 38 for the code and one for the terminator.
        DWORD length = kGuidBufferLength;
        // A product whose package code cannot be read is passed over, and the search goes on.
        if (Msi().MsiGetProductInfoW(product, INSTALLPROPERTY_PACKAGECODE, package, &length) == ERROR_SUCCESS &&
            CompareNoCase(package, packageCode) == 0)
            return std::wstring(product);
    }
}

bool IsOlderVersionInstalled(const SetupOptions& options, const std::wstring& packagePath)
{
    // Checked first, so that without the option the package is not opened at all.
    if (!options.HasOptionLetter(L'u'))
        return false;
    std::optional<std::wstring> productCode = GetMsiProperty(OpenMsiDatabase(packagePath), L"ProductCode");
    if (!productCode || !IsProductInstalled(*productCode))
        return false;
    std::optional<std::wstring> installed = GetProductInfoText(INSTALLPROPERTY_VERSIONSTRING, *productCode);
    // Opened a second time, because reading ProductCode used up the first handle.
    std::optional<std::wstring> packaged = GetMsiProperty(OpenMsiDatabase(packagePath), L"ProductVersion");
    // A version missing on either side gives false, as do equal versions; 1.2 installed against
    // 1.3 packaged gives true.
    return installed && packaged && Version::Compare(Version(*installed), Version(*packaged)) < 0;
}
