/*
 * Streams an RTF resource from memory into a rich-edit control through a read callback.
 */
#include "setup/ui/RichTextResource.h"

#include "core/ResourceData.h"

#include <richedit.h>

void ShowRichTextResource(HWND richEdit, unsigned id)
{
    ::SendMessageW(richEdit, EM_SETREADONLY, TRUE, 0);
    const ResourceData text = LoadResourceData(L"RTF_FILE", id);
    if (!text.data)
        return;
    // May live on the stack, because EM_STREAMIN returns only when the reading is over.
    MemoryStreamCursor cursor{static_cast<const BYTE*>(text.data), static_cast<LONG>(text.size), 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cursor), 0, ReadMemoryStream};
    ::SendMessageW(richEdit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}
