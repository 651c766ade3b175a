#include "setup/languages/LanguageNames.h"

#include "core/TextFormat.h"

std::wstring GetLanguageName(LANGID language)
{
    const LCID locale = MAKELCID(language, SORT_DEFAULT);
    const int length = ::GetLocaleInfoW(locale, LOCALE_SNATIVELANGNAME, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring name(static_cast<std::size_t>(length), L'\0');
    if (::GetLocaleInfoW(locale, LOCALE_SNATIVELANGNAME, name.data(), length) <= 0)
        return {};
    name.resize(static_cast<std::size_t>(length - 1));
    return name;
}

std::wstring FormatLanguageLine(LANGID language)
{
    return FormatText(L"%d-%s", {static_cast<int>(language), GetLanguageName(language)});
}
