#pragma once
// The printf-style texts of the string tables ("%s Setup", "%d%%"). Only the
// placeholders the call site gives arguments for are filled, each only with an
// argument of its own kind: a translation with a wrong or extra placeholder
// shows it as written instead of reading an argument that is not there.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using TextArgument = std::variant<std::wstring_view, int>;

// %s takes a text, %d a number, %% is a percent sign; the arguments are taken
// in order. A placeholder whose argument is missing or of the other kind, and
// every other % sequence, stays in the text as it is.
std::wstring FormatText(std::wstring_view format, std::initializer_list<TextArgument> arguments);
// The string of the resource module, formatted.
std::wstring FormatTextById(unsigned id, std::initializer_list<TextArgument> arguments);
