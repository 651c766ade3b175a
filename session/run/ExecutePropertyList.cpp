#include "session/run/InstallSession.h"

#include "core/CommandLine.h"
#include "core/Text.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"
#include "session/ui/FeatureRequests.h"

#include <windows.h>

#include <algorithm>
#include <span>

namespace {

// Properties the installer defines for every package. The first thirteen are
// also the feature requests; DefaultUIFont is in mixed case and so never
// passed.
constexpr const wchar_t* kPublicProperties[] = {
    L"ADDDEFAULT", L"ADDLOCAL", L"ADDSOURCE", L"ADVERTISE", L"COMPADDLOCAL", L"COMPADDSOURCE", L"COMPADDDEFAULT",
    L"FILEADDLOCAL", L"FILEADDSOURCE", L"PATCH", L"REINSTALL", L"REINSTALLMODE", L"REMOVE", L"ACTION", L"ALLUSERS",
    L"ARPAUTHORIZEDCDFPREFIX", L"ARPCOMMENTS", L"ARPCONTACT", L"ARPHELPLINK", L"ARPNOMODIFY", L"ARPNOREMOVE",
    L"ARPNOREPAIR", L"ARPPRODUCTICON", L"ARPREADME", L"ARPSIZE", L"ARPSYSTEMCOMPONENT", L"ARPURLINFOABOUT",
    L"ARPURLUPDATEINFO", L"AVAILABLEFREEREG", L"CCP_DRIVE", L"DefaultUIFont", L"DISABLEADVTSHORTCUTS",
    L"DISABLEMEDIA", L"DISABLEROLLBACK", L"EXECUTEACTION", L"EXECUTEMODE", L"FASTOEM", L"INSTALLLEVEL", L"LIMITUI",
    L"LOGACTION", L"MEDIAPACKAGEPATH", L"MSINODISABLEMEDIA", L"PRIMARYFOLDER", L"PROMPTROLLBACKCOST", L"REBOOT",
    L"REBOOTPROMPT", L"ROOTDRIVE", L"SEQUENCE", L"SHORTFILENAMES", L"TRANSFORMS", L"TRANSFORMSATSOURCE",
    L"TRANSFORMSSECURE",
};

// What a registration dialog asks for, whatever its controls are called.
constexpr const wchar_t* kUserInfoProperties[] = {L"USERNAME", L"COMPANYNAME", L"PIDKEY"};

// The tables whose `Property` column names the property a control sets.
constexpr const wchar_t* kControlPropertyTables[] = {
    L"Control", L"RadioButton", L"CheckBox", L"ComboBox", L"ListBox", L"ListView",
};

// A control with this attribute sets the property its own property's value
// names.
constexpr int kIndirectControl = 0x8;

// A custom action of this base type sets the property its `Source` names to
// its formatted `Target`.
constexpr int kSetPropertyAction = 51;
constexpr int kActionBaseTypeBits = 0x3F;

std::vector<RowValues> QueryColumns(MsiSession& session, const std::wstring& table, std::vector<std::wstring> columns)
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session.Query(table, columns, {}, {}, {}, collector);
    return rows;
}

// What each type-51 custom action sets: the action's name to the property
// its `Source` names.
std::map<std::wstring, std::wstring> PropertySettingActions(MsiSession& session)
{
    std::map<std::wstring, std::wstring> targets;
    for (const RowValues& row : QueryColumns(session, L"CustomAction", {L"Action", L"Type", L"Source"}))
        if (row.size() == 3 && (StringToInt(row[1]) & kActionBaseTypeBits) == kSetPropertyAction)
            targets.emplace(row[0], row[2]);
    return targets;
}

// The properties that the type-51 actions of the sequence table, and those
// the dialogs' DoAction events run, set.
std::vector<std::wstring> PropertiesSetByUiActions(MsiSession& session, const std::wstring& sequenceTable)
{
    const std::map<std::wstring, std::wstring> targets = PropertySettingActions(session);
    std::vector<std::wstring> names;
    if (targets.empty())
        return names;
    const auto addTarget = [&](const std::wstring& action) {
        if (auto target = targets.find(action); target != targets.end())
            names.push_back(target->second);
    };
    for (const RowValues& row : QueryColumns(session, sequenceTable, {L"Action"}))
        if (!row.empty())
            addTarget(row[0]);
    for (const RowValues& row : QueryColumns(session, L"ControlEvent", {L"Event", L"Argument"}))
        if (row.size() == 2 && row[0] == L"DoAction")
            addTarget(row[1]);
    return names;
}

// NAME="value" with the value's quotes doubled, as the execute phase's
// tokeniser reads it back. That tokeniser knows no backslash escapes, so a
// value's final backslash stays single.
std::wstring PropertyItem(const std::wstring& name, const std::wstring& value)
{
    // The value a "b" becomes NAME="a ""b""".
    return name + L"=\"" + ReplaceAll(value, L"\"", L"\"\"") + L'"';
}

}  // namespace

