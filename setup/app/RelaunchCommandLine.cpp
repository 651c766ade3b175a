/*
 * Decides whether a setup runs from a drive that is not fixed, and composes the command line for
 * its temporary copy.
 */
#include "setup/app/RelaunchCommandLine.h"

#include <windows.h>

std::wstring RelaunchCommandLine(const std::wstring& copyPath, const std::wstring& originalPath,
                                 const std::vector<ParsedOption>& options, const std::wstring& passThrough)
{
    std::wstring line = L"\"" + copyPath + L"\" /OriginalPath:\"" + originalPath + L"\"";
    if (FindOption(options, kNoUiOption))
        line += L" /exenoui";
    if (FindOption(options, kBasicUiOption))
        line += L" /exebasicui";
    if (const ParsedOption* language = FindOption(options, kLanguageOption))
        line += L" /exelang " + language->value;
    // No blank is added here, so the pass-through text must begin with its own.
    return line + passThrough;
}

bool IsOnRemovableDrive(const std::wstring& modulePath)
{
    // The tests below read the third character. For E:\setup.exe the drive root asked about is
    // E:\.
    if (modulePath.size() <= 2)
        return false;
    if (modulePath[0] == L'\\' && modulePath[1] == L'\\' && modulePath[2] != L'\\')
        return false;
    return ::GetDriveTypeW(modulePath.substr(0, 3).c_str()) != DRIVE_FIXED;
}
