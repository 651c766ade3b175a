#pragma once
// The state menu of a feature in the selection tree: one entry per state the
// installer allows for the feature, the current state checked.

#include <windows.h>

#include <vector>

namespace SelectionMenuCommand {
constexpr int Local = 30001;
constexpr int AllLocal = 30002;
constexpr int Network = 30003;
constexpr int AllNetwork = 30004;
constexpr int Advertise = 30005;
constexpr int Absent = 30006;
}  // namespace SelectionMenuCommand

struct SelectionMenuEntry {
    // 0 for a separator.
    int command;
    // The `UIText` key of the entry's text.
    const wchar_t* key;
    bool checked;
};

// The states the menu offers: those the installer reports (bits 1 << state),
// and absent and advertised wherever the feature's attributes allow them,
// also where the installer's answer lacks them.
DWORD OfferedStates(DWORD reportedStates, int featureAttributes);

// From the feature's valid states (bits 1 << state) and its current state.
std::vector<SelectionMenuEntry> SelectionMenuEntries(DWORD validStates, int currentState);

// A popup menu of the entries with their texts from `UIText`; the caller destroys it.
HMENU BuildSelectionMenu(const std::vector<SelectionMenuEntry>& entries);
