#include "dialogs/controls/PathEditControl.h"

#include "dialogs/controls/DialogServices.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"
#include "session/msi/TableQuery.h"

HWND PathEditControl::Create(int left, int top, int width, int height)
{
    return CreateEdit(kEditStyle, left, top, width, height);
}

bool PathEditControl::UpdateFromProperty()
{
    MsiSession& session = services_.GetSession();
    value_ = session.GetProperty(GetPropertyName());
    // The external-UI handler answers true for a usable path.
    refused_ = !services_.GetEventBus().Publish(EventMessage(EventId::CheckTargetPath, value_));
    if (!refused_) {
        ::SetWindowTextW(GetHwnd(), value_.c_str());
        return true;
    }
    ::SendMessageW(GetHwnd(), EM_SETMODIFY, FALSE, 0);
    ReportUnusablePath(value_);
    return true;
}

bool PathEditControl::DdxSave()
{
    if (refused_ && !::SendMessageW(GetHwnd(), EM_GETMODIFY, 0, 0))
        return true;
    return EditControlBase::DdxSave();
}

void PathEditControl::ReportUnusablePath(const std::wstring& path)
{
    MsiSession& session = services_.GetSession();
    UniqueMsiHandle record(Msi().MsiCreateRecord(2));
    {
        TableQuery errors(session.GetInstallHandle(), L"Error");
        Msi().MsiRecordSetStringW(record.Get(), 0, errors.GetError1314Message().c_str());
    }
    Msi().MsiRecordSetStringW(record.Get(), 2, path.c_str());
    const std::wstring text = session.FormatRecord(record.Get());
    const std::wstring title = session.GetProperty(L"ProductName");
    ::MessageBoxW(services_.GetHwnd(), text.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
}
