#pragma once
// The choice between a new instance of the product and an installed one, and
// the msiexec-style options that the choice gives the installation.

#include "setup/instances/InstanceEntry.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum InstanceMode : int {
    NewInstance = 0,
    MaintainInstance = 1,
    // Reported for the maintenance of an instance older than the package.
    UpgradeInstance = 2,
};

struct InstanceOptions {
    // Takes out every "/i" token of the command line; options that the
    // command line already gives ("/i", "/n", "MSINEWINSTANCE=1") leave the
    // choice to it.
    explicit InstanceOptions(std::wstring& commandLine);

    bool anyInstalled = false;
    // The package's own product is not installed, and an installed instance is older.
    bool upgradeAll = false;
    InstanceMode mode = NewInstance;
    // Index into the entries of the instance to maintain.
    std::optional<std::size_t> selected;
    bool givenOnCommandLine = false;
    // "STARTUP" first, then the "INSTANCES" entries in order.
    std::vector<InstanceEntry> entries;
};

struct InstalledProduct {
    std::wstring name;
    std::wstring location;
    std::wstring version;
};

// What Windows Installer knows of the product; nothing when it is not installed.
using InstalledProductLookup = std::function<std::optional<InstalledProduct>(const std::wstring& productCode)>;
std::optional<InstalledProduct> LookUpInstalledProduct(const std::wstring& productCode);

// Marks the installed entries with their location and version; true when any
// is installed. False at once when the command line made the choice.
bool QueryInstalledInstances(InstanceOptions& options, const InstalledProductLookup& lookup = LookUpInstalledProduct);

// Some entry is not installed yet.
bool IsNewInstancePossible(const InstanceOptions& options);
// What the instance dialog offers first: a new instance where one is
// possible, otherwise the first installed entry.
void PreselectInstance(InstanceOptions& options);

struct InstanceMsiOptions {
    std::wstring text;
    InstanceMode mode;
};

// The options for the installation child; empty when the command line made
// the choice or the choice needs none.
InstanceMsiOptions GetInstanceMsiOptions(const InstanceOptions& options);

// The "STARTUP" entry, then inst1, inst2 ... of "INSTANCES" up to the first
// that cannot be read; nothing when the command line made the choice or the
// INI has no "STARTUP" entry.
void CollectInstances(InstanceOptions& options, const IniDocument& document);
