/*
 * Creates its window through CreateEdit, with kEditStyle unchanged.
 */
#include "dialogs/controls/MaskedEditControl.h"

HWND MaskedEditControl::Create(int left, int top, int width, int height)
{
    return CreateEdit(kEditStyle, left, top, width, height);
}
