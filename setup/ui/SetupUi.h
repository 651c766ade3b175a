#pragma once
// The bootstrapper's windows for the whole run: the window title with the
// product's name, the "Preparing..." window and the progress dialog.

#include "setup/ui/PreparingDialog.h"
#include "setup/ui/ProgressDialog.h"

#include <memory>
#include <string>

struct ProgressInterfaces {
    ProgressReporter* reporter;
    DiskSpacePrompt* diskSpace;
    StepProgress* steps;
};

class SetupUi {
public:
    // The product name of the setup executable's version resource, or its path
    // when it names none; computed once unless a refresh is asked for.
    std::wstring GetProductName(bool refresh = false);
    // "<product name> Setup" in the current UI language.
    std::wstring GetTitle(bool refresh = false);

    // Shows "Preparing..." with the string, or only changes the text when it
    // is up already; nothing in a quiet run.
    void ShowPreparing(unsigned stringId);
    // Changes the text of "Preparing..." while it is up; any thread may call
    // it while the one that showed it waits.
    void SetPreparingText(const std::wstring& text);
    void HidePreparing();

    // The progress dialog, made on first use.
    ProgressInterfaces GetProgress();
    void ReleaseProgress();

    std::wstring packagePath;

private:
    std::wstring title_;
    std::wstring productName_;
    PreparingDialog preparing_;
    std::unique_ptr<ProgressDialog> progressDialog_;
};
