/*
 * Loads the library once and remembers the outcome, failure included.
 */
#include "core/RichEditLibrary.h"

#include "core/SystemLibrary.h"

bool LoadRichEdit() noexcept
{
    static const UniqueModule library = LoadSystemLibrary(L"RICHED20.DLL");
    return static_cast<bool>(library);
}
