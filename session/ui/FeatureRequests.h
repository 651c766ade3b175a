#pragma once
// The features the user asked for in the dialogs, as the lists of the
// installer's feature properties: each feature by the state it is going to.

#include <string>

class MsiSession;

struct FeatureRequests {
    // Comma-separated feature names.
    std::wstring addLocal;
    std::wstring remove;
    std::wstring addSource;
    std::wstring addDefault;
    std::wstring advertise;
};

// Features in table order; one whose state cannot be read is left out.
void CollectFeatureRequests(FeatureRequests& requests, MsiSession& session);
