#pragma once
// The items of a list or combo control, read again at each load: the rows of
// its table for its property, or, for the files-in-use lists, the parts of
// the text the installation run leaves in "FileInUseProcess".

#include "dialogs/controls/ListItem.h"
#include "session/msi/RowCollector.h"

#include <string>
#include <vector>

class MsiSession;

class ListBoxItemSource final : public TableRowSink {
public:
    explicit ListBoxItemSource(MsiSession& session) : session_(session) {}

    // The dialog decides how the files-in-use text is laid out.
    void Load(const std::wstring& property, const std::wstring& dialog);
    bool OnRow(const RowValues& row) override;

    std::vector<ListItem> items;

private:
    MsiSession& session_;
};

class ListViewItemSource final : public TableRowSink {
public:
    explicit ListViewItemSource(MsiSession& session) : session_(session) {}

    void Load(const std::wstring& property);
    bool OnRow(const RowValues& row) override;

    std::vector<ListViewItem> items;

private:
    MsiSession& session_;
};

class ComboBoxItemSource final : public TableRowSink {
public:
    explicit ComboBoxItemSource(MsiSession& session) : session_(session) {}

    void Load(const std::wstring& property);
    bool OnRow(const RowValues& row) override;

    std::vector<ListItem> items;

private:
    MsiSession& session_;
};

// The formatted `Text`, or the formatted `Value` when that is empty.
std::wstring ListItemLabel(MsiSession& session, const ListItem& item);
// The text formatted; a text without "[" or "{" is its own formatting, and a
// list of thousands of rows is filled without asking the installer for each.
std::wstring FormatItemText(MsiSession& session, const std::wstring& text);

inline constexpr wchar_t kFileInUseProperty[] = L"FileInUseProcess";

// The process names of a files-in-use text: its fields joined by "{&^&}",
// the message text first. The restart-manager dialog's list has an id before
// each name.
std::vector<std::wstring> FilesInUseNames(const std::wstring& text, bool restartManager);
