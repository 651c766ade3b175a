/*
 * Shows the licence text with Decline chosen at first, and derives the buttons from the radio
 * buttons on each click and each activation, so an earlier answer still counts when the user comes
 * back.
 */
#include "setup/wizard/LicensePage.h"

#include "resources/StringIds.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/RichTextResource.h"
#include "setup/wizard/PrereqWizardSheet.h"

LicensePage::LicensePage(PrereqWizardSheet& sheet) : PrerequisitesWizardPage(IDD_PREREQ_LICENSE, sheet, true) {}

void LicensePage::OnInitPage()
{
    ShowRichTextResource(Item(IDC_LICENSE_TEXT), IDR_LICENSE_TEXT);
    ::CheckRadioButton(Handle(), IDC_ACCEPT, IDC_DECLINE, IDC_DECLINE);
}

void LicensePage::UpdateButtons()
{
    sheet.EnableButton(kWizardBack, sheet.welcomeShown);
    accepted = ::IsDlgButtonChecked(Handle(), IDC_ACCEPT) == BST_CHECKED;
    sheet.EnableButton(kWizardNext, accepted);
    // Finish needs more than Next: with a required prerequisite unmet, the user has to go on
    // through the pages.
    sheet.EnableButton(kWizardFinish, accepted && sheet.manager.AreRequiredMet());
}

std::optional<LRESULT> LicensePage::HandlePageMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED ||
        (LOWORD(wParam) != IDC_ACCEPT && LOWORD(wParam) != IDC_DECLINE))
        return std::nullopt;
    UpdateButtons();
    return 0;
}

LRESULT LicensePage::OnSetActive()
{
    UpdateButtons();
    return 0;
}

LRESULT LicensePage::OnWizardNext()
{
    // UpdateButtons disables Back when no welcome page was shown, but the page that follows can go
    // back to this one.
    sheet.EnableButton(kWizardBack, true);
    return 0;
}

std::vector<AnchoredControl> LicensePage::ResizeMap() const
{
    return {{IDC_LICENSE_TEXT, SizeX | SizeY}, {IDC_ACCEPT, MoveY},         {IDC_DECLINE, MoveY},
            {IDC_HEADER_IMAGE, SizeX},         {IDC_HEADER_LINE, SizeX}};
}
