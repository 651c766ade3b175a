/*
 * Keeps one text for the whole process, in which empty means not worked out yet.
 */
#include "setup/options/SetupFolder.h"

#include "core/SystemPaths.h"

namespace {

std::wstring setupFolderText;

}  // namespace

std::wstring GetSetupFolderText()
{
    if (setupFolderText.empty()) {
        std::wstring module = GetModuleFilePath();
        std::size_t slash = module.rfind(L'\\');
        // The backslash is kept: "C:\a\s.exe" gives "C:\a\".
        if (slash != std::wstring::npos)
            setupFolderText = module.substr(0, slash + 1);
    }
    return setupFolderText;
}

void SetSetupFolderText(const std::wstring& folder)
{
    setupFolderText = folder;
}
