/*
 * Finds the object behind a dialog window and turns its answer into what the dialog manager
 * expects. A message goes from the window procedure to Dispatch, which tries posted work first and
 * HandleMessage second, both inside the failure guard. A kept failure shuts out later messages and
 * asks the window to end, and RunModal throws it after the system's modal loop is over.
 */
#include "window/Dialog.h"

#include "core/ResourceData.h"
#include "core/ResourceModule.h"
#include "window/PostedWork.h"

DialogBase::~DialogBase()
{
    // A window that outlives its object no longer reaches it.
    if (HWND window = Handle())
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
}

DialogBase* DialogBase::FromWindow(HWND window) noexcept
{
    return reinterpret_cast<DialogBase*>(::GetWindowLongPtrW(window, DWLP_USER));
}

bool ReturnsResultDirectly(UINT message) noexcept
{
    switch (message) {
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
        return true;
    default:
        return false;
    }
}

INT_PTR DialogBase::Dispatch(DialogBase* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Some messages, such as WM_SETFONT, come before WM_INITDIALOG has stored the object, and the
    // destructor clears the slot again.
    if (!self)
        return FALSE;
    if (message == WM_INITDIALOG)
        self->window_ = window;
    std::optional<LRESULT> result;
    // After a failure the window only ends; its handlers do not run again.
    if (!self->Failures().Failed()) {
        result = self->Failures().Run(std::optional<LRESULT>{}, [&]() -> std::optional<LRESULT> {
            if (RunPostedWork(message, lParam))
                return 0;
            return self->HandleMessage(message, wParam, lParam);
        });
        if (self->Failures().Failed())
            self->EndAfterFailure();
    }
    // Done after the handler, which may still need the window. Work left in the queue would leak,
    // since its messages die with the window.
    if (message == WM_NCDESTROY) {
        DiscardPostedWork(window);
        self->window_ = nullptr;
    }
    if (!result)
        // Unhandled, WM_INITDIALOG lets the system set the focus.
        return message == WM_INITDIALOG ? TRUE : FALSE;
    // For example, a page's -1 for PSN_WIZNEXT goes into DWLP_MSGRESULT and TRUE is returned,
    // while a brush for WM_CTLCOLORSTATIC is itself the return value.
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(*result);
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, static_cast<LONG_PTR>(*result));
    return TRUE;
}

INT_PTR ModalDialog::RunModal(HWND owner, UINT templateId)
{
    // The template of the resource language, which the loader alone would not take.
    const HMODULE module = GetResourceModule();
    const ResourceData dialog = LoadResourceData(module, RT_DIALOG, templateId);
    if (!dialog.data)
        return -1;
    INT_PTR result = ::DialogBoxIndirectParamW(module, static_cast<const DLGTEMPLATE*>(dialog.data), owner, Procedure,
                                               reinterpret_cast<LPARAM>(this));
    Failures().RethrowIfFailed();
    return result;
}

void ModalDialog::End(INT_PTR result) noexcept
{
    // EndDialog only marks the dialog as ended; it closes after the current message handler has
    // returned.
    if (HWND window = Handle())
        ::EndDialog(window, result);
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    DialogBase* self = FromWindow(window);
    if (message == WM_INITDIALOG) {
        // The cast names the type that RunModal passed in; the conversion to DialogBase comes
        // after it, so the pointer stays right.
        self = reinterpret_cast<ModalDialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    }
    return Dispatch(self, window, message, wParam, lParam);
}
