/*
 * Holds the module and the language in two atomics, so threads can read them while another
 * switches, and looks resources up by that language.
 */
#include "core/ResourceModule.h"

#include <atomic>

namespace {
std::atomic<HMODULE> resourceModule{::GetModuleHandleW(nullptr)};
std::atomic<LANGID> resourceLanguage{0};
}

HMODULE GetResourceModule() noexcept
{
    return resourceModule.load();
}

HMODULE SetResourceModule(HMODULE module) noexcept
{
    // Swapping in one step gives the caller the exact predecessor to restore later.
    return resourceModule.exchange(module);
}

LANGID GetResourceLanguage() noexcept
{
    return resourceLanguage.load();
}

void SetResourceLanguage(LANGID language) noexcept
{
    resourceLanguage.store(language);
}

HRSRC FindResourceInLanguage(HMODULE module, const wchar_t* type, const wchar_t* name) noexcept
{
    const LANGID language = GetResourceLanguage();
    HRSRC found = ::FindResourceExW(module, type, name, language);
    if (found == nullptr && language != 0)
        found = ::FindResourceExW(module, type, name, 0);
    return found;
}
