#pragma once
// The UI language picked at the start of the main sequence.

#include <windows.h>

#include <optional>
#include <string>

class LanguageManager;
class SetupUi;

struct StartupLanguageRequest {
    // The package offers the language selection.
    bool offered = false;
    // The value of /exelang.
    std::optional<std::wstring> exeLang;
    bool quiet = false;
    // The setup options' "<language id>:<product code>" items.
    std::wstring productCodes;
};

// The language of /exelang when the package has it, else that of an
// installed product, else the user's choice; a quiet run keeps the
// executable's own. 0 to go on, -1 when the user cancelled the choice.
int SelectStartupLanguage(LanguageManager& languages, SetupUi& ui, const StartupLanguageRequest& request);
