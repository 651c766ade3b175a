// The language dialog of a package with two language libraries besides the
// ten built-in languages, driven through the window harness, and the chosen
// language's texts afterwards; and /exelang of a built-in language.
#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/e2e/SetupFiles.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// Both the language dialog and "Preparing..." have the window class #32770, so the waits below
// tell them apart by the child control with one of these identifiers.
constexpr int kLanguageList = 1042;
constexpr int kPreparingText = 1001;
// 0x407 is 1031 in decimal, the form in which the command-line test further down passes German.
constexpr LANGID kGerman = 0x407;
constexpr LANGID kDutch = 0x413;
constexpr LANGID kPolish = 0x415;
// The probe's own name, as the system picks it for the user's language.
const std::wstring kProduct = ProductNameOf(ExecutableFolder() + L"\\languages_setup.exe");


// The event the probe waits for before it ends.
class EndEvent {
public:
    // The name holds the process id and a counter, so neither a parallel test process nor the next
    // case of a loop shares an event with this one. The event is manual-reset and starts
    // unsignalled: once signalled it stays so, and the probe finds it even when it starts waiting
    // later. name_ is declared before event_ and therefore exists when CreateEventW reads it.
    EndEvent()
        : name_(L"LanguagesProbeEnd" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++made_)),
          event_(::CreateEventW(nullptr, TRUE, FALSE, name_.c_str()))
    {
    }
    const std::wstring& Name() const { return name_; }
    void Signal() const { ::SetEvent(event_.Get()); }

private:
    static inline int made_ = 0;
    std::wstring name_;
    UniqueKernelHandle event_;
};

// Empty when the probe ends, or the wait runs out, before a dialog with the language list appears.
std::optional<Window> WaitForLanguageDialog(const ChildProcess& probe)
{
    std::optional<Window> found;
    WaitUntil(
        [&] {
            for (const Window& window : TopLevelWindows(probe.Id(), {.className = L"#32770"}))
                if (window.Child(kLanguageList))
                    found = window;
            // A probe that has ended can show nothing more, so its exit stops the wait early.
            return found.has_value() || probe.HasExited();
        });
    return found;
}

// The dialog's caption is the run's title too: "Preparing..." is the window that has its text.
std::optional<Window> WaitForPreparing(const ChildProcess& probe, const std::wstring& title)
{
    std::optional<Window> found;
    WaitUntil(
        [&] {
            for (const Window& window : TopLevelWindows(probe.Id(), {.className = L"#32770", .caption = title}))
                if (window.Child(kPreparingText))
                    found = window;
            return found.has_value() || probe.HasExited();
        });
    return found;
}

