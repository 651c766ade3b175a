/*
 * Turns what Windows reports about itself into a single release code. The facts are first gathered
 * into a plain record, and the classification then works on that record alone, asking the system
 * nothing more. The platform field picks the branch, major and minor pick the release, and the
 * service pack picks the code within a release. Whatever fits no branch ends as kOtherOsVersion.
 */
#include "setup/system/OsVersionCode.h"

#include "setup/system/Wow64.h"

namespace {

// The codes of a release without service pack and with service packs 1, 2, ...;
// a later service pack than listed gives the release's own code.
template <std::size_t count>
OsVersionCode ByServicePack(WORD servicePack, const OsVersionCode (&codes)[count])
{
    // With the codes {29, 30, 41}, service pack 2 gives 41, while service pack 3 is past the end
    // and gives 29 again.
    return servicePack < count ? codes[servicePack] : codes[0];
}

// Windows 9x: the second character of the service-pack text (after its blank)
// is the release letter.
OsVersionCode Windows9x(const OsVersionFacts& facts)
{
    // A text of one character or none yields NUL, which matches no release letter, so the plain
    // release's code is given.
    wchar_t letter = facts.servicePackText.size() > 1 ? facts.servicePackText[1] : L'\0';
    if (facts.major != 4)
        return kOtherOsVersion;
    switch (facts.minor) {
    case 0:
        // The high half of the build number holds the version on this platform.
        if (LOWORD(facts.build) > 950)
            return 5;
        return letter == L'C' ? 6 : 4;
    case 10:
        return letter == L'A' || letter == L'B' ? 8 : 7;
    case 90:
        return 9;
    default:
        return kOtherOsVersion;
    }
}

OsVersionCode WindowsNt(const OsVersionFacts& facts)
{
    const bool workstation = facts.productType == VER_NT_WORKSTATION;
    // Without the extended record the product type is 0 as well, which is not VER_NT_WORKSTATION,
    // so such a 5.2 or 6.0 system is classed as a server without service pack.
    const WORD servicePack = facts.extended ? facts.servicePackMajor : 0;
    if (facts.major >= 7)
        return kOtherOsVersion;
    if (facts.major == 6) {
        if (facts.minor == 1)
            return workstation ? (facts.wow64 ? 44 : 43) : kOtherOsVersion;
        // Versions 6.2 and 6.3 end here, and so do later systems that report 6.2 to a program
        // without a matching manifest.
        if (facts.minor != 0)
            return kOtherOsVersion;
        // The service pack plays no part for 6.0 servers; only WOW64 tells 40 from 31.
        if (!workstation)
            return facts.wow64 ? 40 : 31;
        return facts.wow64 ? ByServicePack(servicePack, {38, 39, 42}) : ByServicePack(servicePack, {29, 30, 41});
    }
    if (facts.major == 5) {
        switch (facts.minor) {
        case 2:
            if (workstation)
                return ByServicePack(servicePack, {32, 33, 34});
            return facts.wow64 ? ByServicePack(servicePack, {35, 36, 37}) : ByServicePack(servicePack, {26, 27, 28});
        case 1:
            return ByServicePack(servicePack, {22, 23, 24, 25});
        case 0:
            return ByServicePack(servicePack, {17, 18, 19, 20, 21});
        default:
            return kOtherOsVersion;
        }
    }
    // Reached for every major version below 5, not for 4 alone.
    return ByServicePack(servicePack, {10, 11, 12, 13, 14, 15, 16});
}

}  // namespace

OsVersionFacts ReadOsVersionFacts()
{
    OsVersionFacts facts;
    OSVERSIONINFOEXW extended{};
    extended.dwOSVersionInfoSize = sizeof extended;
    if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
        facts.read = facts.extended = true;
        facts.servicePackMajor = extended.wServicePackMajor;
        facts.productType = extended.wProductType;
    } else {
        // The size field tells the system which record is meant. The basic record is the leading
        // part of the extended one, so the same variable serves for the second try.
        extended.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        facts.read = ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended)) != FALSE;
    }
    facts.platform = extended.dwPlatformId;
    facts.major = extended.dwMajorVersion;
    facts.minor = extended.dwMinorVersion;
    facts.build = extended.dwBuildNumber;
    facts.servicePackText = extended.szCSDVersion;
    LoadWow64Functions();
    facts.wow64 = IsWow64();
    return facts;
}

OsVersionCode ClassifyOsVersion(const OsVersionFacts& facts)
{
    if (!facts.read)
        return kOtherOsVersion;
    switch (facts.platform) {
    case VER_PLATFORM_WIN32s:
        return 4;
    case VER_PLATFORM_WIN32_WINDOWS:
        return Windows9x(facts);
    case VER_PLATFORM_WIN32_NT:
        return WindowsNt(facts);
    default:
        return kOtherOsVersion;
    }
}

OsVersionCode GetOsVersionCode()
{
    return ClassifyOsVersion(ReadOsVersionFacts());
}
