#pragma once
// A modal property sheet (also in wizard mode) with page objects. Pages are
// dialogs of this layer made from templates of the resource module; the sheet
// object takes the messages of the sheet's own window once its first page is
// made. A failure of a page's handler cancels the sheet, and RunModal throws
// it once the sheet has closed.

#include "window/Dialog.h"
#include "window/WindowSubclass.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

class PropertySheetDialog;

class PropertyPage : public DialogBase {
public:
    explicit PropertyPage(UINT templateId) noexcept : templateId_(templateId) {}

    // The sheet's window, once the page is made.
    HWND Sheet() const noexcept { return ::GetParent(Handle()); }

protected:
    void EndAfterFailure() noexcept override;

private:
    friend class PropertySheetDialog;
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    UINT templateId_;
    // The template the page is made from, in the resource language.
    const DLGTEMPLATE* template_ = nullptr;
    PropertySheetDialog* sheet_ = nullptr;
};

class PropertySheetDialog : public WindowSubclass {
public:
    // Pages show in the order they are added; each must outlive RunModal.
    void AddPage(PropertyPage& page);
    // The header flags (PSH_WIZARD and the like) and the caption; gives
    // PropertySheetW's result.
    INT_PTR RunModal(HWND owner, DWORD flags, const std::wstring& caption);
    // A wizard page's answer to PSN_WIZNEXT or PSN_WIZBACK that names a page
    // by its template id, as the sheet knows that page: by its template.
    LRESULT PageAnswer(LRESULT answer) const noexcept;

protected:
    // The sheet window's messages; the default leaves them all to the sheet.
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class PropertyPage;
    void TakeSheetWindow(HWND sheet);

    std::vector<PropertyPage*> pages_;
    CallbackFailure failures_;
};
