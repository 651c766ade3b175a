/*
 * Reads instance entries from the setup INI, taking only what identifies them. Name, location and
 * the installed state are not in these reads; both functions clear the flags, and a later query of
 * the installed products sets them.
 */
#include "setup/instances/InstanceEntry.h"

#include "core/TextFormat.h"

bool ReadInstance(const IniDocument& document, int n, InstanceEntry& entry)
{
    const IniSection* list = FindIniSection(document, L"INSTANCES");
    // For n = 1 the key is "inst1", and its value names the section read next.
    if (!list || !ReadIniValue(*list, FormatText(L"%s%d", {L"inst", n}), entry.sectionName))
        return false;
    // A failure from here on leaves sectionName already filled, so the entry is usable only after
    // true.
    const IniSection* section = FindIniSection(document, entry.sectionName);
    if (!section || !ReadIniValue(*section, L"ProductCode", entry.productCode))
        return false;
    entry.installed = false;
    entry.older = false;
    return true;
}

bool ReadStartup(const IniDocument& document, InstanceEntry& entry)
{
    const IniSection* section = FindIniSection(document, L"STARTUP");
    std::wstring version;
    if (!section || !ReadIniValue(*section, L"ProductCode", entry.productCode) ||
        !ReadIniValue(*section, L"ProductVersion", version))
        return false;
    entry.version = Version(version);
    entry.installed = false;
    entry.older = false;
    return true;
}
