/*
 * Finds a resource in the chosen language and hands out its bytes in place, without copying, and
 * feeds a memory block to a rich-edit control piece by piece.
 */
#include "core/ResourceData.h"

#include "core/ResourceModule.h"

#include <algorithm>
#include <cstring>

ResourceData LoadResourceData(HMODULE module, const wchar_t* type, unsigned id) noexcept
{
    HRSRC found = FindResourceInLanguage(module, type, MAKEINTRESOURCEW(id));
    if (found == nullptr)
        return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (data == nullptr)
        return {};
    return {data, static_cast<std::uint32_t>(::SizeofResource(module, found))};
}

ResourceData LoadResourceData(const wchar_t* type, unsigned id) noexcept
{
    return LoadResourceData(GetResourceModule(), type, id);
}

DWORD CALLBACK ReadMemoryStream(DWORD_PTR cursor, LPBYTE buffer, LONG wanted, LONG* given) noexcept
{
    auto& stream = *reinterpret_cast<MemoryStreamCursor*>(cursor);
    // With size 10, position 8 and 4096 wanted, 2 bytes go out and the next call gives 0. The
    // lower bound keeps a negative count from becoming a huge size.
    LONG count = std::max<LONG>(0, std::min(wanted, stream.size - stream.position));
    std::memcpy(buffer, stream.data + stream.position, static_cast<std::size_t>(count));
    stream.position += count;
    *given = count;
    return 0;
}
