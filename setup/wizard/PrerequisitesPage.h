#pragma once
// The list of the prerequisites with their check marks and actions, the
// download folder, and the step that Next leads to.

#include "setup/wizard/PrerequisitesWizardPage.h"

#include <string>

// What Next does from the list page.
enum PrerequisitesNextStep : int {
    kNextDownload = 0,
    kNextOpenSites = 1,
    kNextInstall = 2,
    kNextNothing = 4,
};

// Downloads come first, then the web sites, then the installs.
PrerequisitesNextStep ChooseNextStep(int downloads, int sites, int installs) noexcept;
// The string id of the action's text in the list.
unsigned ActionTextId(int action) noexcept;

class PrerequisitesPage final : public PrerequisitesWizardPage {
public:
    explicit PrerequisitesPage(PrereqWizardSheet& sheet);

    void Fill();
    void Update();

protected:
    std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitPage() override;
    LRESULT OnSetActive() override;
    LRESULT OnWizardNext() override;
    std::vector<AnchoredControl> ResizeMap() const override;

private:
    std::optional<LRESULT> OnListNotify(const NMHDR& header);
    // False vetoes the change of the check box.
    bool OnCheckChanging(int item, bool checked);
    void SetItemChecked(int item, bool checked);
    bool MayUncheck(std::size_t index);
    void ShowContextMenu(POINT screen);
    void ShowNextStep();
    void OnBrowse();
    void BuildDownloadQueue();
    std::size_t IndexOf(int item) const;

    HWND list_ = nullptr;
    PrerequisitesNextStep nextStep_ = kNextNothing;
    bool filling_ = true;
    LRESULT lastNext_ = 0;
};
