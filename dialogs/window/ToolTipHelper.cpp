/*
 * Keeps one tooltip control for a dialog and answers its text requests from a table of entries.
 * AddTools registers every entry's window with the entry's index as lParam; the control hands that
 * number back in its notification, and HandleNotify uses it to find the callback. The index is
 * valid only for the current entries_, so tools and table are replaced together.
 */
#include "dialogs/window/ToolTipHelper.h"

namespace {

// TOOLINFOW without its last field, which the older common controls lack.
const UINT kToolInfoSize = TTTOOLINFOW_V2_SIZE;

TOOLINFOW ToolInfo(HWND dialog, HWND tool, LPARAM index)
{
    TOOLINFOW info{};
    info.cbSize = kToolInfoSize;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip see the tool's
    // mouse messages without the dialog relaying them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = dialog;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    ::GetClientRect(tool, &info.rect);
    info.hinst = ::GetModuleHandleW(nullptr);
    // Makes the control ask `hwnd` for the text through TTN_GETDISPINFOW.
    info.lpszText = LPSTR_TEXTCALLBACKW;
    info.lParam = index;
    return info;
}

}  // namespace

void ToolTipHelper::AddTools(HWND dialog, std::vector<ToolEntry> entries)
{
    // The handle outlives its window when the owning dialog is destroyed, so IsWindow decides
    // whether a new one is needed.
    if (!tooltip_ || !::IsWindow(tooltip_)) {
        tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
        if (!tooltip_)
            return;
        ::SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    // A reused control would otherwise carry a second tool whose index points
    // into the earlier table.
    RemoveTools();
    // Assigned after RemoveTools, which needs the earlier dialog to name the old tools.
    dialog_ = dialog;
    entries_ = std::move(entries);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        TOOLINFOW info = ToolInfo(dialog, entries_[index].window, static_cast<LPARAM>(index));
        ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, kToolTipWidth);
        if (::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)))
            ++toolCount_;
    }
}

void ToolTipHelper::RemoveTools()
{
    for (const ToolEntry& entry : entries_) {
        // A tool is identified by hwnd and uId together, so no other field is needed.
        TOOLINFOW info{};
        info.cbSize = kToolInfoSize;
        info.hwnd = dialog_;
        info.uId = reinterpret_cast<UINT_PTR>(entry.window);
        ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    entries_.clear();
    toolCount_ = 0;
}

bool ToolTipHelper::HandleNotify(NMHDR& header)
{
    if (header.code != TTN_GETDISPINFOW)
        return false;
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    const auto index = static_cast<std::size_t>(info.lParam);
    // The sign is tested on lParam itself, because a negative value becomes a huge index once
    // cast.
    if (info.lParam < 0 || index >= entries_.size() || !entries_[index].callback)
        return false;
    entries_[index].callback(entries_[index].window, info);
    return true;
}
