#pragma once
// The wizard's first page: the welcome text over the exterior image.

#include "setup/wizard/PrerequisitesWizardPage.h"
#include "window/WindowSubclass.h"

// The welcome text's control: drawn over the image, with no caret or text
// cursor, and the image under it redrawn whenever it scrolls.
class TransparentRichEdit final : public WindowSubclass {
protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class WelcomePage final : public PrerequisitesWizardPage {
public:
    explicit WelcomePage(PrereqWizardSheet& sheet);

protected:
    std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitPage() override;
    LRESULT OnSetActive() override;
    LRESULT OnWizardNext() override;
    std::vector<AnchoredControl> ResizeMap() const override;
    void PlaceImages() override;

private:
    void RedrawUnderText();

    TransparentRichEdit text_;
};
