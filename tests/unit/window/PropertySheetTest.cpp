/*
 * Runs real wizards through RunModal, which blocks the test until the sheet closes, so every
 * button press has to come from the pages themselves. Each page passes three notifications to a
 * function set by the test, which may post a press for later. Pages and sheet write to one shared
 * log, and the order of its entries is what the tests compare.
 */
#include "tests/unit/TestDialogs.h"
#include "window/PostedWork.h"
#include "window/PropertySheetDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A page that answers the wizard's notifications by the test's script.
class ScriptedPage : public PropertyPage {
public:
    ScriptedPage(UINT templateId, std::string name, Log& log) : PropertyPage(templateId), name_(std::move(name)), log_(log) {}
    std::function<LRESULT(ScriptedPage&, UINT code)> onNotify;

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message != WM_NOTIFY || !onNotify)
            return std::nullopt;
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code != PSN_SETACTIVE && code != PSN_WIZNEXT && code != PSN_WIZFINISH)
            return std::nullopt;
        const LRESULT answer = onNotify(*this, code);
        // Written after the script has returned, so a script that throws leaves no entry.
        log_.push_back(name_ + (code == PSN_SETACTIVE ? ":active" : code == PSN_WIZNEXT ? ":next" : ":finish") + "=" +
                       std::to_string(answer));
        return answer;
    }

private:
    std::string name_;
    Log& log_;
};

class LoggingSheet : public PropertySheetDialog {
public:
    explicit LoggingSheet(Log& log) : log_(log) {}

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_APP)
            return std::nullopt;
        log_.push_back("sheet:app");
        return 0;
    }

private:
    Log& log_;
};

// Takes two trips through the message queue: the work is posted to the page, and running it posts
// the button message to the sheet. Messages the script posted before, such as the one that sets
// the wizard buttons, are therefore taken before the press. The page is held by reference and must
// outlive the sheet.
void Press(ScriptedPage& page, int button)
{
    PostWork(page.Handle(), [&page, button] { ::PostMessageW(page.Sheet(), PSM_PRESSBUTTON, button, 0); });
}

TEST(PropertySheetDialog, WizardPagesSteerTheSheetThroughTheirNotificationAnswers)
{
    Log log;
    LoggingSheet sheet(log);
    ScriptedPage one(IDD_TEST_PAGE_ONE, "one", log);
    ScriptedPage two(IDD_TEST_PAGE_TWO, "two", log);
    int nextCalls = 0;
    one.onNotify = [&](ScriptedPage& page, UINT code) -> LRESULT {
        if (code == PSN_SETACTIVE) {
            ::PostMessageW(page.Sheet(), PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
            ::PostMessageW(page.Sheet(), WM_APP, 0, 0);
            Press(page, PSBTN_NEXT);
            return 0;
        }
        // The first Next is refused: the page stays, and Next is pressed again.
        if (++nextCalls == 1) {
            Press(page, PSBTN_NEXT);
            // -1 keeps the wizard on this page; the press posted above brings the second call,
            // which returns 0 and lets it move on.
            return -1;
        }
        return 0;
    };
    two.onNotify = [&](ScriptedPage& page, UINT code) -> LRESULT {
        if (code == PSN_SETACTIVE) {
            ::PostMessageW(page.Sheet(), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
            Press(page, PSBTN_FINISH);
        }
        return 0;
    };
    sheet.AddPage(one);
    sheet.AddPage(two);
    sheet.RunModal(nullptr, PSH_WIZARD | PSH_WIZARDHASFINISH, L"Test wizard");
    EXPECT_EQ(log, (Log{"one:active=0", "sheet:app", "one:next=-1", "one:next=0", "two:active=0", "two:finish=0"}));
}

TEST(PropertySheetDialog, AFailingPageClosesTheSheetAndTheFailureIsThrownAfterIt)
{
    Log log;
    LoggingSheet sheet(log);
    ScriptedPage one(IDD_TEST_PAGE_ONE, "one", log);
    ScriptedPage two(IDD_TEST_PAGE_TWO, "two", log);
    one.onNotify = [&](ScriptedPage& page, UINT code) -> LRESULT {
        if (code == PSN_SETACTIVE)
            Press(page, PSBTN_NEXT);
        return 0;
    };
    // Thrown at the page's first notification, PSN_SETACTIVE, so the log ends with the first
    // page's entries.
    two.onNotify = [&](ScriptedPage&, UINT) -> LRESULT { throw std::runtime_error("page failed"); };
    sheet.AddPage(one);
    sheet.AddPage(two);
    EXPECT_THROW(sheet.RunModal(nullptr, PSH_WIZARD, L"Test wizard"), std::runtime_error);
    EXPECT_EQ(log, (Log{"one:active=0", "one:next=0"}));
}

}  // namespace
