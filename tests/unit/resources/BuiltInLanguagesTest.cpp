// The ten languages built into the executable: each a complete copy of the
// English resources, with the placeholders of every English text in the same
// order, and dialogs whose texts fit their controls. A failure lists what a
// language lacks, so a text added in English shows where it is still missing.
#include "core/ResourceData.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "tests/NarrowText.h"
#include "window/WindowText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr LANGID kEnglish = 0x409;
// English is in the list too: it is checked like the others and counts in the comparison with the
// number of version resources.
constexpr LANGID kLanguages[] = {kEnglish, 0x407, 0x40C, 0xC0A, 0x410, 0x416, 0x419, 0x411, 0x804, 0x412};
constexpr unsigned kDialogs[] = {IDD_PREPARING,       IDD_PROGRESS,       IDD_LANGUAGE,     IDD_INSTANCES,
                                 IDD_PREREQ_LIST,     IDD_PREREQ_DOWNLOAD, IDD_PREREQ_WELCOME, IDD_PREREQ_SITES,
                                 IDD_PREREQ_INSTALL, IDD_PREREQ_LICENSE};

// The module of the running test program, so the resources checked are the ones linked into it.
const HMODULE executable = ::GetModuleHandleW(nullptr);

// Collects numeric resource names. A name that is a real string is passed over, because its
// pointer would otherwise be stored as a number.
BOOL CALLBACK AddName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) noexcept
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<unsigned>*>(list)->push_back(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) noexcept
{
    reinterpret_cast<std::vector<LANGID>*>(list)->push_back(language);
    return TRUE;
}

// Whether the resource exists in exactly this language, not only in another one.
bool HasOwn(const wchar_t* type, unsigned id, LANGID language)
{
    // The enumeration names the languages actually stored, while an ordinary lookup may settle for
    // another language and hide a gap. A resource that does not exist leaves the list empty, which
    // gives false.
    std::vector<LANGID> languages;
    ::EnumResourceLanguagesW(executable, type, MAKEINTRESOURCEW(id), AddLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}

// The texts of the string tables in exactly this language, by id.
std::map<unsigned, std::wstring> TextsOf(LANGID language)
{
    // String tables are stored in blocks of 16 texts, and the names enumerated here are block
    // numbers starting at 1, not text ids.
    std::vector<unsigned> blocks;
    ::EnumResourceNamesW(executable, RT_STRING, AddName, reinterpret_cast<LONG_PTR>(&blocks));
    std::map<unsigned, std::wstring> texts;
    for (unsigned block : blocks) {
        // A block the language lacks is skipped, so its ids are absent from the result and show up
        // as missing in the comparison with English.
        if (!HasOwn(RT_STRING, block, language))
            continue;
        HRSRC found = ::FindResourceExW(executable, RT_STRING, MAKEINTRESOURCEW(block), language);
        const auto* at = static_cast<const wchar_t*>(::LockResource(::LoadResource(executable, found)));
        // Block 7 holds the ids 96 to 111: (7 - 1) * 16 is 96, plus the index from 0 to 15.
        for (unsigned index = 0; index < 16; ++index) {
            // Each text is a length word followed by that many characters, with no terminating
            // null. A length of 0 marks an id without a text, but its length word still has to be
            // stepped over to stay in line with the index.
            const std::size_t length = static_cast<std::uint16_t>(*at++);
            if (length != 0)
                texts[(block - 1) * 16 + index] = std::wstring(at, length);
            at += length;
        }
    }
    return texts;
}

// Returns the printf placeholders in the order they occur, spelled as in the text. "%s: %5.1f%%"
// gives "%s", "%5.1f" and "%%"; the doubled percent sign counts as well, so a translation cannot
// drop it unnoticed.
std::vector<std::wstring> Placeholders(const std::wstring& text)
{
    static const std::wregex placeholder(L"%[-+ #0]*[0-9]*(\\.[0-9]+)?[hlL]*[a-zA-Z%]");
    std::vector<std::wstring> found;
    for (auto match = std::wsregex_iterator(text.begin(), text.end(), placeholder); match != std::wsregex_iterator();
         ++match)
        found.push_back(match->str());
    return found;
}

// Gives a locale name such as en-US for the failure messages. If the system does not know the
// language, the buffer stays empty and so does the name.
std::string LanguageName(LANGID language)
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
    ::LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    return Narrow(name);
}

TEST(BuiltInLanguages, EveryLanguageHasEveryEnglishTextWithItsPlaceholdersInOrder)
{
    const std::map<unsigned, std::wstring> english = TextsOf(kEnglish);
    // Without this an empty English map would let the comparison pass with nothing compared.
    ASSERT_TRUE(english.contains(IDS_PREPARING));
    // The report formats and the installation run's own texts are English only.
    EXPECT_FALSE(english.contains(IDS_REPORT_EXCEPTION));
    EXPECT_FALSE(english.contains(IDS_INVALID_COMMAND_LINE));
    for (LANGID language : kLanguages) {
        const std::map<unsigned, std::wstring> texts = TextsOf(language);
        std::string missing, extra, placeholders;
        for (const auto& [id, text] : english) {
            // The placeholder lists are compared whole, so number, spelling and order all count:
            // "%s %d" in English against "%d %s" in a translation is reported.
            const auto translated = texts.find(id);
            if (translated == texts.end())
                missing += " " + std::to_string(id);
            else if (Placeholders(translated->second) != Placeholders(text))
                placeholders += " " + std::to_string(id);
        }
        // The other direction: a text left in a translation after its English original was removed
        // is found only here.
        for (const auto& entry : texts)
            if (!english.contains(entry.first))
                extra += " " + std::to_string(entry.first);
        EXPECT_EQ(missing, "") << LanguageName(language) << " lacks these texts";
        EXPECT_EQ(extra, "") << LanguageName(language) << " has texts that English does not have";
        EXPECT_EQ(placeholders, "") << LanguageName(language) << " differs from English in the placeholders of these texts";
    }
}

