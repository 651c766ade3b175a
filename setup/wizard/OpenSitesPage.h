#pragma once
// The wizard's page for prerequisites that the user fetches by hand: their
// web sites open in the browser, and Finish checks that they have been
// installed meanwhile.

#include "setup/wizard/PrerequisitesWizardPage.h"

#include <string>

class OpenSitesPage final : public PrerequisitesWizardPage {
public:
    explicit OpenSitesPage(PrereqWizardSheet& sheet);

protected:
    std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitPage() override;
    LRESULT OnSetActive() override;
    LRESULT OnWizardBack() override;
    bool OnWizardFinish() override;
    std::vector<AnchoredControl> ResizeMap() const override;

private:
    std::wstring UrlOf(int item) const;
    std::wstring SelectedUrl() const;
    void ShowContextMenu(POINT screen);
    void CopySelectedUrl() const;

    HWND list_ = nullptr;
};

// The text on the clipboard as Unicode text, owned by the window; false when
// the clipboard cannot be opened.
bool CopyTextToClipboard(HWND owner, const std::wstring& text);
