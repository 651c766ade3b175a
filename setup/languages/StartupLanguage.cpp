/*
 * Tries the sources of the startup language in order of priority and stops at the first that
 * settles it; the dialog is the last resort.
 */
#include "setup/languages/StartupLanguage.h"

#include "setup/languages/InstalledLanguage.h"
#include "setup/languages/LanguageManager.h"
#include "setup/system/NumberText.h"
#include "setup/ui/SetupUi.h"

int SelectStartupLanguage(LanguageManager& languages, SetupUi& ui, const StartupLanguageRequest& request)
{
    if (!request.offered)
        return 0;
    if (request.exeLang) {
        const auto language = static_cast<LANGID>(ParseDecimal(*request.exeLang));
        // A value of 0 or a language the package lacks falls through to the next source.
        if (language != 0 && languages.IsAvailable(language)) {
            languages.SwitchLanguage(language);
            return 0;
        }
    }
    if (request.quiet)
        return 0;
    if (const LANGID installed = FindInstalledLanguage(request.productCodes)) {
        languages.SwitchLanguage(installed);
        return 0;
    }
    // Nothing to choose from: the run goes on in the executable's own language.
    if (!languages.HasLibraryLanguages())
        return 0;
    ui.HidePreparing();
    languages.ChooseLanguage();
    // Just a cancel ends the run; a chosen library that fails to load does not.
    return languages.NoChoiceMade() ? -1 : 0;
}
