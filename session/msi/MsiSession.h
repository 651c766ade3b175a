#pragma once
// The open Windows Installer session as the dialogs and the session's listeners
// see it: properties, conditions, table queries, `Binary` streams, feature
// states and costs, target paths, formatting and volume costs. Windows
// Installer handles may be used from any thread, so the installation thread,
// the UI thread and the control-event worker all call it. No operation throws
// or reports a failure; failures come back as false, "" or 0.

#include "session/msi/MsiLibrary.h"
#include "session/msi/RowCollector.h"
#include "session/msi/TableQuery.h"
#include "session/msi/VolumeCosts.h"

#include <string>
#include <string_view>
#include <vector>

class MsiSession {
public:
    // The install handle stays the run's; the session's active database is
    // taken here and closed with the session.
    explicit MsiSession(MSIHANDLE install);
    MsiSession(const MsiSession&) = delete;
    MsiSession& operator=(const MsiSession&) = delete;
    virtual ~MsiSession() = default;

    virtual bool SetProperty(const std::wstring& name, const std::wstring& value);
    virtual std::wstring GetProperty(const std::wstring& name);
    // An empty condition is true; a malformed one false.
    virtual bool EvaluateCondition(const std::wstring& condition);
    // Every row is read before the sink sees the first; the sink gets the
    // requested columns in the requested order. True even when the table is
    // missing.
    virtual bool Query(const std::wstring& table, const std::vector<std::wstring>& columns,
                       const std::vector<std::wstring>& order, std::wstring_view where,
                       const QueryParameters& parameters, TableRowSink& sink);
    virtual bool ExtractBinary(std::uint32_t sizeLimit, std::wstring_view where, const QueryParameters& parameters,
                               BinaryExtractSink& sink);
    virtual bool GetFeatureValidStates(const std::wstring& feature, DWORD& states);
    virtual bool GetFeatureState(const std::wstring& feature, INSTALLSTATE& installed, INSTALLSTATE& action);
    virtual bool SetFeatureState(const std::wstring& feature, INSTALLSTATE state);
    virtual bool SetTargetPath(const std::wstring& folder, const std::wstring& path);
    virtual bool SetInstallLevel(int level);
    virtual std::wstring FormatString(const std::wstring& text);
    virtual bool GetVolumeCosts(std::vector<VolumeSpaceInfo>& volumes, DWORD attributes);
    virtual std::wstring GetUIText(const std::wstring& key);
    // In kilobytes, for the state the feature is going to (its installed state
    // when no action is set); 0 on failure.
    virtual int GetFeatureCost(const std::wstring& feature, bool includeChildren);
    virtual std::wstring FormatRecord(MSIHANDLE record);
    virtual MSIHANDLE GetInstallHandle();
    virtual bool IsInstalled();

private:
    UniqueMsiHandle database_;
    MSIHANDLE install_;
};
