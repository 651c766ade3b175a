#pragma once
// The msiexec-style command line the bootstrapper starts the installation run
// with: the verb and the package, the language's transforms, the instance
// chosen, the UI level of the run and the properties that name the setup
// executable. Values in, text out, so that every case is tested without a
// package.

#include "setup/instances/InstanceOptions.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The index of the last "//" that stands for the package, or -1. A "//" right
// after "|" is escaped: the "|" is removed and the "//" stays as plain text.
int FindPackagePlaceholder(std::wstring& commandLine);

// " /qn" for a quiet run, " /qb" for a basic-UI one; nothing when the command
// line names a UI level of its own.
std::wstring ChildUiLevelOption(const std::wstring& commandLine, bool quiet, bool basicUi);

struct InstallCommandInputs {
    // The pass-through text or the expanded MainAppCmdLine.
    std::wstring commandLine;
    std::wstring executablePath;
    std::wstring packagePath;
    std::uint32_t trailerFlags = 0;
    bool quiet = false;
    bool basicUi = false;
    bool allPlatforms = false;
    bool wow64 = false;
    // Chosen from a language library; 0 for a built-in language.
    LANGID libraryLanguage = 0;
    // The user picked a language in the language dialog.
    bool languageChosen = false;
    std::vector<LANGID> langs;
    LANGID systemLanguage = 0;
    LANGID userLanguage = 0;
    InstanceMsiOptions instance{{}, NewInstance};
    // Asked only when the chosen instance is upgraded.
    std::function<bool()> confirmUpgrade;
    // Asked only when the command line places the package itself nowhere.
    std::function<bool(const std::wstring& package)> olderVersionInstalled;
};

// Nothing when the user declined the upgrade of the chosen instance.
std::optional<std::wstring> BuildInstallCommandLine(const InstallCommandInputs& inputs);
