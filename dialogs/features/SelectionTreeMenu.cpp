#include "dialogs/features/SelectionTreeMenu.h"

#include "dialogs/features/FeatureData.h"

#include <msi.h>
#include <msidefs.h>

namespace {

// INSTALLSTATE_LOCAL is 3, so its bit is 8. INSTALLSTATE_UNKNOWN is -1 and must not be passed,
// being no valid shift count.
constexpr DWORD ValidBit(INSTALLSTATE state)
{
    return 1u << state;
}

}  // namespace

DWORD OfferedStates(DWORD reportedStates, int featureAttributes)
{
    DWORD states = reportedStates | ValidBit(INSTALLSTATE_ABSENT) | ValidBit(INSTALLSTATE_ADVERTISED);
    if (featureAttributes & msidbFeatureAttributesUIDisallowAbsent)
        states &= ~ValidBit(INSTALLSTATE_ABSENT);
    if (featureAttributes & msidbFeatureAttributesDisallowAdvertise)
        states &= ~ValidBit(INSTALLSTATE_ADVERTISED);
    return states;
}

std::vector<SelectionMenuEntry> SelectionMenuEntries(DWORD validStates, int currentState)
{
    std::vector<SelectionMenuEntry> entries;
    // Separates groups only when one precedes, so the menu never starts with a line. Local and
    // absent allowed give Local, AllLocal, separator, Absent.
    auto separate = [&entries] {
        if (!entries.empty())
            entries.push_back({0, nullptr, false});
    };
    if (validStates & ValidBit(INSTALLSTATE_LOCAL)) {
        entries.push_back({SelectionMenuCommand::Local, L"MenuLocal", currentState == INSTALLSTATE_LOCAL});
        entries.push_back({SelectionMenuCommand::AllLocal, L"MenuAllLocal", false});
    }
    if (validStates & ValidBit(INSTALLSTATE_SOURCE)) {
        separate();
        entries.push_back({SelectionMenuCommand::Network, L"MenuNetwork", currentState == INSTALLSTATE_SOURCE});
        entries.push_back({SelectionMenuCommand::AllNetwork, L"MenuAllNetwork", false});
    }
    if (validStates & ValidBit(INSTALLSTATE_ADVERTISED)) {
        separate();
        entries.push_back(
            {SelectionMenuCommand::Advertise, L"MenuAdvertise", currentState == INSTALLSTATE_ADVERTISED});
    }
    if (validStates & ValidBit(INSTALLSTATE_ABSENT)) {
        separate();
        // An unknown state is checked as absent, matching the tree's picture.
        entries.push_back({SelectionMenuCommand::Absent, L"MenuAbsent",
                           currentState == INSTALLSTATE_ABSENT || currentState == INSTALLSTATE_UNKNOWN});
    }
    return entries;
}

HMENU BuildSelectionMenu(const std::vector<SelectionMenuEntry>& entries)
{
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return nullptr;
    for (const SelectionMenuEntry& entry : entries) {
        // Separators have a null key, so they must be handled before the text lookup.
        if (!entry.command) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const std::wstring text = LookupUIText(entry.key);
        ::AppendMenuW(menu, MF_STRING | (entry.checked ? MF_CHECKED : MF_UNCHECKED), entry.command, text.c_str());
    }
    return menu;
}
