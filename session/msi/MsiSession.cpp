/*
 * Maps session operations onto Windows Installer calls made with the install handle, and turns
 * their result codes into a bool, a text or a number. Texts are read through the helpers in
 * MsiTexts, and tables through a TableQuery that lives for a single call. Volume costs combine the
 * two sides: a query lists the components, and the cost functions then ask Windows Installer about
 * each of them. The install handle is borrowed and not closed here, and no query result is kept
 * between calls.
 */
#include "session/msi/MsiSession.h"

#include "session/msi/MsiTexts.h"

MsiSession::MsiSession(MSIHANDLE install) : database_(Msi().MsiGetActiveDatabase(install)), install_(install) {}

bool MsiSession::SetProperty(const std::wstring& name, const std::wstring& value)
{
    if (!install_ || name.empty())
        return false;
    // Windows Installer removes a property that is set to an empty text, so an empty value is let
    // through on purpose while an empty name is not.
    return Msi().MsiSetPropertyW(install_, name.c_str(), value.c_str()) == ERROR_SUCCESS;
}

std::wstring MsiSession::GetProperty(const std::wstring& name)
{
    return ReadSessionProperty(install_, name);
}

bool MsiSession::EvaluateCondition(const std::wstring& condition)
{
    MSICONDITION result = Msi().MsiEvaluateConditionW(install_, condition.c_str());
    return result == MSICONDITION_TRUE || result == MSICONDITION_NONE;
}

bool MsiSession::Query(const std::wstring& table, const std::vector<std::wstring>& columns,
                       const std::vector<std::wstring>& order, std::wstring_view where,
                       const QueryParameters& parameters, TableRowSink& sink)
{
    TableQuery query(install_, table);
    // The result can be ignored: it is false just when no row was fetched, and the loop below then
    // does nothing.
    query.Select(columns, order, where, parameters);
    // One list is refilled for each row, so a sink that keeps a row has to copy it, as
    // RowCollector does.
    RowValues values(columns.size());
    for (const TableRow& row : query.Rows()) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            values[i] = GetMapValue(row, columns[i]);
        if (!sink.OnRow(values))
            break;
    }
    return true;
}

bool MsiSession::ExtractBinary(std::uint32_t sizeLimit, std::wstring_view where, const QueryParameters& parameters,
                               BinaryExtractSink& sink)
{
    TableQuery(install_, L"Binary").ExtractBinaryStreams(sink, sizeLimit, where, parameters);
    return true;
}

bool MsiSession::GetFeatureValidStates(const std::wstring& feature, DWORD& states)
{
    return Msi().MsiGetFeatureValidStatesW(install_, feature.c_str(), &states) == ERROR_SUCCESS;
}

bool MsiSession::GetFeatureState(const std::wstring& feature, INSTALLSTATE& installed, INSTALLSTATE& action)
{
    return Msi().MsiGetFeatureStateW(install_, feature.c_str(), &installed, &action) == ERROR_SUCCESS;
}

bool MsiSession::SetFeatureState(const std::wstring& feature, INSTALLSTATE state)
{
    return Msi().MsiSetFeatureStateW(install_, feature.c_str(), state) == ERROR_SUCCESS;
}

bool MsiSession::SetTargetPath(const std::wstring& folder, const std::wstring& path)
{
    return Msi().MsiSetTargetPathW(install_, folder.c_str(), path.c_str()) == ERROR_SUCCESS;
}

bool MsiSession::SetInstallLevel(int level)
{
    return Msi().MsiSetInstallLevel(install_, level) == ERROR_SUCCESS;
}

std::wstring MsiSession::FormatString(const std::wstring& text)
{
    return FormatWithRecord(text, install_);
}

bool MsiSession::GetVolumeCosts(std::vector<VolumeSpaceInfo>& volumes, DWORD attributes)
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    Query(L"Component", {L"Component"}, {}, {}, {}, collector);
    std::vector<std::wstring> components;
    for (const RowValues& row : rows)
        components.push_back(row[0]);
    // ListVolumes appends, so entries the caller already has in volumes stay in front.
    ListVolumes(SumComponentCosts(install_, components), attributes, volumes);
    return true;
}

std::wstring MsiSession::GetUIText(const std::wstring& key)
{
    return TableQuery(install_, L"UIText").GetUIText(key);
}

int MsiSession::GetFeatureCost(const std::wstring& feature, bool includeChildren)
{
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    // The cost depends on the state the feature is moving to, so both states are needed first. A
    // feature installed locally with no action set is costed as local.
    if (!GetFeatureState(feature, installed, action))
        return 0;
    int cost = 0;
    MSICOSTTREE tree = includeChildren ? MSICOSTTREE_CHILDREN : MSICOSTTREE_SELFONLY;
    if (Msi().MsiGetFeatureCostW(install_, feature.c_str(), tree, StateGoingTo(installed, action), &cost) !=
        ERROR_SUCCESS)
        return 0;
    // Windows Installer counts in units of 512 bytes, so 2048 units are 1024 kilobytes; an odd
    // unit is dropped.
    return cost / 2;
}

std::wstring MsiSession::FormatRecord(MSIHANDLE record)
{
    return FormatRecordText(record, install_);
}

MSIHANDLE MsiSession::GetInstallHandle()
{
    return install_;
}

bool MsiSession::IsInstalled()
{
    // Windows Installer sets this property when the product is already installed, so its mere
    // presence is the answer.
    return !GetProperty(L"Installed").empty();
}
