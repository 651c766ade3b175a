#pragma once
// Failures turned into text for the user: string-table loading, message
// formatting and the error boxes of caught exceptions.

#include <windows.h>

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

class Exception;

// In the resource language; a text the module lacks comes from the executable.
std::wstring LoadStringResource(HMODULE module, unsigned id);

// One insert of a message-format text. The call site says what each insert
// is, so a translated text whose placeholders differ shows odd text, never
// reads an argument that was not given.
class MessageArgument {
public:
    MessageArgument(const wchar_t* text) noexcept : spec_(L"ls"), value_(reinterpret_cast<DWORD_PTR>(text)) {}
    MessageArgument(const std::wstring& text) noexcept : MessageArgument(text.c_str()) {}
    MessageArgument(const char* text) noexcept : spec_(L"hs"), value_(reinterpret_cast<DWORD_PTR>(text)) {}
    MessageArgument(int number) noexcept : spec_(L"d"), value_(static_cast<DWORD_PTR>(number)) {}

    const wchar_t* Spec() const noexcept { return spec_; }
    DWORD_PTR Value() const noexcept { return value_; }

private:
    const wchar_t* spec_;
    DWORD_PTR value_;
};

// Formats a message-format text (%1!ls! and the like); inserts beyond the given
// arguments stay in the text as they are written.
std::wstring FormatMessageText(std::wstring_view format, unsigned id, std::initializer_list<MessageArgument> arguments);
// The text of a string id of the resource module, formatted.
std::wstring FormatMessageById(unsigned id, std::initializer_list<MessageArgument> arguments = {});
std::wstring GetWin32ErrorMessage(DWORD code);

std::wstring ComposeExceptionReport(const Exception& exception) noexcept;
std::wstring ComposeStdExceptionReport(const std::exception& exception) noexcept;
void ReportException(const Exception& exception, HWND owner) noexcept;
void ReportStdException(const std::exception& exception, HWND owner) noexcept;
// Reports whatever the exception pointer holds, by its kind.
void ReportCaughtException(std::exception_ptr failure, HWND owner) noexcept;
