#pragma once
// The options of an in-process installation, parsed from an msiexec-style
// command line.

#include "core/CleanupList.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The letters of /l, each found anywhere in the option; a letter's place in the
// list is its bit in `logModes`.
inline constexpr std::wstring_view kLogLetters = L"iweaurcmopvx+!*";
// The letters of `/r` and `/f`, in the order of their bits.
inline constexpr std::wstring_view kReinstallLetters = L"poedcaumsv";

constexpr std::uint32_t LogLetterBit(wchar_t letter)
{
    std::size_t place = kLogLetters.find(letter);
    return place == std::wstring_view::npos ? 0 : 1u << place;
}

// Repair, Patch and Reinstall have no runner in this process: such runs are
// handed to the system's msiexec.exe, a repair as the reinstall it stands for.
enum class InstallMode { Install = 0, Administrative = 1, Advertise = 2, Uninstall = 3, Repair = 4, Patch = 5, Reinstall = 6 };

struct InstallOptions {
    explicit InstallOptions(const std::vector<std::wstring>& tokens);

    // Clears the flags and the UI level, and points the record at the tokens;
    // the texts, properties, transforms and temporary files keep what they
    // hold.
    void Reset(const std::vector<std::wstring>& tokens);

    void SetProperty(const std::wstring& name, const std::wstring& value);
    std::wstring GetProperty(const std::wstring& name) const;
    // This process runs the execute phase for a UI process.
    bool IsSecondSequence() const;

    InstallMode mode = InstallMode::Install;
    std::wstring packagePath;
    std::wstring givenPackagePath;
    std::wstring instanceCode;
    bool packageCopied = false;
    bool advertisePerUser = false;
    bool advertisePerMachine = false;
    int uiLevel = 5;
    bool quiet = false;
    bool passive = false;
    bool noRestart = false;
    bool promptRestart = false;
    bool forceRestart = false;
    std::wstring logFile;
    std::uint32_t logModes = 0;
    std::uint32_t reinstallModes = 0;
    std::map<std::wstring, std::wstring> properties;
    std::vector<std::wstring> transforms;
    const std::vector<std::wstring>* arguments = nullptr;
    // Index into *arguments of the first PROPERTY=value token; its size when none.
    std::size_t firstPropertyArgument = 0;
    // Deleted, in the order added, when the record is destroyed.
    CleanupList tempFiles{CleanupMode::Files};
};
