/*
 * Turns string ids, error codes and exceptions into text for the user and shows it in message
 * boxes. A message is loaded, its inserts are rewritten to match the arguments passed,
 * FormatMessageW expands them, and trailing spaces are cut. The Compose functions build on this
 * with ever simpler fallbacks, so the noexcept Report functions have something to show even when
 * formatting throws. ReportCaughtException sorts a failure by its type and hands it on to them.
 */
#include "core/ErrorReports.h"

#include "core/ExceptionHandling.h"
#include "core/Handle.h"
#include "core/ResourceModule.h"
#include "core/StringTable.h"
#include "core/Text.h"
#include "resources/StringIds.h"

#include <cwctype>
#include <vector>

namespace {

std::wstring HexCode(DWORD value)
{
    // A DWORD has at most eight hex digits, so the buffer has room to spare; callers write the 0x
    // themselves.
    wchar_t buffer[16];
    swprintf(buffer, 16, L"%lx", static_cast<unsigned long>(value));
    return buffer;
}

// Rewrites the format so that every insert within the arguments carries the
// type its argument has, and every other insert becomes plain text.
std::wstring SanitizeFormat(std::wstring_view format, std::initializer_list<MessageArgument> arguments)
{
    std::wstring out;
    out.reserve(format.size() + 8);
    std::size_t i = 0;
    while (i < format.size()) {
        wchar_t c = format[i];
        if (c != L'%') {
            out += c;
            ++i;
            continue;
        }
        // A lone percent sign at the end is doubled, so that FormatMessageW prints it rather than
        // looking for an insert.
        if (i + 1 >= format.size()) {
            out += L"%%";
            break;
        }
        // Takes at most two digits: %123 is insert 12 followed by the text 3.
        std::size_t digits = i + 1;
        while (digits < format.size() && digits - i <= 2 && std::iswdigit(format[digits]))
            ++digits;
        // Both characters are copied in one step; otherwise the second sign of %%1 would be read
        // as the start of insert 1.
        if (digits == i + 1 || format[i + 1] == L'0') {
            // %n, %%, %0 and the other escapes keep their meaning.
            out.append(format.substr(i, 2));
            i += 2;
            continue;
        }
        std::wstring_view number = format.substr(i + 1, digits - i - 1);
        std::size_t end = digits;
        // Steps over the type written in the text. Without a closing mark, everything up to the
        // end counts as the type.
        if (end < format.size() && format[end] == L'!') {
            std::size_t close = format.find(L'!', end + 1);
            end = close == std::wstring_view::npos ? format.size() : close + 1;
        }
        std::size_t index = static_cast<std::size_t>(StringToInt(number));
        // With one wide string given, "%1!d! of %2!d!" becomes "%1!ls! of %%2!d!": the first
        // insert takes the argument's type, the second is printed as it was written.
        if (index <= arguments.size()) {
            out += L'%';
            out += number;
            out += L'!';
            out += arguments.begin()[index - 1].Spec();
            out += L'!';
        } else {
            out += L"%%";
            out.append(format.substr(i + 1, end - i - 1));
        }
        i = end;
    }
    return out;
}

}  // namespace

// An id that neither table has yields an empty string, not an exception.
std::wstring LoadStringResource(HMODULE module, unsigned id)
{
    std::wstring text = ReadStringTableEntry(module, id);
    // The report formats and the installation run's messages exist in the
    // executable's table only: a language library lacks them.
    const HMODULE executable = ::GetModuleHandleW(nullptr);
    if (text.empty() && module != executable)
        text = ReadStringTableEntry(executable, id);
    return text;
}

std::wstring FormatMessageText(std::wstring_view format, unsigned id, std::initializer_list<MessageArgument> arguments)
{
    std::wstring safeFormat = SanitizeFormat(format, arguments);
    std::vector<DWORD_PTR> values;
    for (const MessageArgument& argument : arguments)
        values.push_back(argument.Value());
    // The extra zero keeps the array from being empty when there are no arguments, so data() has
    // an element to point to.
    values.push_back(0);

    // From string, allocated buffer, the format's own line breaks dropped.
    const DWORD flags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                        FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(flags, safeFormat.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&buffer), 0,
                                    reinterpret_cast<va_list*>(values.data()));
    // FormatMessageW allocated the buffer with LocalAlloc; the owner frees it even if copying the
    // text throws.
    UniqueLocalMemory owner(buffer);
    std::wstring out;
    if (length != 0 && buffer != nullptr) {
        out.assign(buffer, length);
    } else {
        // A length of zero counts as failure. The caller then gets a text naming the error and the
        // message id instead of an exception.
        DWORD error = ::GetLastError();
        out = L"Format message error [win32 error 0x" + HexCode(error) + L"] while composing the message for [id 0x" +
              HexCode(id) + L"]. ";
    }
    TrimTrailingSpaces(out);
    return out;
}

std::wstring FormatMessageById(unsigned id, std::initializer_list<MessageArgument> arguments)
{
    return FormatMessageText(LoadStringResource(GetResourceModule(), id), id, arguments);
}

std::wstring GetWin32ErrorMessage(DWORD code)
{
    // System messages may hold inserts of their own, for which there are no arguments here, so
    // they must be left unexpanded.
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                        FORMAT_MESSAGE_MAX_WIDTH_MASK;
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    UniqueLocalMemory owner(buffer);
    std::wstring out = length != 0 && buffer != nullptr
                           ? std::wstring(buffer, length)
                           : L"Failed to get Windows error message [win32 error 0x" + HexCode(code) + L"]. ";
    // The width mask turns the line break that ends a system message into a space, which is cut
    // here.
    TrimTrailingSpaces(out);
    return out;
}

std::wstring ComposeExceptionReport(const Exception& exception) noexcept
{
    // Each stage needs less than the one before: a formatted report, then a fixed text loaded
    // without formatting, then an empty string.
    try {
        unsigned id = exception.GetKind() == 1 ? IDS_REPORT_WIN32_ERROR : IDS_REPORT_EXCEPTION;
        return FormatMessageById(id, {exception.message});
    } catch (...) {
    }
    try {
        return LoadStringResource(GetResourceModule(), IDS_REPORT_COMPOSE_FAILED);
    } catch (...) {
        return {};
    }
}

std::wstring ComposeStdExceptionReport(const std::exception& exception) noexcept
{
    try {
        return FormatMessageById(IDS_REPORT_STD_EXCEPTION, {exception.what()});
    } catch (...) {
    }
    try {
        return LoadStringResource(GetResourceModule(), IDS_REPORT_COMPOSE_FAILED);
    } catch (...) {
        return {};
    }
}

void ReportException(const Exception& exception, HWND owner) noexcept
{
    // A null caption gives the box the system's default error title.
    std::wstring text = ComposeExceptionReport(exception);
    ::MessageBoxW(owner, text.c_str(), nullptr, MB_ICONERROR);
}

void ReportStdException(const std::exception& exception, HWND owner) noexcept
{
    std::wstring text = ComposeStdExceptionReport(exception);
    ::MessageBoxW(owner, text.c_str(), nullptr, MB_ICONERROR);
}

void ReportCaughtException(std::exception_ptr failure, HWND owner) noexcept
{
    if (!failure)
        return;
    // Rethrowing is how the type behind an exception_ptr is found out. Exception::Report leads
    // back to ReportException.
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& exception) {
        exception.Report(owner);
    } catch (const std::exception& exception) {
        ReportStdException(exception, owner);
    } catch (...) {
        ReportException(Exception("Unknown exception"), owner);
    }
}
