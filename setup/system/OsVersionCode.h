#pragma once
// The code of the running Windows release and service pack that the setup
// options name as minimum systems.

#include <windows.h>

#include <string>

// 4 to 44 name a release and service pack; 45 is anything else, including a
// system whose version cannot be read.
using OsVersionCode = int;
constexpr OsVersionCode kOtherOsVersion = 45;

// What the system says of itself. The service pack and product type are known
// only when the extended record could be read.
struct OsVersionFacts {
    bool read = false;
    bool extended = false;
    DWORD platform = 0;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    std::wstring servicePackText;
    WORD servicePackMajor = 0;
    BYTE productType = 0;
    bool wow64 = false;
};

OsVersionFacts ReadOsVersionFacts();
OsVersionCode ClassifyOsVersion(const OsVersionFacts& facts);
OsVersionCode GetOsVersionCode();
