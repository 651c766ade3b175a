/*
 * Checks the command line with which setup starts a copy of itself and the batch script that
 * deletes a file and then itself. The relaunch tests parse a command line, build the new one from
 * its options and pass-through text, and in one case parse that again as the copy would.
 */
#include "setup/app/RelaunchCommandLine.h"
#include "setup/app/SelfDeletingFile.h"

#include <gtest/gtest.h>

// The pass-through text is appended unchanged, so "/qn TARGETDIR=x" follows the closing quote
// without a blank. The options come in a fixed order: /exenoui precedes /exelang even when given
// after it.
TEST(RelaunchCommandLine, CarriesTheUiAndLanguageOptionsBeforeThePassThroughText)
{
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* expected;
    } cases[] = {
        {L"", L"\"C:\\Temp\\setup.exe\" /OriginalPath:\"E:\\setup.exe\""},
        {L"/qn TARGETDIR=x", L"\"C:\\Temp\\setup.exe\" /OriginalPath:\"E:\\setup.exe\"/qn TARGETDIR=x"},
        {L"/exelang 1031 /exenoui /qn",
         L"\"C:\\Temp\\setup.exe\" /OriginalPath:\"E:\\setup.exe\" /exenoui /exelang 1031 /qn"},
        {L"/exebasicui", L"\"C:\\Temp\\setup.exe\" /OriginalPath:\"E:\\setup.exe\" /exebasicui"},
    };
    for (const Case& c : cases) {
        ParsedCommandLine parsed = ParseCommandLine(c.commandLine);
        EXPECT_EQ(RelaunchCommandLine(L"C:\\Temp\\setup.exe", L"E:\\setup.exe", parsed.options, parsed.passThrough),
                  c.expected);
    }
}

TEST(RelaunchCommandLine, TheCopyFindsTheOptionsItWasGiven)
{
    ParsedCommandLine first = ParseCommandLine(L"/exenoui /exelang 1031 PROPERTY=1");
    std::wstring line = RelaunchCommandLine(L"C:\\T\\s.exe", L"E:\\s.exe", first.options, first.passThrough);
    // Cutting at the first blank drops the program name, which works only because this path
    // contains none.
    ParsedCommandLine copy = ParseCommandLine(line.substr(line.find(L' ')));
    const ParsedOption* original = FindOption(copy.options, kOriginalPathOption);
    ASSERT_TRUE(original);
    EXPECT_EQ(original->value, L"E:\\s.exe");
    EXPECT_TRUE(FindOption(copy.options, kNoUiOption));
    const ParsedOption* language = FindOption(copy.options, kLanguageOption);
    ASSERT_TRUE(language);
    EXPECT_EQ(language->value, L"1031");
    EXPECT_EQ(copy.passThrough, L" PROPERTY=1");
}

// The script's own deletion has to come last, after the loop has seen the other file gone.
TEST(SelfDeleteScript, WaitsBetweenTriesAndDoublesPercentSigns)
{
    EXPECT_EQ(SelfDeleteScript(L"C:\\Temp\\100%\\setup.exe", L"C:\\Temp\\EXE1.tmp.bat"),
              L"@echo off \r\n"
              L"ATTRIB -r \"C:\\Temp\\100%%\\setup.exe\" \r\n"
              L":try \r\n"
              L"del \"C:\\Temp\\100%%\\setup.exe\" \r\n"
              L"if not exist \"C:\\Temp\\100%%\\setup.exe\" goto done\r\n"
              L"ping -n 2 127.0.0.1 >nul\r\n"
              L"goto try\r\n"
              L":done\r\n"
              L"ATTRIB -r \"C:\\Temp\\EXE1.tmp.bat\" \r\n"
              L"del \"C:\\Temp\\EXE1.tmp.bat\" | cls");
}
