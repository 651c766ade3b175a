#include "setup/languages/LanguageManager.h"

#include "core/CallbackGuard.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "setup/languages/LanguageDialog.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "setup/ui/SetupUi.h"

#include <algorithm>

namespace {

// Compares the low byte only, so 0x0409 and 0x0809 match although their sublanguages differ.
bool SamePrimaryLanguage(LANGID a, LANGID b)
{
    return (a & 0xFF) == (b & 0xFF);
}

// Passed through the enumeration's LONG_PTR parameter; it refers to the caller's list, so it must
// not outlive the enumeration call.
struct LanguageEnumeration {
    std::vector<LANGID>& languages;
    CallbackFailure failure;
};

BOOL CALLBACK AddVersionLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR parameter) noexcept
{
    auto* enumeration = reinterpret_cast<LanguageEnumeration*>(parameter);
    // Run keeps an exception from crossing the system's enumeration frames; it is rethrown once
    // the API has returned.
    return enumeration->failure.Run(FALSE, [&] {
        // Language 0 is the neutral language and names nothing to offer; returning TRUE goes on to
        // the next one.
        if (language != 0)
            enumeration->languages.push_back(language);
        return TRUE;
    });
}

bool Contains(const std::vector<LANGID>& list, LANGID language)
{
    return std::find(list.begin(), list.end(), language) != list.end();
}

std::vector<LANGID> VersionLanguages(HMODULE module)
{
    std::vector<LANGID> languages;
    LanguageEnumeration enumeration{languages, {}};
    ::EnumResourceLanguagesW(module, RT_VERSION, MAKEINTRESOURCEW(1), AddVersionLanguage,
                             reinterpret_cast<LONG_PTR>(&enumeration));
    enumeration.failure.RethrowIfFailed();
    return languages;
}

}  // namespace

LANGID PickBuiltInLanguage(const std::vector<LANGID>& builtIn, LANGID userLanguage)
{
    if (Contains(builtIn, userLanguage))
        return userLanguage;
    const auto sameLanguage = std::find_if(builtIn.begin(), builtIn.end(), [&](LANGID language) {
        return SamePrimaryLanguage(language, userLanguage);
    });
    if (sameLanguage != builtIn.end())
        return *sameLanguage;
    return Contains(builtIn, kFallbackLanguage) ? kFallbackLanguage : 0;
}

LANGID PickDefaultLanguage(const std::vector<LANGID>& list, LANGID systemLanguage, LANGID userLanguage)
{
    const LANGID* systemCandidate = nullptr;
    const LANGID* userCandidate = nullptr;
    for (const LANGID& language : list) {
        // The system test comes first, so with system 0x0409 and user 0x0809 an English entry is a
        // system candidate only. With system 0x0409, user 0x0407 and the list 0x0409, 0x0C07,
        // 0x0407, the user candidate is first 0x0C07, then the exact 0x0407, which is returned.
        if (SamePrimaryLanguage(language, systemLanguage)) {
            if (!systemCandidate || language == systemLanguage)
                systemCandidate = &language;
        } else if (SamePrimaryLanguage(language, userLanguage)) {
            if (!userCandidate || language == userLanguage)
                userCandidate = &language;
        }
    }
    if (userCandidate)
        return *userCandidate;
    if (systemCandidate)
        return *systemCandidate;
    return list.empty() ? 0 : list.front();
}

LanguageManager::LanguageManager(SetupUi* ui, SfxArchive* archive)
    : ui_(ui), archive_(archive), ownModule_(GetResourceModule())
{
    // The resource loader would pick English for es-MX or de-AT under Wine,
    // and may pick the first language of the executable on Windows.
    ::SetResourceLanguage(PickBuiltInLanguage(VersionLanguages(nullptr), ::GetUserDefaultLangID()));
}

// Points the process back at the own module before the member library_ is destroyed, so that no
// freed handle stays published.
LanguageManager::~LanguageManager()
{
    ::SetResourceModule(ownModule_);
    ::SetResourceLanguage(0);
}

void LanguageManager::EnsureEnumerated()
{
    if (enumerated_)
        return;
    builtIn_ = VersionLanguages(enumeratedModule);
    if (archive_)
        for (int id : archive_->GetLanguageDllIds())
            libraryLanguages_.push_back(static_cast<LANGID>(id));
    enumerated_ = true;
}