TEST(BuiltInLanguages, EveryLanguageHasEveryDialogMenuRtfTextAndVersion)
{
    // The type is either one of the system's RT_ values, which are numbers in pointer form, or a
    // name such as RTF_FILE. The resource calls take both.
    struct Resource {
        const wchar_t* type;
        unsigned id;
    };
    std::vector<Resource> resources{{RT_MENU, IDM_PREREQ_LIST}, {RT_MENU, IDM_PREREQ_SITES},
                                    {L"RTF_FILE", IDR_WELCOME_TEXT}, {L"RTF_FILE", IDR_LICENSE_TEXT},
                                    {RT_VERSION, 1}};
    for (unsigned dialog : kDialogs)
        resources.push_back({RT_DIALOG, dialog});
    for (LANGID language : kLanguages) {
        std::string missing;
        for (const Resource& resource : resources)
            if (!HasOwn(resource.type, resource.id, language))
                missing += " " + std::to_string(resource.id);
        EXPECT_EQ(missing, "") << LanguageName(language) << " lacks these resources";
    }
    // The loop has looked for a version resource in every listed language, so an equal count also
    // rules out one in a language that is not listed.
    std::vector<LANGID> versions;
    ::EnumResourceLanguagesW(executable, RT_VERSION, MAKEINTRESOURCEW(1), AddLanguage, reinterpret_cast<LONG_PTR>(&versions));
    EXPECT_EQ(versions.size(), std::size(kLanguages));
}

// The size the text needs in the control's font, laid out as the control lays it out.
SIZE NeededSize(HWND control, const std::wstring& text, int width, bool wraps)
{
    // The control's own font has to be selected before measuring, and the old one put back before
    // the device context is released.
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT bounds{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), -1, &bounds, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    // DT_CALCRECT draws nothing and only adjusts the rectangle. A single line stretches it to the
    // right; with word breaks the width is kept and the height grows, except that a word wider
    // than the control still pushes the right edge out.
    return {bounds.right, bounds.bottom};
}

// What does not fit, one line for each control.
std::string ClippedTexts(HWND dialog)
{
    std::string clipped;
    // Walks the dialog's direct children only.
    for (HWND control = ::GetWindow(dialog, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        const std::wstring text = ReadWindowText(control);
        wchar_t className[32] = L"";
        ::GetClassNameW(control, className, 32);
        const LONG style = ::GetWindowLongW(control, GWL_STYLE);
        RECT client{};
        ::GetClientRect(control, &client);
        int width = client.right;
        bool wraps = false;
        if (text.empty())
            continue;
        if (::lstrcmpiW(className, L"Static") == 0) {
            // The types up to SS_RIGHT are left, centred and right aligned text, which a static
            // control wraps. The later types are measured as a single line.
            wraps = (style & SS_TYPEMASK) <= SS_RIGHT;
        } else if (::lstrcmpiW(className, L"Button") == 0) {
            // Everything that is not a push button is measured as if it had a box. A push button
            // loses its two edges and 4 pixels: at a width of 75 and an edge of 2, 67 remain for
            // the text.
            const LONG kind = style & BS_TYPEMASK;
            // A check box or radio button draws its box, and a gap, left of the text.
            if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON)
                width -= ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
            else
                width -= 2 * ::GetSystemMetrics(SM_CXEDGE) + 4;
            wraps = (style & BS_MULTILINE) != 0;
        } else {
            // Controls of other classes, such as edit fields, are not measured.
            continue;
        }
        const SIZE needed = NeededSize(control, text, width, wraps);
        // The width compared is the reduced one, while the height is that of the whole client
        // area.
        if (needed.cx > width || needed.cy > client.bottom)
            clipped += "\n  control " + std::to_string(::GetDlgCtrlID(control)) + " \"" + Narrow(text) + "\" needs " +
                       std::to_string(needed.cx) + "x" + std::to_string(needed.cy) + ", has " + std::to_string(width) +
                       "x" + std::to_string(client.bottom);
    }
    return clipped;
}

// Handles no message, so the dialog manager does its default work and the template is laid out
// without any of the program's own dialog code.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) noexcept
{
    return FALSE;
}

// Creates each dialog in each language and measures its controls. The rich edit library is loaded
// first, because a dialog with a control of an unregistered class is not created.
TEST(BuiltInLanguages, NoDialogTextOfAnyLanguageIsClipped)
{
    ::LoadLibraryW(L"riched20.dll");
    // The wizard's pages are child windows: a hidden parent holds them.
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    for (LANGID language : kLanguages) {
        // Has to come before the loads of this round, since LoadResourceData is given no language.
        SetResourceLanguage(language);
        for (unsigned id : kDialogs) {
            const ResourceData dialog = LoadResourceData(executable, RT_DIALOG, id);
            ASSERT_NE(dialog.data, nullptr) << id;
            HWND window = ::CreateDialogIndirectParamW(executable, static_cast<const DLGTEMPLATE*>(dialog.data), parent,
                                                       PlainDialog, 0);
            ASSERT_NE(window, nullptr) << LanguageName(language) << " dialog " << id;
            EXPECT_EQ(ClippedTexts(window), "") << LanguageName(language) << " dialog " << id;
            ::DestroyWindow(window);
        }
    }
    // Otherwise the last language of the list would stay set for the tests that run afterwards.
    SetResourceLanguage(0);
    ::DestroyWindow(parent);
}

}  // namespace
