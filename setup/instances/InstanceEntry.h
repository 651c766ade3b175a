#pragma once
// One instance of the product that the package can install side by side, as
// the setup INI lists it: "STARTUP" for the package's own product, and the
// sections named by "INSTANCES".

#include "setup/options/IniDocument.h"
#include "setup/system/Version.h"

#include <string>

struct InstanceEntry {
    // The section that describes the instance; also its transform's name.
    std::wstring sectionName;
    std::wstring productName;
    std::wstring productCode;
    // The package's version for "STARTUP", otherwise the installed one.
    Version version;
    std::wstring installLocation;
    bool installed = false;
    // Installed at a lower version than the package's.
    bool older = false;
};

// The section named by inst<n> of "INSTANCES" and its ProductCode; false when
// a section or key is missing.
bool ReadInstance(const IniDocument& document, int n, InstanceEntry& entry);
// ProductCode and ProductVersion of "STARTUP"; false when one is missing.
bool ReadStartup(const IniDocument& document, InstanceEntry& entry);
