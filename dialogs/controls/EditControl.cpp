/*
 * Creates the Edit control's window, adding password masking or multiline input to the common edit
 * style.
 */
#include "dialogs/controls/EditControl.h"

HWND EditControl::Create(int left, int top, int width, int height)
{
    DWORD style = kEditStyle;
    const int attributes = GetAttributes();
    if (attributes & EditAttribute::Password)
        style |= ES_PASSWORD;
    // ES_WANTRETURN makes Enter insert a line break instead of pressing the default button.
    if (attributes & EditAttribute::Multiline)
        style |= ES_MULTILINE | ES_WANTRETURN;
    return CreateEdit(style, left, top, width, height);
}
