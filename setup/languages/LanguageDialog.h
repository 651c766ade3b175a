#pragma once
// The "Installer Language" dialog: one drop-down list of the languages the
// setup can show its texts in, each under its own name.

#include "window/Dialog.h"
#include "window/WindowSubclass.h"

#include <string>
#include <utility>
#include <vector>

class LanguageDialog : public ModalDialog {
public:
    // The default is selected first; the first entry of the sorted list when
    // it is not offered.
    LanguageDialog(std::vector<LANGID> languages, LANGID defaultLanguage, std::wstring title)
        : languages_(std::move(languages)), default_(defaultLanguage), title_(std::move(title))
    {
    }

    // The language of the entry selected when OK was pressed.
    LANGID Chosen() const noexcept { return chosen_; }

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The drop-down list keeps every Alt key to itself under Wine: Alt+F4
    // goes on to the window's default handling, which closes the dialog.
    class CloseKeyPass final : public WindowSubclass {
    protected:
        std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    void Initialize();
    void Accept();

    std::vector<LANGID> languages_;
    LANGID default_;
    std::wstring title_;
    LANGID chosen_ = 0;
    CloseKeyPass listKeys_;
};
