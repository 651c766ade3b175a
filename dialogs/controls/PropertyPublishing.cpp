#include "dialogs/controls/PropertyPublishing.h"

#include "dialogs/controls/DialogServices.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"

void PublishPropertyValue(DialogServices& services, const std::wstring& property, const std::wstring& value)
{
    services.GetEventBus().Publish(EventMessage(EventId::SetProperty, property, value));
}

void PublishUserText(DialogServices& services, const std::wstring& property, const std::wstring& text)
{
    PublishPropertyValue(services, property, EscapeForFormatting(text));
}

std::wstring EscapeForFormatting(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'[' || c == L']' || c == L'{' || c == L'}') {
            escaped += L"[\\";
            escaped += c;
            escaped += L']';
        } else {
            escaped += c;
        }
    }
    return escaped;
}
