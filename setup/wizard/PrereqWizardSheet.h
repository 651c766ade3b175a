#pragma once
// The full-UI front end of the prerequisites step: a resizable wizard whose
// pages show the welcome text and the licence, let the user choose what to
// do with each prerequisite, and then download, open the web sites and
// install. The pages work on the manager; the sheet gives them its buttons,
// title, images and bold font.

#include "core/Handle.h"
#include "setup/wizard/DownloadPage.h"
#include "setup/wizard/InstallPage.h"
#include "setup/wizard/LicensePage.h"
#include "setup/wizard/OpenSitesPage.h"
#include "setup/wizard/PrerequisitesPage.h"
#include "setup/wizard/WelcomePage.h"
#include "window/DialogResize.h"
#include "window/PropertySheetDialog.h"

#include <string>

class PrerequisitesManager;
class SetupUi;

// The wizard frame's own controls.
enum WizardButton : int {
    kWizardBack = 12323,
    kWizardNext = 12324,
    kWizardFinish = 12325,
    kWizardCancel = IDCANCEL,
    kWizardHelp = 9,
};
inline constexpr int kWizardDivider = 12326;
inline constexpr int kWizardHeader = 12327;

// The button that Enter presses: Next while it is enabled, else Finish, else
// Back, else Cancel.
int DefaultWizardButton(bool back, bool next, bool finish) noexcept;

// The header image's height for a page of the width.
int HeaderImageHeight(int pageWidth) noexcept;

class PrereqWizardSheet final : public PropertySheetDialog {
public:
    PrereqWizardSheet(PrerequisitesManager& manager, SetupUi& ui);
    ~PrereqWizardSheet() override;

    // Runs modally, owned by the window, until it and its workers have ended.
    void Run(HWND owner);

    // Back, Next and Finish through the frame, which then makes Next the
    // default button while it is enabled, else Finish, else Back, else Cancel;
    // any other button directly.
    void EnableButton(int id, bool enabled);
    void SetTitle();
    void OnPageActivated();
    // The page asks to be placed in the sheet's client area.
    void PlacePage(HWND page) const;
    HFONT GetBoldFont(HWND titleControl);
    HBITMAP GetExteriorBitmap(HWND target);
    HBITMAP GetHeaderBitmap(HWND target);
    // A pattern brush of the header image once it is made; null before.
    HBRUSH GetHeaderBrush();

    PrerequisitesManager& manager;
    SetupUi& ui;
    // Set until a page finishes the wizard: still set afterwards means the
    // user cancelled.
    bool cancelled = true;
    bool welcomeShown;
    bool licenseShown;
    int pagesBeforeList = 0;

    WelcomePage welcome;
    LicensePage license;
    PrerequisitesPage list;
    DownloadPage download;
    OpenSitesPage sites;
    InstallPage install;

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND CurrentPage() const;

    std::wstring title_;
    HBITMAP exterior_ = nullptr;
    HBITMAP header_ = nullptr;
    UniqueGdiObject boldFont_;
    UniqueGdiObject headerBrush_;
    bool activated_ = false;
    DialogResize resize_;
};
