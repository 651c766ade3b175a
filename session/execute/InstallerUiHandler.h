#pragma once
// What Windows Installer's messages reach in the installation run: the
// external-UI handler of this process. The execute phase's pipe server hands
// every message forwarded by the execute-phase process to `OnMessage`, as if
// msi.dll had called this process's handler itself.

#include <windows.h>

#include <string>

struct InstallOptions;

class InstallerUiHandler {
public:
    // The message word carries the INSTALLMESSAGE type in its high byte and
    // the message-box style bits below; the answer goes back to the installer.
    virtual int OnMessage(UINT messageWord, const std::wstring& text) = 0;
    virtual void SetOptions(InstallOptions& options) = 0;
    virtual int ActionStart(UINT type, const std::wstring& text, UINT style) = 0;
    virtual int ActionData(UINT type, const std::wstring& text, UINT style) = 0;
    virtual int CommonData(UINT type, const std::wstring& text, UINT style) = 0;
    virtual int Initialize(UINT type, const std::wstring& text, UINT style) = 0;
    virtual int Terminate(UINT type, const std::wstring& text, UINT style) = 0;
    virtual int ShowDialog(UINT type, const std::wstring& text, UINT style) = 0;
    // The execute phase's conversation is over, however it ended.
    virtual void ExecutePhaseEnded() = 0;

protected:
    ~InstallerUiHandler() = default;
};
