#include "dialogs/controls/ListItemSources.h"

#include "core/Text.h"
#include "session/msi/MsiSession.h"

namespace {

// The property's name goes in as a parameter, never into the statement.
constexpr wchar_t kPropertyIs[] = L"`Property` = ?";

void QueryRows(MsiSession& session, const wchar_t* table, const std::vector<std::wstring>& columns,
               const std::wstring& property, TableRowSink& sink)
{
    session.Query(table, columns, {L"Order"}, kPropertyIs, {property}, sink);
}

// OnRow reads by position, so this order is fixed: 0 is Property, 2 Value and 3 Text; a column
// added in front would shift them all.
const std::vector<std::wstring> kItemColumns = {L"Property", L"Order", L"Value", L"Text"};

}  // namespace

void ListBoxItemSource::Load(const std::wstring& property, const std::wstring& dialog)
{
    items.clear();
    if (property != kFileInUseProperty) {
        QueryRows(session_, L"ListBox", kItemColumns, property, *this);
        return;
    }
    // Only Value is filled, the field that a selection publishes.
    for (std::wstring& name : FilesInUseNames(session_.GetProperty(property), dialog == L"MsiRMFilesInUse"))
        items.push_back(ListItem{{}, std::move(name), {}});
}

bool ListBoxItemSource::OnRow(const RowValues& row)
{
    items.push_back(ListItem{row[0], row[2], row[3]});
    return true;
}

void ListViewItemSource::Load(const std::wstring& property)
{
    items.clear();
    // Binary_ comes last, at index 4, so the first four positions match the other sources.
    QueryRows(session_, L"ListView", {L"Property", L"Order", L"Value", L"Text", L"Binary_"}, property, *this);
}

bool ListViewItemSource::OnRow(const RowValues& row)
{
    ListViewItem item;
    item.Property = row[0];
    item.Value = row[2];
    item.Text = row[3];
    item.Binary_ = row[4];
    items.push_back(std::move(item));
    return true;
}

void ComboBoxItemSource::Load(const std::wstring& property)
{
    items.clear();
    QueryRows(session_, L"ComboBox", kItemColumns, property, *this);
}

bool ComboBoxItemSource::OnRow(const RowValues& row)
{
    items.push_back(ListItem{row[0], row[2], row[3]});
    return true;
}

std::wstring FormatItemText(MsiSession& session, const std::wstring& text)
{
    if (text.find_first_of(L"[{") == std::wstring::npos)
        return text;
    return session.FormatString(text);
}

std::wstring ListItemLabel(MsiSession& session, const ListItem& item)
{
    std::wstring label = FormatItemText(session, item.Text);
    return label.empty() ? FormatItemText(session, item.Value) : label;
}

std::vector<std::wstring> FilesInUseNames(const std::wstring& text, bool restartManager)
{
    std::vector<std::wstring> names;
    if (text.empty())
        return names;
    const std::vector<std::wstring> parts = SplitString(text, L"{&^&}");
    // The first part is the message's own text.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Skips the id: parts "msg", "12", "a.exe", "15", "b.exe" give "a.exe" and "b.exe". The
        // bound keeps i inside the vector when a last part stands alone.
        if (restartManager && i + 1 < parts.size())
            ++i;
        // An empty part ends the list, as after a trailing separator.
        if (parts[i].empty())
            break;
        names.push_back(parts[i]);
    }
    return names;
}
