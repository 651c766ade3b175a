#include "core/StringTable.h"

#include "core/ResourceData.h"

std::wstring ReadStringTableEntry(HMODULE module, unsigned id)
{
    // A table resource holds sixteen texts, each its length and then its characters.
    const ResourceData block = LoadResourceData(module, RT_STRING, id / 16 + 1);
    const auto* at = static_cast<const wchar_t*>(block.data);
    const wchar_t* end = at + block.size / sizeof(wchar_t);
    for (unsigned index = id % 16; at < end; --index) {
        const std::size_t length = static_cast<std::uint16_t>(*at++);
        if (length > static_cast<std::size_t>(end - at))
            return {};
        if (index == 0)
            return std::wstring(at, length);
        at += length;
    }
    return {};
}
