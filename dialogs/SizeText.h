#pragma once
// A size in kilobytes as the dialogs show it: a number and KB, MB or GB.

#include <string>

std::wstring FormatSizeText(double kilobytes);
