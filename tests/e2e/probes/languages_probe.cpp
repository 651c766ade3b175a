// The start-up language choice for the end-to-end tests. The test build
// appends a package with two language libraries to a copy of this program
// (languages_setup.exe). The probe opens its own package, picks the language
// as the main sequence does (with the /exelang value that may follow the
// event's name on its command line), then shows "Preparing..." in the
// language picked until the test signals the event named on its command line.
// The exit code is the choice's result (-1 when cancelled).
#include "core/ComInitGuard.h"
#include "core/Handle.h"
#include "core/MessageWait.h"
#include "resources/StringIds.h"
#include "setup/languages/LanguageManager.h"
#include "setup/languages/StartupLanguage.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "setup/ui/SetupUi.h"

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const UniqueLocalMemory arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    wchar_t** argv = static_cast<wchar_t**>(arguments.Get());
    if (count < 2)
        return 2;
    ComInitGuard com(COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&classes);

    SfxArchive archive;
    archive.SetPackagePath(L"");
    if (archive.Open() != ExtractionResult::Done)
        return 3;
    SetupUi ui;
    ui.packagePath = archive.PackagePath();
    LanguageManager languages(&ui, &archive);
    const std::optional<std::wstring> requested = count > 2 ? std::optional<std::wstring>(argv[2]) : std::nullopt;
    const int result =
        SelectStartupLanguage(languages, ui, {(archive.Trailer().flags & SfxLanguageChoice) != 0, requested, false, L""});
    if (result != 0)
        return result;
    ui.ShowPreparing(IDS_PREPARING);
    UniqueKernelHandle event(::OpenEventW(SYNCHRONIZE, FALSE, argv[1]));
    if (event)
        WaitServingSentMessages({event.Get()}, 60000);
    ui.HidePreparing();
    return 0;
}
