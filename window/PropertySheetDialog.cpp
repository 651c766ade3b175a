/*
 * Builds a property sheet from page objects and runs it to its end. Each page's address travels in
 * its page description, so that Procedure can find the object when the page's window is made, and
 * the first page made also attaches the sheet object to the sheet's window. The pages keep
 * failures in the sheet's store, so one failing page silences the handlers of the others.
 */
#include "window/PropertySheetDialog.h"

#include "core/ResourceData.h"
#include "core/ResourceModule.h"

#include <stdexcept>

// Posted and not sent, so that the message being handled returns to the sheet before it closes.
void PropertyPage::EndAfterFailure() noexcept
{
    // Pages do not answer the cancel query once a failure is kept, so the
    // sheet closes.
    ::PostMessageW(Sheet(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

INT_PTR CALLBACK PropertyPage::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    DialogBase* self = FromWindow(window);
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<PropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        // Done before Dispatch, so the page's own WM_INITDIALOG handler already runs with the
        // sheet attached.
        page->sheet_->TakeSheetWindow(::GetParent(window));
        self = page;
    }
    return Dispatch(self, window, message, wParam, lParam);
}

void PropertySheetDialog::AddPage(PropertyPage& page)
{
    page.sheet_ = this;
    page.ShareFailures(failures_);
    pages_.push_back(&page);
}

INT_PTR PropertySheetDialog::RunModal(HWND owner, DWORD flags, const std::wstring& caption)
{
    std::vector<HPROPSHEETPAGE> handles;
    for (PropertyPage* page : pages_) {
        PROPSHEETPAGEW description{};
        // The first layouts: the pages and the sheet use no later field, and the
        // common controls of Windows 2000 (5.81) refuse a size they do not know.
        description.dwSize = PROPSHEETPAGEW_V1_SIZE;
        description.hInstance = GetResourceModule();
        // The page of the resource language, which the loader alone would not take.
        description.dwFlags = PSP_DLGINDIRECT;
        // Kept in the page because PageAnswer has to return this same pointer.
        page->template_ =
            static_cast<const DLGTEMPLATE*>(LoadResourceData(description.hInstance, RT_DIALOG, page->templateId_).data);
        description.pResource = page->template_;
        description.pfnDlgProc = PropertyPage::Procedure;
        description.lParam = reinterpret_cast<LPARAM>(page);
        HPROPSHEETPAGE handle = description.pResource ? ::CreatePropertySheetPageW(&description) : nullptr;
        if (!handle) {
            // Only PropertySheetW takes over the handles, so those made so far are freed here.
            for (HPROPSHEETPAGE made : handles)
                ::DestroyPropertySheetPage(made);
            throw std::runtime_error("a property page could not be made");
        }
        handles.push_back(handle);
    }

    PROPSHEETHEADERW header{};
    header.dwSize = PROPSHEETHEADERW_V1_SIZE;
    // A modeless sheet would return at once, and Detach would run while it was still open.
    header.dwFlags = flags & ~PSH_MODELESS;
    header.hwndParent = owner;
    header.hInstance = GetResourceModule();
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(handles.size());
    header.phpage = handles.data();
    INT_PTR result = ::PropertySheetW(&header);
    Detach();
    failures_.RethrowIfFailed();
    return result;
}

// An answer of 101 becomes the template address of the page made from template 101. 0, -1 and an
// id that matches no page go back unchanged.
LRESULT PropertySheetDialog::PageAnswer(LRESULT answer) const noexcept
{
    if (answer > 0)
        for (const PropertyPage* page : pages_)
            if (page->templateId_ == static_cast<UINT>(answer))
                return reinterpret_cast<LRESULT>(page->template_);
    return answer;
}

std::optional<LRESULT> PropertySheetDialog::HandleMessage(UINT, WPARAM, LPARAM)
{
    return std::nullopt;
}

void PropertySheetDialog::TakeSheetWindow(HWND sheet)
{
    if (!Handle())
        Attach(sheet);
}
