#pragma once
// The "Multiple Instances" dialog: a new instance of the product, or the
// maintenance or upgrade of an installed one picked from a list.

#include "setup/instances/InstanceOptions.h"
#include "window/Dialog.h"
#include "window/DialogResize.h"

class SetupUi;

class InstanceDialog : public ModalDialog {
public:
    InstanceDialog(InstanceOptions& options, SetupUi& ui) : options_(options), ui_(ui) {}

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Initialize();
    void AddColumns();
    void AddInstalledEntries();
    void ChooseNewInstance();
    void ChooseInstalledInstance();
    void FitLocationColumn();
    void Accept();

    InstanceOptions& options_;
    SetupUi& ui_;
    DialogResize resize_;
};

// 0 to go on with the choice made, -1 when the user cancelled. Without an
// installed entry nothing is asked; a quiet run takes what the dialog would
// offer first.
int SelectInstance(InstanceOptions& options, SetupUi& ui);
