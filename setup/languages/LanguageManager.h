#pragma once
// The UI language of the run: one built into the executable, whose version
// resource names them, or one of the package's language libraries (resource-
// only "<id>.dll"). The chosen language's resources become the process's
// resource module.

#include "core/Handle.h"

#include <windows.h>

#include <string>
#include <vector>

class SetupUi;
class SfxArchive;

// The entry of the list that matches the user's language, else the system's,
// else the first; languages match by their primary language, and an exact
// match wins over the first that matches so. An entry that matches the
// system's language is never the user's candidate.
LANGID PickDefaultLanguage(const std::vector<LANGID>& list, LANGID systemLanguage, LANGID userLanguage);

// The language of the run before anything is chosen: the built-in language
// that is the user's, else the first of the user's primary language, else
// English; 0 (the loader's pick) when not even English is built in.
inline constexpr LANGID kFallbackLanguage = 0x409;
LANGID PickBuiltInLanguage(const std::vector<LANGID>& builtIn, LANGID userLanguage);

class LanguageManager {
public:
    // Both may be null: no title to refresh, no language libraries. Makes the
    // built-in language of PickBuiltInLanguage the resource language.
    LanguageManager(SetupUi* ui, SfxArchive* archive);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    void EnsureEnumerated();
    // The built-in languages, then the libraries'; a language in both is there twice.
    std::vector<LANGID> GetAllLanguages();
    bool IsBuiltIn(LANGID language);
    bool IsAvailable(LANGID language);
    bool HasLibraryLanguages();

    // The executable's own resources for a built-in language, otherwise the
    // language's library, which is then the chosen library language even
    // when it does not load.
    void SwitchLanguage(LANGID language);
    // Extracts and loads the library and makes it the resource module.
    bool LoadLanguageDll(LANGID language);
    // With the system's and the user's default languages.
    static LANGID PickDefaultLanguage(const std::vector<LANGID>& list);
    // Asks in the language dialog when the package has language libraries;
    // true when a library language was chosen and loaded.
    bool ChooseLanguage();

    bool NoChoiceMade() const noexcept { return noChoiceMade_; }
    // The language whose transform the installation applies; 0 while a
    // built-in language is in use.
    LANGID ChosenLibraryLanguage() const noexcept { return chosenLibraryLanguage_; }

    // The module whose version resource names the built-in languages; null
    // for the executable.
    HMODULE enumeratedModule = nullptr;

private:
    // The own module, read in the language whatever the loader would pick.
    void UseBuiltInLanguage(LANGID language);
    // An empty library: the own module.
    void SetResourceModule(UniqueModule library);

    SetupUi* ui_;
    SfxArchive* archive_;
    std::vector<LANGID> builtIn_;
    std::vector<LANGID> libraryLanguages_;
    bool noChoiceMade_ = true;
    LANGID chosenLibraryLanguage_ = 0;
    UniqueModule library_;
    HMODULE ownModule_;
    bool enumerated_ = false;
};
