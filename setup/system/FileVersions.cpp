/*
 * Reads version resources through functions looked up in version.dll at run time. The library is
 * loaded once, on first use, and kept. Both queries first have ReadVersionBlock copy the whole
 * resource into a buffer, and then look up values inside that buffer.
 */
#include "setup/system/FileVersions.h"

#include "core/SystemLibrary.h"

#include <cstdio>
#include <new>
#include <vector>

namespace {

// version.dll is loaded from the system folder: a planted copy beside the
// setup program must never be picked up.
struct VersionFunctions {
    // Must stay the first member: members are initialized in the order of declaration, and the
    // lookups below need the loaded module.
    UniqueModule module = LoadSystemLibrary(L"version.dll");
    decltype(&::GetFileVersionInfoSizeW) infoSize = FindExport<decltype(infoSize)>(module.Get(), "GetFileVersionInfoSizeW");
    decltype(&::GetFileVersionInfoW) info = FindExport<decltype(info)>(module.Get(), "GetFileVersionInfoW");
    decltype(&::VerQueryValueW) query = FindExport<decltype(query)>(module.Get(), "VerQueryValueW");

    bool Loaded() const { return infoSize && info && query; }
};

const VersionFunctions& VersionLibrary()
{
    static const VersionFunctions functions;
    return functions;
}

DWORD ReadVersionBlock(const std::wstring& file, std::vector<BYTE>& block)
{
    const VersionFunctions& version = VersionLibrary();
    if (!version.Loaded())
        return ERROR_PROC_NOT_FOUND;
    DWORD ignored = 0;
    DWORD size = version.infoSize(file.c_str(), &ignored);
    // A file without a version resource ends here too, with the error that the system gives for
    // it.
    if (size == 0)
        return ::GetLastError();
    // The size comes from the file, so one too large to allocate becomes an error code and does
    // not throw out of the query.
    try {
        block.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!version.info(file.c_str(), 0, size, block.data()))
        return ::GetLastError();
    return 0;
}

// The value of a sub-block, or null when the block has none.
const void* QueryVersionValue(std::vector<BYTE>& block, const wchar_t* subBlock, UINT& length)
{
    void* value = nullptr;
    length = 0;
    // Calls the function without a Loaded test, so it may be used only after ReadVersionBlock has
    // returned 0. The value found points into the block and is valid only as long as the block is.
    if (!VersionLibrary().query(block.data(), subBlock, &value, &length) || length == 0)
        return nullptr;
    return value;
}

}  // namespace

void LoadVersionFunctions()
{
    VersionLibrary();
}

DWORD GetFileVersionNumbers(const std::wstring& file, DWORD& mostSignificant, DWORD& leastSignificant)
{
    mostSignificant = 0;
    leastSignificant = 0;
    std::vector<BYTE> block;
    if (DWORD error = ReadVersionBlock(file, block))
        return error;
    UINT length = 0;
    auto fixed = static_cast<const VS_FIXEDFILEINFO*>(QueryVersionValue(block, L"\\", length));
    // A missing or short fixed part is no error: the numbers stay 0.
    if (fixed != nullptr && length >= sizeof *fixed) {
        mostSignificant = fixed->dwFileVersionMS;
        leastSignificant = fixed->dwFileVersionLS;
    }
    return 0;
}

bool GetFileProductName(std::wstring& text)
{
    std::vector<BYTE> block;
    if (ReadVersionBlock(text, block) != 0)
        return false;
    // Without a translation table the names are looked for under US English, code page 1250.
    WORD language = 1033, codePage = 1250;
    UINT length = 0;
    auto translation = static_cast<const WORD*>(QueryVersionValue(block, L"\\VarFileInfo\\Translation", length));
    // A translation is two words, language and then code page; only the first pair is used.
    if (translation != nullptr && length >= 2 * sizeof(WORD)) {
        language = translation[0];
        codePage = translation[1];
    }
    wchar_t subBlock[64];
    // The defaults 1033 and 1250 give "\StringFileInfo\040904e2\ProductName".
    std::swprintf(subBlock, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", language, codePage);
    auto name = static_cast<const wchar_t*>(QueryVersionValue(block, subBlock, length));
    if (name == nullptr || name[0] == L'\0')
        return false;
    // The path is overwritten only now, when a name is certain. The count stops at the terminator
    // and never runs past the value's length.
    text.assign(name, wcsnlen(name, length));
    return true;
}
