/*
 * Wraps Windows Installer calls that return text in lambdas for ReadMsiText, which repeats them
 * with a larger buffer until the text fits. Plain text is formatted by way of a temporary record,
 * so both kinds of formatting end in FormatRecordText.
 */
#include "session/msi/MsiTexts.h"

std::wstring FormatWithRecord(const std::wstring& text, MSIHANDLE install)
{
    if (text.empty())
        return {};
    UniqueMsiHandle record(Msi().MsiCreateRecord(1));
    // Field 0 of a record is its format template; the one data field stays null.
    if (!record || Msi().MsiRecordSetStringW(record.Get(), 0, text.c_str()) != ERROR_SUCCESS)
        return {};
    return FormatRecordText(record.Get(), install);
}

std::wstring FormatRecordText(MSIHANDLE record, MSIHANDLE install)
{
    return ReadMsiText([&](wchar_t* buffer, DWORD* length) {
        return Msi().MsiFormatRecordW(install, record, buffer, length);
    });
}

std::wstring ReadSessionProperty(MSIHANDLE install, const std::wstring& name)
{
    return ReadMsiText([&](wchar_t* buffer, DWORD* length) {
        return Msi().MsiGetPropertyW(install, name.c_str(), buffer, length);
    });
}

unsigned GetRecordFields(MSIHANDLE record, std::vector<std::wstring>& fields)
{
    unsigned count = Msi().MsiRecordGetFieldCount(record);
    // An invalid handle gives the largest unsigned value, for which the loop condition below would
    // hold forever.
    if (count == static_cast<unsigned>(-1))
        return 0;
    for (unsigned field = 0; field <= count; ++field)
        fields.push_back(ReadMsiText([&](wchar_t* buffer, DWORD* length) {
            return Msi().MsiRecordGetStringW(record, field, buffer, length);
        }));
    return count;
}

void ReportLastMsiError()
{
    UniqueMsiHandle record(Msi().MsiGetLastErrorRecord());
    if (record)
        FormatRecordText(record.Get(), 0);
}
