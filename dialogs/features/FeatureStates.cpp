/*
 * Reads a feature's state from the session and turns states into name parts or a yes-or-no answer.
 * CurrentFeatureState lets a requested action win over what is installed.
 */
#include "dialogs/features/FeatureStates.h"

#include "session/msi/MsiSession.h"

std::wstring FeatureStateName(int state)
{
    switch (state) {
    case INSTALLSTATE_ADVERTISED:
        return L"Advertise";
    case INSTALLSTATE_ABSENT:
    // Unknown shares the name of absent, so a feature with no state at all still gets a complete
    // message key.
    case INSTALLSTATE_UNKNOWN:
        return L"Absent";
    case INSTALLSTATE_LOCAL:
        return L"Local";
    case INSTALLSTATE_SOURCE:
        return L"Network";
    default:
        return {};
    }
}

int CurrentFeatureState(MsiSession& session, const std::wstring& feature)
{
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    session.GetFeatureState(feature, installed, action);
    return action == INSTALLSTATE_UNKNOWN ? installed : action;
}

bool IsInstallingState(int state)
{
    return state == INSTALLSTATE_ADVERTISED || state == INSTALLSTATE_LOCAL || state == INSTALLSTATE_SOURCE;
}
