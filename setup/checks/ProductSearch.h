#pragma once
// Installed products asked of Windows Installer by product or upgrade code.

#include <string>
#include <vector>

// The product's VersionString, when the product is installed.
void ReadProductVersion(const std::wstring& productCode, std::vector<std::wstring>& found);
// The VersionString of every installed product related to the upgrade code.
void ReadRelatedProductVersions(const std::wstring& upgradeCode, std::vector<std::wstring>& found);
