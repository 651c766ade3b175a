#pragma once
// What the installation side asks of the dialogs' host on the UI thread. The
// host announces itself with `QmUiReady`, whose value is a pointer to this
// interface.

#include <windows.h>

#include <string>

class DialogHostInterface {
public:
    // Blocks until the UI thread has built the dialog; true when it is up.
    virtual bool ShowDialog(const std::wstring& name) = 0;
    // Without an owner the main window owns the dialog. The property is the
    // one the folder browser edits, for the browser's own name only.
    virtual bool SpawnDialog(const std::wstring& name, HWND owner, const std::wstring& property) = 0;
    // Ends the UI thread's modal loop.
    virtual bool EndDialog() = 0;
    virtual void NotifyReady() = 0;
    virtual void EnableCancel(int enable) = 0;

protected:
    ~DialogHostInterface() = default;
};
