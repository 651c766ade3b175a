#pragma once
// What every page of the prerequisites wizard shares: the sheet's hook on
// activation, the header image with its line under the title texts, the
// "IsExterior" property by which the sheet places the page, and the page's
// resize layout.

#include "window/DialogResize.h"
#include "window/PropertySheetDialog.h"

#include <vector>

class PrereqWizardSheet;

// A refresh request that each page reads in its own way.
inline constexpr UINT kPageRefresh = WM_USER + 100;

class PrerequisitesWizardPage : public PropertyPage {
public:
    PrerequisitesWizardPage(UINT templateId, PrereqWizardSheet& sheet, bool hasHeader);

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) final;

    // The page's own messages, after the shared handling.
    virtual std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnInitPage() {}
    // The answers of the wizard notifications: 0 the following page, -1 stay,
    // else the dialog id of the page to show.
    virtual LRESULT OnSetActive() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    // False refuses to finish; true clears the sheet's cancelled flag.
    virtual bool OnWizardFinish() { return true; }
    virtual std::vector<AnchoredControl> ResizeMap() const = 0;
    // Sizes the images to the page once it is first placed.
    virtual void PlaceImages();

    PrereqWizardSheet& sheet;

private:
    void OnInitDialog();
    void OnPlaced();
    HBRUSH HeaderBackground(HWND text, HDC dc);
    std::optional<LRESULT> OnNotify(const NMHDR& header);

    bool hasHeader_;
    bool imagesPlaced_ = false;
    DialogResize resize_;
};
