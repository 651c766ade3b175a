#pragma once
// The installer's action-start text: the word Action, the time, a colon, the
// action's name with a full stop, and its description.

#include <string>

// False for a text with fewer than three blanks. The description has no white
// space at either end.
bool ParseActionStartText(const std::wstring& text, std::wstring& name, std::wstring& description);
