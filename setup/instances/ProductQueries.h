#pragma once
// The bootstrapper's few questions to Windows Installer about a package file
// and the installed products. A failed query counts as a product that is not
// installed or a value that is not there; nothing is shown.

#include "session/msi/MsiLibrary.h"

#include <optional>
#include <string>

class SetupOptions;

// Read-only; empty when the file does not open as a database.
UniqueMsiHandle OpenMsiDatabase(const std::wstring& path);
// The value of the name in the package's Property table; the database is
// taken over and closed.
std::optional<std::wstring> GetMsiProperty(UniqueMsiHandle database, const std::wstring& name);

// A product property such as "ProductName" or "VersionString"; an empty
// value counts as not there.
std::optional<std::wstring> GetProductInfoText(const std::wstring& property, const std::wstring& productCode);
// The product is installed for this user or the machine.
bool IsProductInstalled(const std::wstring& productCode);
// The code of the product related by the upgrade code whose package code is
// the given one, letter case aside.
std::optional<std::wstring> FindRelatedProductByPackageCode(const std::wstring& packageCode,
                                                            const std::wstring& upgradeCode);

// The options allow updating an older version ("u"), and the package's own
// product is installed at a version lower than the package's.
bool IsOlderVersionInstalled(const SetupOptions& options, const std::wstring& packagePath);
