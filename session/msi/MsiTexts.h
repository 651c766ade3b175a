#pragma once
// Texts read from Windows Installer: properties, formatted texts and records,
// record fields. Every failure gives an empty text.

#include "session/msi/MsiLibrary.h"

#include <string>
#include <vector>

// Runs a call that writes a text into a caller's buffer: first with no room to
// learn the length, then again with room, as often as the text grows meanwhile.
template <class Call>
std::wstring ReadMsiText(Call call)
{
    wchar_t none[1] = L"";
    DWORD length = 0;
    UINT result = call(none, &length);
    std::wstring text;
    while (result == ERROR_MORE_DATA) {
        text.assign(length + 1, L'\0');
        length = static_cast<DWORD>(text.size());
        result = call(text.data(), &length);
    }
    if (result != ERROR_SUCCESS)
        return {};
    text.resize(length);
    return text;
}

std::wstring FormatWithRecord(const std::wstring& text, MSIHANDLE install);
std::wstring FormatRecordText(MSIHANDLE record, MSIHANDLE install);
std::wstring ReadSessionProperty(MSIHANDLE install, const std::wstring& name);

// Every field of the record as text, field 0 first; returns the record's field
// count (the index of its highest field).
unsigned GetRecordFields(MSIHANDLE record, std::vector<std::wstring>& fields);

// Fetches and formats the installer's last error record, which also clears it
// for the next failure; nothing is shown.
void ReportLastMsiError();
