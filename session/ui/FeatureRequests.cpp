/*
 * Sorts the features of the Feature table into comma-separated lists by the state each one is
 * going to. CollectFeatureRequests clears the result and queries the table with a FeatureSink,
 * which asks the session for each row's feature state and appends the name to the matching list.
 * With A and C going local and B absent, addLocal becomes "A,C" and remove "B".
 */
#include "session/ui/FeatureRequests.h"

#include "session/msi/MsiSession.h"

namespace {

void Append(std::wstring& list, const std::wstring& name)
{
    if (!list.empty())
        list += L',';
    list += name;
}

class FeatureSink final : public TableRowSink {
public:
    FeatureSink(FeatureRequests& requests, MsiSession& session) : requests_(requests), session_(session) {}

    bool OnRow(const RowValues& row) override
    {
        // Only the action state picks the list; the installed state is read because the call
        // returns both.
        INSTALLSTATE installed = INSTALLSTATE_UNKNOWN;
        INSTALLSTATE action = INSTALLSTATE_UNKNOWN;
        if (row.empty() || !session_.GetFeatureState(row[0], installed, action))
            return true;
        if (std::wstring* list = ListFor(action))
            Append(*list, row[0]);
        return true;
    }

private:
    std::wstring* ListFor(INSTALLSTATE action)
    {
        switch (action) {
        case INSTALLSTATE_LOCAL:
            return &requests_.addLocal;
        case INSTALLSTATE_ABSENT:
            return &requests_.remove;
        case INSTALLSTATE_ADVERTISED:
            return &requests_.advertise;
        case INSTALLSTATE_SOURCE:
            return &requests_.addSource;
        case INSTALLSTATE_DEFAULT:
            return &requests_.addDefault;
        // A feature with no requested change, such as INSTALLSTATE_UNKNOWN, goes into no list.
        default:
            return nullptr;
        }
    }

    FeatureRequests& requests_;
    MsiSession& session_;
};

}  // namespace

void CollectFeatureRequests(FeatureRequests& requests, MsiSession& session)
{
    // Append adds to what is there, so names from an earlier call would otherwise stay.
    requests = {};
    FeatureSink sink(requests, session);
    session.Query(L"Feature", {L"Feature"}, {}, {}, {}, sink);
}
