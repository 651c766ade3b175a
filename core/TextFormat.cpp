/*
 * Fills the placeholders of a text from a typed argument list in one pass from left to right.
 * Arguments are consumed only by placeholders that fit them, and inserted text is not scanned for
 * placeholders. FormatTextById loads the text from the resource module and hands it to the same
 * routine.
 */
#include "core/TextFormat.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"

std::wstring FormatText(std::wstring_view format, std::initializer_list<TextArgument> arguments)
{
    std::wstring out;
    out.reserve(format.size() + 32);
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        wchar_t c = format[i];
        // A % at the very end gets a null kind and is copied like an ordinary character.
        wchar_t kind = i + 1 < format.size() ? format[i + 1] : L'\0';
        if (c != L'%' || (kind != L's' && kind != L'd' && kind != L'%')) {
            out += c;
            continue;
        }
        ++i;
        if (kind == L'%') {
            out += L'%';
            continue;
        }
        bool fits = next != arguments.end() && (kind == L's' ? std::holds_alternative<std::wstring_view>(*next)
                                                              : std::holds_alternative<int>(*next));
        // The argument is not consumed here, so the next placeholder is tried with it: "%s %d"
        // with the single number 5 gives "%s 5".
        if (!fits) {
            out += L'%';
            out += kind;
            continue;
        }
        if (kind == L's')
            out += std::get<std::wstring_view>(*next);
        else
            out += std::to_wstring(std::get<int>(*next));
        ++next;
    }
    return out;
}

std::wstring FormatTextById(unsigned id, std::initializer_list<TextArgument> arguments)
{
    return FormatText(LoadStringResource(GetResourceModule(), id), arguments);
}
