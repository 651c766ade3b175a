#pragma once
// Keys as the keyboard gives them to the focused control: posted, so that
// the dialog manager of the window's own message loop sees them.

#include "tests/harness/Window.h"

// WM_KEYDOWN and WM_KEYUP of the virtual key to the window.
bool PressKey(const Window& window, UINT key);