void InstallSession::PrepareExecuteArguments()
{
    const std::vector<std::wstring>& tokens = *options.arguments;
    // Only tokens before the first PROPERTY=value are copied: for /i a.msi X=1 the index is 2,
    // which keeps /i and a.msi. BuildFullPropertyList lists X again, with the session's current
    // value.
    const std::size_t end = std::min(options.firstPropertyArgument, tokens.size());
    executeArguments.assign(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    // Without this a second preparation would take every name for already listed and add no items.
    listedNames.clear();
    AddSecondSequenceProperties();
    BuildPropertyList();
}

std::wstring InstallSession::ExecuteCommandLine() const
{
    // The UI process's own tokens are quoted for the execute phase; the
    // property items already are.
    const std::size_t own = std::min(options.firstPropertyArgument, executeArguments.size());
    // The first part gets quotes where needed; quoting the property items again would spoil the
    // quotes they already carry.
    std::wstring line = JoinArguments(std::span(executeArguments).first(own));
    for (std::size_t i = own; i < executeArguments.size(); ++i)
        line += (line.empty() ? L"" : L" ") + executeArguments[i];
    return line;
}

void InstallSession::AddSecondSequenceProperties()
{
    const std::wstring action = GetActionName();
    FeatureRequests requests;
    // The advertise mode opens no package, so nobody chose features.
    if (session)
        CollectFeatureRequests(requests, *session);
    // CLIENTPROCESSID is what IsSecondSequence looks for in the started process. Feature requests
    // that stayed empty need no filter here, because AddCommandLineProperty drops a value equal to
    // its default.
    const std::pair<const wchar_t*, std::wstring> entries[] = {
        {L"CLIENTPROCESSID", std::to_wstring(::GetCurrentProcessId())},
        {L"ACTION", action},
        {L"EXECUTEACTION", action},
        {L"SECONDSEQUENCE", L"1"},
        {L"CLIENTUILEVEL", L"0"},
        {L"ADDLOCAL", requests.addLocal},
        {L"REMOVE", requests.remove},
        {L"ADVERTISE", requests.advertise},
        {L"ADDSOURCE", requests.addSource},
        {L"ADDDEFAULT", requests.addDefault},
    };
    for (const auto& [name, value] : entries)
        executeProperties.emplace(name, value);
}

void InstallSession::AddExecuteProperties()
{
    for (const auto& [name, value] : executeProperties)
        AddCommandLineProperty(name, value);
}

void InstallSession::RecordPropertyDefaults()
{
    propertyDefaults.clear();
    for (const RowValues& row : QueryColumns(*session, L"Property", {L"Property", L"Value"}))
        if (row.size() == 2 && IsAllUpperCase(row[0]))
            propertyDefaults.emplace(row[0], row[1]);
    // A property filled by a search is recorded with an empty default, so whatever the search
    // found counts as a difference and is passed on. A default already taken from the Property
    // table stays, as emplace does not overwrite.
    for (const wchar_t* table : {L"AppSearch", L"QM_AppSearchEx"})
        for (const RowValues& row : QueryColumns(*session, table, {L"Property"}))
            if (!row.empty() && IsAllUpperCase(row[0]))
                propertyDefaults.emplace(row[0], L"");
}

void InstallSession::BuildFullPropertyList(const std::wstring& uiSequence)
{
    RecordPropertyDefaults();
    AddExecuteProperties();
    for (const wchar_t* name : kPublicProperties)
        AddCommandLineProperty(name);
    for (const auto& [name, value] : options.properties)
        AddCommandLineProperty(name);
    for (const std::wstring& name : SplitString(session->GetProperty(L"SecureCustomProperties"), L";"))
        AddCommandLineProperty(name);
    for (const auto& [name, value] : propertyDefaults)
        AddCommandLineProperty(name);
    for (const RowValues& row : QueryColumns(*session, L"Directory", {L"Directory"}))
        if (!row.empty())
            AddCommandLineProperty(row[0]);
    AddUiSetProperties(uiSequence);
}

// The properties the user or the UI sequence may have set, though the package
// declares them nowhere else.
void InstallSession::AddUiSetProperties(const std::wstring& uiSequence)
{
    for (const wchar_t* name : kUserInfoProperties)
        AddCommandLineProperty(name);
    for (const wchar_t* table : kControlPropertyTables)
        for (const RowValues& row : QueryColumns(*session, table, {L"Property"}))
            if (!row.empty())
                AddCommandLineProperty(row[0]);
    for (const RowValues& row : QueryColumns(*session, L"Control", {L"Property", L"Attributes"}))
        if (row.size() == 2 && !row[0].empty() && (StringToInt(row[1]) & kIndirectControl))
            AddCommandLineProperty(session->GetProperty(row[0]));
    for (const RowValues& row : QueryColumns(*session, L"ControlEvent", {L"Event"}))
        if (!row.empty())
            AddCommandLineProperty(SetPropertyEventTarget(row[0]));
    for (const std::wstring& name : PropertiesSetByUiActions(*session, uiSequence))
        AddCommandLineProperty(name);
}

void InstallSession::AddCommandLineProperty(const std::wstring& name, const std::optional<std::wstring>& value)
{
    if (name.empty() || listedNames.contains(name) || !IsAllUpperCase(name))
        return;
    // An explicit value goes before the session's; with neither, as for an advertisement, the
    // property counts as empty.
    const std::wstring current = value ? *value : session ? session->GetProperty(name) : std::wstring();
    auto recorded = propertyDefaults.find(name);
    // With INSTALLLEVEL recorded as 3, a current 3 adds nothing and 100 adds INSTALLLEVEL="100". A
    // property cleared from a non-empty default is passed as an empty item, or the second process
    // would fall back to that default.
    const std::wstring& fallback = recorded != propertyDefaults.end() ? recorded->second : std::wstring();
    if (current != fallback)
        executeArguments.push_back(PropertyItem(name, current));
    // Noted even when no item was added, so that a later source cannot bring the name in again.
    listedNames.insert(name);
}
