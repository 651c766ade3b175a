/*
 * Leaves the verdict to CLSIDFromString, on a temporary BSTR copy; if that cannot be allocated,
 * the answer is false.
 */
#include "core/GuidText.h"

#include <objbase.h>
#include <oleauto.h>

bool IsGuidString(const std::wstring& text) noexcept
{
    BSTR copy = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (copy == nullptr)
        return false;
    CLSID id;
    bool parsed = SUCCEEDED(::CLSIDFromString(copy, &id));
    ::SysFreeString(copy);
    return parsed;
}
