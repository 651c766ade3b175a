/*
 * Fills a drop-down list with the admitted drive roots and keeps its selection and one property in
 * step both ways. Init builds the list and then selects from the property; a user's choice comes
 * back through HandleWindowMessage to OnSelectionChange, which publishes it. Selecting by message
 * sends no change notice, so refreshing from the property does not publish again.
 */
#include "dialogs/controls/VolumeSelectComboControl.h"

#include "core/CallbackGuard.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PropertyPublishing.h"
#include "session/msi/MsiSession.h"
#include "session/msi/VolumeCosts.h"

#include <vector>

namespace {

// WS_CHILD, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_TABSTOP, CBS_HASSTRINGS,
// CBS_DROPDOWNLIST.
constexpr DWORD kVolumeComboStyle = 0x46010203;

}  // namespace

HWND VolumeSelectComboControl::Create(int left, int top, int width, int height)
{
    return CreateCombo(L"VolumeSelectCombo", kVolumeComboStyle, left, top, width, height);
}

void VolumeSelectComboControl::Init()
{
    ComboBoxControlBase::Init();
    ::SendMessageW(GetHwnd(), CB_RESETCONTENT, 0, 0);
    const DWORD attributes = static_cast<DWORD>(GetAttributes());
    for (const std::wstring& root : LogicalDriveRoots())
        if (IsDriveTypeAdmitted(::GetDriveTypeW(root.c_str()), attributes))
            ::SendMessageW(GetHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
    // Runs after the entries exist, since the selection is looked up among them.
    UpdateFromProperty();
}

bool VolumeSelectComboControl::UpdateFromProperty()
{
    // An entry must begin with the whole value: "d:" selects "D:\", while "D:\Apps" matches
    // nothing and leaves the selection as it was.
    value_ = services_.GetSession().GetProperty(GetPropertyName());
    // The first entry that begins with the value, ignoring case.
    if (!value_.empty())
        ::SendMessageW(GetHwnd(), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value_.c_str()));
    else
        ::SendMessageW(GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return true;
}

std::optional<LRESULT> VolumeSelectComboControl::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsOwnSelectionChange(message, wParam, lParam))
        return ComboBoxControlBase::HandleWindowMessage(message, wParam, lParam);
    return GuardCallback(GetHwnd(), std::optional<LRESULT>(0), [this] {
        OnSelectionChange();
        return std::optional<LRESULT>(0);
    });
}

void VolumeSelectComboControl::OnSelectionChange()
{
    // While the services are busy the choice is not published; the list goes back to what the
    // property holds.
    if (services_.IsBusy()) {
        UpdateFromProperty();
        return;
    }
    const LRESULT selected = ::SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    // The reported length excludes the terminating null, hence one more character.
    std::vector<wchar_t> root(static_cast<std::size_t>(::SendMessageW(GetHwnd(), CB_GETLBTEXTLEN, selected, 0)) + 1);
    ::SendMessageW(GetHwnd(), CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(root.data()));
    value_ = root.data();
    PublishUserText(services_, GetPropertyName(), value_);
}
