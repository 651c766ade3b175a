/*
 * Follows an RTF resource from lookup to display. LoadResourceData returns its address and size, a
 * MemoryStreamCursor keeps the reading position, and ReadMemoryStream copies from there as the
 * callback of a rich edit control.
 */
#include "core/ResourceData.h"
#include "core/SystemLibrary.h"

#include "tests/unit/TestStrings.h"

#include <richedit.h>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Compared byte for byte with the embedded resource, so both must change together, down to a final
// newline.
constexpr std::string_view kRtf = "{\\rtf1\\ansi Streamed {\\b text} from a resource.}";

TEST(ResourceData, AResourceIsFoundByTypeAndIdOrIsEmpty)
{
    ResourceData found = LoadResourceData(L"RTF", IDR_TEST_RTF);
    ASSERT_NE(found.data, nullptr);
    EXPECT_EQ(std::string_view(static_cast<const char*>(found.data), found.size), kRtf);

    // An unknown id and a known id under the wrong type must both give a null address with size
    // zero.
    for (ResourceData missing : {LoadResourceData(L"RTF", IDR_TEST_MISSING), LoadResourceData(L"BITMAP", IDR_TEST_RTF)}) {
        EXPECT_EQ(missing.data, nullptr);
        EXPECT_EQ(missing.size, 0u);
    }
}

TEST(ResourceData, TheCursorHandsOutWhatIsLeftThenEnds)
{
    BYTE bytes[100] = {1, 2, 3};
    MemoryStreamCursor cursor{bytes, 100, 0};
    BYTE buffer[4096];
    LONG given = -1;
    EXPECT_EQ(ReadMemoryStream(reinterpret_cast<DWORD_PTR>(&cursor), buffer, 4096, &given), 0u);
    EXPECT_EQ(given, 100);
    EXPECT_EQ(buffer[2], 3);
    // At the end the callback still returns 0, meaning no error, and reports zero bytes, which is
    // how a rich edit control learns that the stream is over.
    EXPECT_EQ(ReadMemoryStream(reinterpret_cast<DWORD_PTR>(&cursor), buffer, 4096, &given), 0u);
    EXPECT_EQ(given, 0);

    // Here the buffer is the limit: 40 bytes are left, 30 fit, and the position moves from 60 to
    // 90.
    MemoryStreamCursor partway{bytes, 100, 60};
    EXPECT_EQ(ReadMemoryStream(reinterpret_cast<DWORD_PTR>(&partway), buffer, 30, &given), 0u);
    EXPECT_EQ(given, 30);
    EXPECT_EQ(partway.position, 90);
}

TEST(ResourceData, ARichEditControlReadsTheResourceThroughTheCursor)
{
    // Loading the library registers the window class, so it comes before CreateWindowExW and stays
    // loaded until the window is gone.
    UniqueModule richEdit = LoadSystemLibrary(L"riched20.dll");
    ASSERT_TRUE(richEdit);
    HWND edit = ::CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_POPUP | ES_MULTILINE, 0, 0, 300, 100, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    ResourceData rtf = LoadResourceData(L"RTF", IDR_TEST_RTF);
    // The cursor can live on the stack because EM_STREAMIN reads the whole stream before
    // SendMessageW returns.
    MemoryStreamCursor cursor{static_cast<const BYTE*>(rtf.data), static_cast<LONG>(rtf.size), 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cursor), 0, ReadMemoryStream};
    ::SendMessageW(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    wchar_t text[100] = {};
    ::GetWindowTextW(edit, text, 100);
    EXPECT_STREQ(text, L"Streamed text from a resource.");
    ::DestroyWindow(edit);
}

}  // namespace
