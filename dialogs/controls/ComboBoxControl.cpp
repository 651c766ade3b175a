#include "dialogs/controls/ComboBoxControl.h"

#include "core/CallbackGuard.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PropertyPublishing.h"
#include "dialogs/records/ControlRecord.h"
#include "session/msi/MsiSession.h"
#include "window/WindowText.h"

namespace {

// WS_CHILD, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_TABSTOP, CBS_HASSTRINGS,
// CBS_AUTOHSCROLL, CBS_DROPDOWN.
constexpr DWORD kComboBoxStyle = 0x46010242;
// The low two bits hold the combo type as a number: 2 is a drop-down with an edit field, 3 a
// drop-down list. The type must therefore be masked out and compared as a whole, not tested bit by
// bit.
constexpr DWORD kComboTypeMask = 3;

}  // namespace

ComboBoxControl::ComboBoxControl(DialogServices& services)
    : ComboBoxControlBase(services), source_(services.GetSession())
{
}

HWND ComboBoxControl::Create(int left, int top, int width, int height)
{
    DWORD style = kComboBoxStyle;
    const int attributes = GetAttributes();
    if (attributes & ComboBoxAttribute::ComboList)
        style = (style & ~kComboTypeMask) | CBS_DROPDOWNLIST;
    // Without Sorted the list orders the labels; with it the rows' order stands.
    if (!(attributes & ComboBoxAttribute::Sorted))
        style |= CBS_SORT;
    return CreateCombo(L"ComboBox", style, left, top, width, height);
}

void ComboBoxControl::Init()
{
    ComboBoxControlBase::Init();
    // A drop-down list has no edit field to limit. Otherwise the first number parsed from the text
    // is the most characters a user can type; EM_LIMITTEXT does not shorten text set by the
    // program.
    const bool dropDownList = (::GetWindowLongW(GetHwnd(), GWL_STYLE) & kComboTypeMask) == CBS_DROPDOWNLIST;
    if (text_.numbers.empty() || dropDownList)
        return;
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the size is filled in.
    info.cbSize = sizeof(info);
    if (::GetComboBoxInfo(GetHwnd(), &info) && info.hwndItem)
        ::SendMessageW(info.hwndItem, EM_LIMITTEXT, static_cast<WPARAM>(text_.numbers.front()), 0);
}

bool ComboBoxControl::DdxLoad()
{
    ::SendMessageW(GetHwnd(), CB_RESETCONTENT, 0, 0);
    rows_.clear();
    const ControlRecord* record = GetRecord();
    source_.Load(record ? record->GetProperty() : std::wstring());
    rows_.reserve(source_.items.size());
    MsiSession& session = services_.GetSession();
    for (const ListItem& item : source_.items) {
        const std::wstring label = ListItemLabel(session, item);
        const LRESULT index = ::SendMessageW(GetHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        if (index >= 0 && static_cast<std::size_t>(index) <= rows_.size())
            rows_.insert(rows_.begin() + index, &item);
    }
    return UpdateFromProperty();
}

bool ComboBoxControl::DdxSave()
{
    // With ComboList there is no typed text, and a choice has already been published.
    if (!IsComboList()) {
        value_ = ReadWindowText(GetHwnd());
        PublishUserText(services_, GetPropertyName(), value_);
    }
    return true;
}

bool ComboBoxControl::UpdateFromProperty()
{
    value_ = PropertyValue();
    if (!IsComboList()) {
        ::SetWindowTextW(GetHwnd(), value_.c_str());
        return true;
    }
    // Found in the list's order on this side: a message and a formatting by
    // the installer for each of thousands of rows would take long.
    MsiSession& session = services_.GetSession();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (FormatItemText(session, rows_[i]->Value) == value_) {
            ::SendMessageW(GetHwnd(), CB_SETCURSEL, i, 0);
            break;
        }
    return true;
}

std::optional<LRESULT> ComboBoxControl::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The second argument is the result when the callback fails, so the message counts as handled
    // either way.
    if (IsOwnSelectionChange(message, wParam, lParam))
        return GuardCallback(GetHwnd(), std::optional<LRESULT>(0), [this] {
            OnSelectionChange();
            return std::optional<LRESULT>(0);
        });
    if (message == kShowPropertyValue)
        return GuardCallback(GetHwnd(), std::optional<LRESULT>(0), [this] {
            ::SetWindowTextW(GetHwnd(), PropertyValue().c_str());
            return std::optional<LRESULT>(0);
        });
    return ComboBoxControlBase::HandleWindowMessage(message, wParam, lParam);
}

void ComboBoxControl::OnSelectionChange()
{
    if (services_.IsBusy()) {
        UpdateFromProperty();
        return;
    }
    const LRESULT selected = ::SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0);
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size())
        return;
    // As the row has it: the session formats it when it sets the property.
    value_ = rows_[static_cast<std::size_t>(selected)]->Value;
    PublishPropertyValue(services_, GetPropertyName(), value_);
    if (!IsComboList())
        ::PostMessageW(GetHwnd(), kShowPropertyValue, 0, 0);
}

bool ComboBoxControl::IsComboList()
{
    return GetAttributes() & ComboBoxAttribute::ComboList;
}

std::wstring ComboBoxControl::PropertyValue()
{
    return services_.GetSession().GetProperty(GetPropertyName());
}
