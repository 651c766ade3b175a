#pragma once
// How a control's value leaves it: a `SetProperty` event on its dialog's bus.
// The session formats the values it sets, as package-authored values need;
// what the user typed or picked is escaped first, so it arrives as it stands.

#include <string>

class DialogServices;

void PublishPropertyValue(DialogServices& services, const std::wstring& property, const std::wstring& value);
void PublishUserText(DialogServices& services, const std::wstring& property, const std::wstring& text);

// The text in the installer's formatted-text form that formats to itself:
// each bracket and brace becomes its escape sequence.
std::wstring EscapeForFormatting(const std::wstring& text);