std::vector<LANGID> LanguageManager::GetAllLanguages()
{
    EnsureEnumerated();
    std::vector<LANGID> all = builtIn_;
    all.insert(all.end(), libraryLanguages_.begin(), libraryLanguages_.end());
    return all;
}

bool LanguageManager::IsBuiltIn(LANGID language)
{
    EnsureEnumerated();
    return Contains(builtIn_, language);
}

bool LanguageManager::IsAvailable(LANGID language)
{
    EnsureEnumerated();
    return Contains(libraryLanguages_, language) || Contains(builtIn_, language);
}

bool LanguageManager::HasLibraryLanguages()
{
    EnsureEnumerated();
    return !libraryLanguages_.empty();
}

void LanguageManager::SwitchLanguage(LANGID language)
{
    // A language that is both built in and in a library is served from the executable.
    if (IsBuiltIn(language)) {
        UseBuiltInLanguage(language);
        return;
    }
    LoadLanguageDll(language);
    chosenLibraryLanguage_ = language;
}

// Each failure returns before the swap, so the module in use until then stays in place.
bool LanguageManager::LoadLanguageDll(LANGID language)
{
    if (!archive_)
        return false;
    const ExtractedPath extracted = archive_->ExtractLanguageDll(language);
    if (extracted.result != ExtractionResult::Done)
        return false;
    // Resources only: the library's code never runs.
    UniqueModule library(::LoadLibraryExW(extracted.path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
    if (!library)
        return false;
    SetResourceModule(std::move(library));
    return true;
}

LANGID LanguageManager::PickDefaultLanguage(const std::vector<LANGID>& list)
{
    return ::PickDefaultLanguage(list, ::GetSystemDefaultLangID(), ::GetUserDefaultLangID());
}

bool LanguageManager::ChooseLanguage()
{
    // A library of this object is never taken for the own module.
    if (!library_)
        ownModule_ = GetResourceModule();
    EnsureEnumerated();
    // noChoiceMade_ is left as it was, true at first, so callers must rule out this case before
    // they take it for a cancelled dialog.
    if (libraryLanguages_.empty())
        return false;
    const std::vector<LANGID> all = GetAllLanguages();
    const LANGID defaultLanguage = PickDefaultLanguage(all);
    // The dialog itself speaks the default language when a library has it.
    if (builtIn_.empty() || defaultLanguage != builtIn_.front())
        LoadLanguageDll(defaultLanguage);

    LanguageDialog dialog(all, defaultLanguage, ui_ ? ui_->GetTitle() : std::wstring());
    const INT_PTR result = dialog.RunModal(::GetActiveWindow(), IDD_LANGUAGE);
    noChoiceMade_ = result != IDOK;
    // After a cancel, a library loaded for the dialog stays the resource module, while the chosen
    // library language is unchanged.
    if (noChoiceMade_)
        return false;
    const LANGID chosen = dialog.Chosen();
    // Recorded before loading, so it holds even when the load fails; UseBuiltInLanguage sets it
    // back to 0.
    chosenLibraryLanguage_ = chosen;
    if (!IsBuiltIn(chosen))
        return LoadLanguageDll(chosen);
    UseBuiltInLanguage(chosen);
    return false;
}

void LanguageManager::UseBuiltInLanguage(LANGID language)
{
    ::SetResourceLanguage(language);
    // The language is set before this call because the title is read again at its end; an empty
    // library leaves that language alone.
    SetResourceModule({});
    chosenLibraryLanguage_ = 0;
}

void LanguageManager::SetResourceModule(UniqueModule library)
{
    // The handle is taken before the move below empties the parameter.
    const HMODULE module = library ? library.Get() : ownModule_;
    // Readers on other threads see null rather than a freed library.
    if (library_) {
        ::SetResourceModule(nullptr);
        library_.Reset();
    }
    library_ = std::move(library);
    // A library speaks its own language only.
    if (library_)
        ::SetResourceLanguage(0);
    ::SetResourceModule(module);
    // Comes last, so the title is read from the new module in the new language.
    if (ui_)
        ui_->GetTitle(true);
}
