#pragma once
// The dialog window's tooltips: one tool per control window, its text asked
// for from the dialog each time the tip shows.

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

// Fills the tip's text for the tool's window.
using ToolTextCallback = std::function<void(HWND tool, NMTTDISPINFOW& info)>;

struct ToolEntry {
    HWND window;
    ToolTextCallback callback;
};

class ToolTipHelper {
public:
    ToolTipHelper() = default;
    ToolTipHelper(const ToolTipHelper&) = delete;
    ToolTipHelper& operator=(const ToolTipHelper&) = delete;

    // Replaces the tools of an earlier table with the entries'. The tooltip
    // window is made on first use and lasts as long as the dialog.
    void AddTools(HWND dialog, std::vector<ToolEntry> entries);
    // For the dialog's WM_NOTIFY: true when it was a text request of one of
    // this table's tools, which the entry's callback has then answered.
    bool HandleNotify(NMHDR& header);

    HWND Window() const { return tooltip_; }
    int ToolCount() const { return toolCount_; }

private:
    void RemoveTools();

    HWND dialog_ = nullptr;
    // A child of the dialog's ownership: destroyed with the dialog window.
    HWND tooltip_ = nullptr;
    std::vector<ToolEntry> entries_;
    int toolCount_ = 0;
};

// Tips wrap at this width.
constexpr int kToolTipWidth = 300;
