#pragma once
// The licence page: the licence text, and Next only once it is accepted.

#include "setup/wizard/PrerequisitesWizardPage.h"

class LicensePage final : public PrerequisitesWizardPage {
public:
    explicit LicensePage(PrereqWizardSheet& sheet);

    void UpdateButtons();

    bool accepted = false;

protected:
    std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitPage() override;
    LRESULT OnSetActive() override;
    LRESULT OnWizardNext() override;
    std::vector<AnchoredControl> ResizeMap() const override;
};
