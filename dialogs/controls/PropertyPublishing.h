#pragma once
// How a control's value leaves it: a `SetProperty` event on its dialog's bus.

#include <string>

class DialogServices;

void PublishPropertyValue(DialogServices& services, const std::wstring& property, const std::wstring& value);
