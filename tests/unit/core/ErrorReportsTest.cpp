/*
 * Checks the texts shown to the user for exceptions, message ids and Windows error codes. The
 * exception reports and the lookups by id rest on string resources in the module the test program
 * supplies, while the formatting test passes its format text directly.
 */
#include "core/ErrorReports.h"
#include "core/ExceptionHandling.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "tests/unit/TestStrings.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

TEST(ErrorReports, ExceptionsOfBothFamiliesAreShownThroughTheirFormats)
{
    EXPECT_EQ(ComposeExceptionReport(Exception("disk on fire")), L"Exception - disk on fire");
    EXPECT_EQ(ComposeStdExceptionReport(std::runtime_error("bad things")), L"Standard Library exception - bad things");
    EXPECT_EQ(ComposeStdExceptionReport(std::bad_alloc()), L"Standard Library exception - std::bad_alloc");
}

TEST(ErrorReports, ExceptionWidensItsTextByteForByte)
{
    // Byte 0xE9 becomes the character U+00E9 with the same value, without going through a code
    // page.
    Exception failure("caf\xe9");
    EXPECT_EQ(failure.message, std::wstring(L"caf\u00e9"));
    EXPECT_EQ(failure.line, 133);
    EXPECT_STREQ(failure.sourceFile, L"..\\core\\ExceptionHandling");
}

TEST(ErrorReports, StringsOfAnyLengthLoadWhole)
{
    std::wstring text = LoadStringResource(GetResourceModule(), IDS_TEST_LONG_TEXT);
    // The last ten of the 300 characters are compared as well, which would show a text cut short
    // by a fixed buffer.
    EXPECT_EQ(text.size(), 300u);
    EXPECT_EQ(text.substr(290), L"0123456789");
    // An id without a string gives an empty text and no exception.
    EXPECT_EQ(LoadStringResource(GetResourceModule(), 59999), L"");
}

TEST(ErrorReports, FormattingFailuresNameTheIdAndEndWithoutBlank)
{
    std::wstring text = FormatMessageById(59999, {L"unused"});
    EXPECT_EQ(text.rfind(L"Format message error [win32 error 0x", 0), 0u) << text;
    // 0xea5f is 59999 in hexadecimal, the id asked for above.
    EXPECT_NE(text.find(L"] while composing the message for [id 0xea5f]."), std::wstring::npos) << text;
    EXPECT_EQ(text.back(), L'.');
}

TEST(ErrorReports, OnlyTheInsertsTheCallerGivesAreFilled)
{
    // One insert is given, so %2 stays in the text as written. The type of the argument decides,
    // not the one in the format: %1!d! with a string still prints the string. Blanks at the end
    // are dropped.
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    } cases[] = {
        {L"Exception - %1!ls!", L"Exception - one"},
        {L"%1!ls! and %2!ls!", L"one and %2!ls!"},
        {L"%1!d! is read as text", L"one is read as text"},
        {L"%1 bare", L"one bare"},
        {L"line%nbreak 100%% %2", L"line\r\nbreak 100% %2"},
        {L"trailing %", L"trailing %"},
        {L"trailing blanks   ", L"trailing blanks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMessageText(c.format, 1, {L"one"}), c.expected) << c.format;
    // Narrow text and numbers are accepted as inserts too.
    EXPECT_EQ(FormatMessageText(L"%1!hs! %2!d!", 1, {"narrow", 42}), L"narrow 42");
}

TEST(ErrorReports, Win32ErrorsGetTheSystemText)
{
    EXPECT_EQ(GetWin32ErrorMessage(ERROR_FILE_NOT_FOUND).empty(), false);
    EXPECT_EQ(GetWin32ErrorMessage(ERROR_FILE_NOT_FOUND).back() != L' ', true);
    // A code the system has no text for gives a message naming that code, not an empty string.
    EXPECT_EQ(GetWin32ErrorMessage(0xE0DEAD01), L"Failed to get Windows error message [win32 error 0xe0dead01].");
}

}  // namespace
