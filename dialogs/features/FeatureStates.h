#pragma once
// Feature states as the trees use them: the installer's install states, plus
// one display state of the trees' own.

#include <string>

class MsiSession;

// Local, with a child below that is not local throughout. Never sent to the
// installer.
constexpr int kPartlyLocalState = 100;

// "Advertise", "Absent", "Local", "Network", or "" for a state without a name.
std::wstring FeatureStateName(int state);
// The action state, or the installed state when no action is set; -1 when the
// installer does not know the feature.
int CurrentFeatureState(MsiSession& session, const std::wstring& feature);
// Advertised, local or source: the feature will be there.
bool IsInstallingState(int state);
