#include "setup/checks/LaunchConditionChecker.h"

#include "core/TextFormat.h"
#include "core/WindowsVersion.h"
#include "resources/StringIds.h"
#include "setup/checks/SearchEngine.h"
#include "setup/checks/SearchVerdict.h"
#include "setup/checks/SystemRequirements.h"
#include "setup/system/FileVersions.h"
#include "setup/system/InternetConnection.h"
#include "setup/system/NumberText.h"
#include "setup/system/Version.h"
#include "setup/system/Wow64.h"
#include "setup/ui/Messages.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace {

// A minimum beyond every release code: the platform is excluded.
constexpr int kExcludedPlatform = 46;

// A version of a component with the registry entry that shows it, tried from
// the row of the version asked for to the last.
struct VersionRow {
    Version version;
    const wchar_t* path;
    // What the value holds when the component is there; null when the entry
    // merely has to exist.
    const wchar_t* expected = nullptr;
};

const VersionRow kDotNetRows[] = {
    {Version(1, 0, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.0\\3705", L"3321-3705"},
    {Version(1, 1, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322\\Install", L"1"},
    {Version(2, 0, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727\\Install", L"1"},
    {Version(3, 0, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.0\\Setup\\InstallSuccess", L"1"},
    {Version(3, 5, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5\\Install", L"1"},
};

const VersionRow kAcrobatReaderRows[] = {
    {Version(5, 0, 0, 0), L"HKLM\\Software\\Adobe\\Acrobat Reader\\5.0\\InstallPath\\"},
    {Version(6, 0, 0, 0), L"HKLM\\Software\\Adobe\\Acrobat Reader\\6.0\\InstallPath\\"},
    {Version(7, 0, 0, 0), L"HKLM\\Software\\Adobe\\Acrobat Reader\\7.0\\InstallPath\\"},
    {Version(8, 0, 0, 0), L"HKLM\\Software\\Adobe\\Acrobat Reader\\8.0\\InstallPath\\"},
    {Version(9, 0, 0, 0), L"HKLM\\Software\\Adobe\\Acrobat Reader\\9.0\\InstallPath\\"},
};

const VersionRow kXnaFrameworkRows[] = {
    {Version(1, 0, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\XNA\\Framework\\v1.0\\NativeLibraryPath"},
    {Version(2, 0, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\XNA\\Framework\\v2.0\\NativeLibraryPath"},
    {Version(3, 0, 0, 0), L"HKLM\\SOFTWARE\\Microsoft\\XNA\\Framework\\v3.0\\NativeLibraryPath"},
};

struct DirectXRow {
    std::wstring_view name;
    const wchar_t* version;
    // The first release that ships this version, whose registry value still
    // names 9.0c; none for the versions installed apart.
    std::optional<WindowsVersionTest> shippedFrom = std::nullopt;
};

const DirectXRow kDirectXRows[] = {
    {L"7.0", L"4.07.00.0700"},  {L"7.0a", L"4.07.00.0716"},
    {L"7.1", L"4.07.01.3000"},  {L"8.0a", L"4.08.00.0400"},
    {L"8.1", L"4.08.01.0810"},  {L"8.1b", L"4.08.01.0901"},
    {L"8.2", L"4.08.02.0134"},  {L"9.0", L"4.09.00.0900"},
    {L"9.0a", L"4.09.00.0901"}, {L"9.0b", L"4.09.00.0902"},
    {L"9.0c", L"4.09.00.0903"}, {L"10", L"6.00.6000.16386", WindowsVersionTest{6, 0, 0, 0}},
    {L"11", L"6.01.7000.0000", WindowsVersionTest{6, 1, 0, 0}},
};

const DirectXRow* FindDirectXRow(std::wstring_view name)
{
    const auto row = std::find_if(std::begin(kDirectXRows), std::end(kDirectXRows),
                                  [&](const DirectXRow& candidate) { return candidate.name == name; });
    return row != std::end(kDirectXRows) ? row : nullptr;
}

// The applications of Office 2003 (11.0) and 2007 (12.0), each known by
// "Microsoft " and its name; Groove came with 2007 only.
struct OfficeApplication {
    std::wstring_view name;
    bool in2003;
};

constexpr OfficeApplication kOfficeApplications[] = {
    {L"Access", true},  {L"Excel", true},      {L"Groove", false},    {L"InfoPath", true}, {L"OneNote", true},
    {L"Outlook", true}, {L"PowerPoint", true}, {L"Publisher", true}, {L"Word", true},
};

// The value an installed application of the release has; empty for a name
// the release does not know.
std::wstring OfficeApplicationValue(std::wstring_view name, bool office2003)
{
    constexpr std::wstring_view prefix = L"Microsoft ";
    for (const OfficeApplication& application : kOfficeApplications) {
        if ((office2003 && !application.in2003) || !name.starts_with(prefix) ||
            name.substr(prefix.size()) != application.name)
            continue;
        return std::wstring(L"HKLM\\SOFTWARE\\Microsoft\\Office\\") + (office2003 ? L"11.0" : L"12.0") + L"\\" +
               std::wstring(application.name) + L"\\InstallRoot\\Path";
    }
    return {};
}

bool Refuse(const LaunchConditionChecker& checker, unsigned stringId, std::wstring_view argument = {})
{
    ReportLaunchConditionFailure(checker, stringId, argument);
    return false;
}

SearchCriterion Criterion(int searchType, const std::wstring& searchString, const std::wstring& verMin = {})
{
    SearchCriterion criterion;
    criterion.searchType = searchType;
    criterion.searchString = searchString;
    criterion.verMin = verMin;
    return criterion;
}

// One criterion run in the default registry view.
bool Holds(const SearchCriterion& criterion)
{
    SearchResult result;
    RunSearch(criterion, false, result);
    return MatchSearchResult(criterion, result);
}

// The row's value holds the expected text, or else the search finds its entry.
bool IsRowPresent(const VersionRow& row, int searchType)
{
    const SearchCriterion criterion = Criterion(searchType, row.path);
    if (!row.expected)
        return Holds(criterion);
    SearchResult result;
    RunSearch(criterion, false, result);
    return result.text == row.expected;
}

// The rows from the one of the version named on; none when no row has it.
std::span<const VersionRow> RowsFrom(std::span<const VersionRow> rows, const std::wstring& versionText)
{
    const Version version(versionText);
    auto first = std::find_if(rows.begin(), rows.end(),
                              [&](const VersionRow& row) { return Version::Equals(row.version, version); });
    return {first, rows.end()};
}

// The first row from the version named on whose entry the search finds. A
// version that no row has cannot be checked: it refuses with the same
// warning, naming the version the package asks for.
bool CheckComponentRows(LaunchConditionChecker& checker, const std::wstring& versionText,
                        std::span<const VersionRow> table, int searchType, unsigned stringId)
{
    if (versionText.empty())
        return true;
    const std::span<const VersionRow> rows = RowsFrom(table, versionText);
    const auto present = [&](const VersionRow& row) { return IsRowPresent(row, searchType); };
    return std::any_of(rows.begin(), rows.end(), present) || Refuse(checker, stringId, versionText);
}

bool CheckOperatingSystem(LaunchConditionChecker& checker)
{
    const LaunchConditions& c = checker.conditions;
    if (IsOsAtLeast(c.minWin9xVer, c.minWinNTVer, c.minWinNT64Ver))
        return true;
    const struct {
        int minimum;
        const std::wstring& name;
    } platforms[] = {{c.minWin9xVer, c.minWin9xName}, {c.minWinNTVer, c.minWinNTName},
                     {c.minWinNT64Ver, c.minWinNT64Name}};
    const auto& platform = platforms[RunningPlatformKind()];
    return Refuse(checker, platform.minimum == kExcludedPlatform ? IDS_SYSTEM_EXCLUDED : IDS_SYSTEM_TOO_OLD,
                  platform.name);
}

bool CheckInternetExplorer(LaunchConditionChecker& checker)
{
    const LaunchConditions& c = checker.conditions;
    return c.minIEVer.empty() || Holds(Criterion(kFileVersionSearch, L"[SystemFolder]wininet.dll", c.minIEVer)) ||
           Refuse(checker, IDS_IE_TOO_OLD, c.minIEVerName);
}

bool CheckInternetInformationServices(LaunchConditionChecker& checker)
{
    const LaunchConditions& c = checker.conditions;
    if (c.minIISVer.empty())
        return true;
    // The server's programs lie in the real system folder, not in the one a
    // 32-bit process is shown. The version library is loaded first: loaded
    // while redirection is off, it would come from the 64-bit folder.
    LoadWow64Functions();
    LoadVersionFunctions();
    bool installed;
    {
        Wow64RedirectionState redirection;
        DisableWow64Redirection(redirection);
        installed = Holds(Criterion(kFileVersionSearch, L"[SystemFolder]inetsrv\\inetinfo.exe", c.minIISVer)) ||
                    Holds(Criterion(kFileVersionSearch, L"[SystemFolder]inetsrv\\w3wp.exe", c.minIISVer));
    }
    return installed || Refuse(checker, IDS_IIS_TOO_OLD, c.minIISVer);
}

bool CheckDotNetFramework(LaunchConditionChecker& checker)
{
    return CheckComponentRows(checker, checker.conditions.minDotNETVer, kDotNetRows, kValueComparedSearch,
                              IDS_DOTNET_TOO_OLD);
}

bool CheckScreen(LaunchConditionChecker& checker)
{
    const std::wstring_view text = checker.conditions.minScreenRes;
    if (text.empty())
        return true;
    // Width "x" height; without the "x" all of it is the height.
    const std::size_t x = text.find(L'x');
    const int width = x == std::wstring_view::npos ? 0 : ParseDecimal(text.substr(0, x));
    const int height = ParseDecimal(x == std::wstring_view::npos ? text : text.substr(x + 1));
    return (::GetSystemMetrics(SM_CXSCREEN) >= width && ::GetSystemMetrics(SM_CYSCREEN) >= height) ||
           Refuse(checker, IDS_SCREEN_TOO_SMALL, text);
}

int ScreenBitsPerPixel()
{
    HDC screen = ::GetDC(nullptr);
    const int bits = ::GetDeviceCaps(screen, BITSPIXEL);
    ::ReleaseDC(nullptr, screen);
    return bits;
}

bool CheckColorQuality(LaunchConditionChecker& checker)
{
    const std::wstring& minimum = checker.conditions.minColorQuality;
    return minimum.empty() || ScreenBitsPerPixel() >= ParseDecimal(minimum) ||
           Refuse(checker, IDS_COLORS_TOO_FEW, minimum);
}

std::int64_t PhysicalMemoryMegabytes()
{
    // The extended status: the plain one stops short of 2 GiB.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return 0;
    return static_cast<std::int64_t>(status.ullTotalPhys / (1024 * 1024));
}

bool CheckPhysicalMemory(LaunchConditionChecker& checker)
{
    const std::wstring& minimum = checker.conditions.minPhisicalMem;
    return minimum.empty() || PhysicalMemoryMegabytes() >= ParseDecimal(minimum) ||
           Refuse(checker, IDS_MEMORY_TOO_SMALL, minimum);
}

bool CheckAdministrator(LaunchConditionChecker& checker)
{
    // Windows 9x has no administrators.
    return !checker.conditions.adminPrivileges || RunningPlatformKind() == 0 || checker.isAdministrator() ||
           Refuse(checker, IDS_ADMIN_REQUIRED);
}

bool CheckInternetConnection(LaunchConditionChecker& checker)
{
    return !checker.conditions.activeInternetConnection ||
           std::any_of(checker.connectionEndpoints.begin(), checker.connectionEndpoints.end(), CanConnectTo) ||
           Refuse(checker, IDS_INTERNET_REQUIRED);
}

bool CheckAcrobatReader(LaunchConditionChecker& checker)
{
    return CheckComponentRows(checker, checker.conditions.minAcrobatReaderVer, kAcrobatReaderRows, kKeyExistsSearch,
                              IDS_ACROBAT_READER_TOO_OLD);
}

bool CheckDirectX(LaunchConditionChecker& checker)
{
    const std::wstring& name = checker.conditions.minDirectXVer;
    if (name.empty() || DirectXComesWithSystem(name, ReadWindowsVersion()))
        return true;
    // A name outside the table asks only that some version is there.
    const DirectXRow* row = FindDirectXRow(name);
    const std::wstring minimum = row ? row->version : L"";
    return Holds(Criterion(kValueDataSearch, L"HKLM\\SOFTWARE\\Microsoft\\DirectX\\Version", minimum)) ||
           Refuse(checker, IDS_DIRECTX_TOO_OLD, name);
}

bool CheckJavaRuntime(LaunchConditionChecker& checker)
{
    const std::wstring& minimum = checker.conditions.minJREVer;
    return minimum.empty() ||
           Holds(Criterion(kSubkeySearch, L"HKLM\\SOFTWARE\\JavaSoft\\Java Runtime Environment", minimum)) ||
           Refuse(checker, IDS_JRE_TOO_OLD, minimum);
}

bool CheckOfficeApplication(LaunchConditionChecker& checker, const std::wstring& name, bool office2003,
                            unsigned stringId)
{
    // A name outside the table has no value, which never exists.
    return name.empty() || Holds(Criterion(kValueExistsSearch, OfficeApplicationValue(name, office2003))) ||
           Refuse(checker, stringId, name);
}

bool CheckOffice2003Application(LaunchConditionChecker& checker)
{
    return CheckOfficeApplication(checker, checker.conditions.office2003App, true, IDS_OFFICE_2003_APP_MISSING);
}

bool CheckOffice2007Application(LaunchConditionChecker& checker)
{
    return CheckOfficeApplication(checker, checker.conditions.office2007App, false, IDS_OFFICE_2007_APP_MISSING);
}

bool CheckXnaFramework(LaunchConditionChecker& checker)
{
    return CheckComponentRows(checker, checker.conditions.xnaFramework, kXnaFrameworkRows, kValueExistsSearch,
                              IDS_XNA_TOO_OLD);
}

using Check = bool (*)(LaunchConditionChecker&);

// In the order they are checked.
constexpr Check kChecks[] = {
    CheckOperatingSystem,       CheckInternetExplorer,      CheckInternetInformationServices,
    CheckDotNetFramework,       CheckScreen,                CheckColorQuality,
    CheckPhysicalMemory,        CheckAdministrator,         CheckInternetConnection,
    CheckAcrobatReader,         CheckDirectX,               CheckJavaRuntime,
    CheckOffice2003Application, CheckOffice2007Application, CheckXnaFramework,
};

}  // namespace

bool DirectXComesWithSystem(std::wstring_view name, const WindowsVersionTest& system)
{
    const DirectXRow* row = FindDirectXRow(name);
    return row && row->shippedFrom && CompareWindowsVersion(system, *row->shippedFrom, false);
}

bool CheckLaunchConditions(LaunchConditionChecker& checker, const LaunchConditions& conditions)
{
    checker.conditions = conditions;
    return std::all_of(std::begin(kChecks), std::end(kChecks), [&](Check check) { return check(checker); });
}

void ReportLaunchConditionFailure(const LaunchConditionChecker& checker, unsigned stringId,
                                  std::wstring_view argument)
{
    const std::wstring text = FormatTextById(stringId, {checker.ui.GetProductName(), argument});
    if (checker.quiet) {
        ::OutputDebugStringW(text.c_str());
        return;
    }
    checker.ui.HidePreparing();
    ShowMessageBox(::GetActiveWindow(), text, checker.ui.GetTitle(), MB_ICONWARNING);
}
