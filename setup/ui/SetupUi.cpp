#include "setup/ui/SetupUi.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/system/FileVersions.h"
#include "setup/ui/Messages.h"

std::wstring SetupUi::GetProductName(bool refresh)
{
    if (productName_.empty() || refresh) {
        // The call takes the path and puts the name in its place.
        productName_ = packagePath;
        GetFileProductName(productName_);
    }
    return productName_;
}

std::wstring SetupUi::GetTitle(bool refresh)
{
    if (title_.empty() || refresh) {
        title_ = FormatTextById(IDS_SETUP_TITLE, {GetProductName(refresh)});
        SetMessageCaption(title_);
    }
    return title_;
}

void SetupUi::ShowPreparing(unsigned stringId)
{
    if (!UiEnabled)
        return;
    preparing_.Show(::GetActiveWindow());
    preparing_.SetCaption(GetTitle());
    preparing_.SetText(stringId);
}

void SetupUi::SetPreparingText(const std::wstring& text)
{
    if (preparing_.IsShown())
        preparing_.SetText(text);
}

void SetupUi::HidePreparing()
{
    preparing_.Hide();
}

ProgressInterfaces SetupUi::GetProgress()
{
    if (!progressDialog_)
        progressDialog_ = std::make_unique<ProgressDialog>(*this);
    ProgressDialog& dialog = *progressDialog_;
    // Each conversion yields the address of a different base, so the three pointers differ
    // although they share one dialog.
    return {&dialog, &dialog, &dialog};
}

void SetupUi::ReleaseProgress()
{
    progressDialog_.reset();
}
