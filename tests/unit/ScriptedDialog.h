#pragma once
// A modal dialog for tests: its start runs the test's script on the dialog's
// own thread, and the test answers the messages it cares about.

#include "window/Dialog.h"

#include <functional>
#include <optional>

class ScriptedDialog : public ModalDialog {
public:
    std::function<void(ScriptedDialog&)> onInit;
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> onMessage;

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITDIALOG && onInit) {
            onInit(*this);
            return TRUE;
        }
        return onMessage ? onMessage(message, wParam, lParam) : std::nullopt;
    }
};
