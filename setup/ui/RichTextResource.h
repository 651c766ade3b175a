#pragma once

#include <windows.h>

// Makes the rich-edit control read-only and fills it with the RTF_FILE
// resource of the id; a missing resource leaves it empty.
void ShowRichTextResource(HWND richEdit, unsigned id);
