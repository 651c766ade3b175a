/*
 * Holds the path that the rest of the setup takes for its own executable, worked out on first use.
 */
#include "setup/app/ModulePath.h"

#include "core/SystemPaths.h"

namespace {

std::wstring modulePath;
bool modulePathKnown = false;

}  // namespace

const std::wstring& GetModulePath()
{
    if (!modulePathKnown) {
        modulePath = GetModuleFilePath();
        modulePathKnown = true;
    }
    return modulePath;
}

// Marks the path as known, so a later GetModulePath cannot overwrite it. References handed out
// earlier see the new text.
void ReplaceModulePath(const std::wstring& path)
{
    modulePath = path;
    modulePathKnown = true;
}

std::wstring GetExeBaseName()
{
    const std::wstring& path = GetModulePath();
    std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return {};
    std::wstring name = path.substr(slash + 1);
    std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}