// The languages of the list's items, in the list's order.
std::vector<LANGID> ListedLanguages(const Window& list)
{
    std::vector<LANGID> languages;
    // An error result of -1 lets the loop run zero times and gives an empty list. Both messages
    // return their answer as the result, so they work on a list of another process without shared
    // memory.
    const auto count = static_cast<int>(::SendMessageW(list.Handle(), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        languages.push_back(static_cast<LANGID>(::SendMessageW(list.Handle(), CB_GETITEMDATA, i, 0)));
    return languages;
}

// A language that is not listed gives an index equal to the item count, which CB_SETCURSEL answers
// by clearing the selection. The message sends the dialog no CBN_SELCHANGE, so the selection is
// there to be read when OK is clicked.
void Choose(const Window& list, LANGID language)
{
    const std::vector<LANGID> languages = ListedLanguages(list);
    const auto index = std::find(languages.begin(), languages.end(), language) - languages.begin();
    ::SendMessageW(list.Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

TEST(LanguageChoice, TheChosenLibrarysTextsAreShownAfterwards)
{
    struct Case {
        LANGID language;
        std::wstring title;
        std::wstring preparing;
    } cases[] = {
        {kGerman, L"Installation von " + kProduct, L"Vorbereitung..."},
        {kDutch, L"Installatie van " + kProduct, L"Voorbereiden..."},
    };
    for (const Case& c : cases) {
        // Made anew for each case: the manual-reset event of the case before is already signalled
        // and would end this probe at once.
        EndEvent end;
        ChildProcess probe(ExecutableFolder() + L"\\languages_setup.exe", {.arguments = L" " + end.Name()});
        const auto dialog = WaitForLanguageDialog(probe);
        ASSERT_TRUE(dialog) << Narrow(DescribeWindows(probe));
        const Window list = *dialog->Child(kLanguageList);
        // In ascending order of the numbers, because the listed languages are sorted before they
        // are compared. The order on screen is not checked, but a missing, extra or repeated
        // language fails.
        const std::vector<LANGID> offered{kGerman, 0x409, 0x40C, 0x410, 0x411, 0x412, kDutch, kPolish, 0x416,
                                          0x419, 0x804, 0xC0A};
        std::vector<LANGID> listed;
        EXPECT_TRUE(WaitUntil([&] {
            listed = ListedLanguages(list);
            std::sort(listed.begin(), listed.end());
            return listed == offered;
        })) << listed.size() << " languages listed";

        Choose(list, c.language);
        ASSERT_TRUE(dialog->Child(IDOK)->Click());
        const auto preparing = WaitForPreparing(probe, c.title);
        ASSERT_TRUE(preparing) << Narrow(DescribeWindows(probe));
        EXPECT_TRUE(WaitForText(*preparing->Child(kPreparingText), c.preparing))
            << Narrow(preparing->Child(kPreparingText)->Text());
        // The probe lives until this signal, so the texts above are read while its window still
        // stands.
        end.Signal();
        EXPECT_EQ(probe.WaitForExit(kStateTimeout), 0u);
    }
}

// The test build runs this test on a French system too.
TEST(LanguageChoice, ABuiltInLanguageOnTheCommandLineShowsWhateverTheSystemsLanguage)
{
    // The number after the event's name chooses the language, so the test waits for "Preparing..."
    // directly and clicks nothing.
    EndEvent end;
    ChildProcess probe(ExecutableFolder() + L"\\languages_setup.exe", {.arguments = L" " + end.Name() + L" 1031"});
    const auto preparing = WaitForPreparing(probe, L"Installation von " + kProduct);
    ASSERT_TRUE(preparing) << Narrow(DescribeWindows(probe));
    EXPECT_TRUE(WaitForText(*preparing->Child(kPreparingText), L"Vorbereitung..."))
        << Narrow(preparing->Child(kPreparingText)->Text());
    end.Signal();
    EXPECT_EQ(probe.WaitForExit(kStateTimeout), 0u);
}

TEST(LanguageChoice, CancelEndsTheRunWithoutAMessage)
{
    // The event is never signalled here, so the exit comes from the button and not from the usual
    // end of the probe.
    EndEvent end;
    ChildProcess probe(ExecutableFolder() + L"\\languages_setup.exe", {.arguments = L" " + end.Name()});
    const auto dialog = WaitForLanguageDialog(probe);
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(probe));
    ASSERT_TRUE(dialog->Child(IDCANCEL)->Click());
    EXPECT_EQ(probe.WaitForExit(kStateTimeout), static_cast<DWORD>(-1)) << Narrow(DescribeWindows(probe));
}

// The keyboard gives Alt+F4 to the focused drop-down list.
TEST(LanguageChoice, AltF4EndsTheRunAsCancelDoes)
{
    EndEvent end;
    ChildProcess probe(ExecutableFolder() + L"\\languages_setup.exe", {.arguments = L" " + end.Name()});
    const auto dialog = WaitForLanguageDialog(probe);
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(probe));
    // A key message carries the repeat count in its low word, the scan code from bit 16 and the
    // state of Alt in bit 29. With F4's usual scan code 0x3E this makes 0x203E0001.
    const LPARAM altDown = (static_cast<LPARAM>(::MapVirtualKeyW(VK_F4, MAPVK_VK_TO_VSC)) << 16) | (1 << 29) | 1;
    // Posted, not sent, so that it passes through the probe's message loop as a real key press
    // does.
    ASSERT_TRUE(::PostMessageW(dialog->Child(kLanguageList)->Handle(), WM_SYSKEYDOWN, VK_F4, altDown));
    EXPECT_EQ(probe.WaitForExit(kStateTimeout), static_cast<DWORD>(-1)) << Narrow(DescribeWindows(probe));
}

}  // namespace
