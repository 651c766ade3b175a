#pragma once
// The package's setup options read from its INI: the general options, the
// launch conditions and the prerequisites, and the questions the run asks
// of them.

#include "setup/options/GeneralOptions.h"
#include "setup/options/IniDocument.h"
#include "setup/options/LaunchConditions.h"
#include "setup/options/Prerequisite.h"
#include "setup/package/PackageFileProvider.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

class SfxArchive;

// The options are the search engine's source of package files: they ask the
// package reader for them.
class SetupOptions : public PackageFileProvider {
public:
    // The general options, the launch conditions, then App1, App2 ... up to
    // the first prerequisite that cannot be read. A prerequisite's language
    // list gets its closing ";", and a web address or site its references
    // expanded.
    void ReadAll(const IniDocument& document);

    // Whether the letter occurs anywhere in the options, case included.
    bool HasOptionLetter(wchar_t letter) const;
    bool IsQuiet() const;
    bool IsBasicUi() const;
    bool IsWelcomeHidden() const;
    // Add the letter unless it is there.
    void ForceQuiet();
    void ForceBasicUi();

    // The extraction folder with its references expanded the first time it is
    // asked for; empty when there is none or when the expansion is not a full
    // folder path, so that nothing is created or deleted in a folder made of
    // unresolved or malformed parts.
    const std::wstring& GetExtractionFolder();
    // The download folder with its references expanded the first time it is
    // asked for, so once in the run; empty when there is none or when the
    // expansion is not a full folder path.
    const std::wstring& GetDownloadFolder();
    // The language ids of "Langs"; none when it is empty.
    std::vector<LANGID> GetLangIds() const;

    // A prerequisite whose system minima are met brings Windows Installer: its
    // first search looks for "[SystemFolder]msi.dll". Defined beside the
    // search engine and the operating-system test it needs.
    bool HasInstallerPrerequisite() const;
    // Some prerequisite is to be installed, downloaded or opened as a site.
    bool AnyPrerequisiteToProcess() const;

    // Checks or unchecks the prerequisite, and with it the prerequisites that
    // name it as their parent (a child is checked only while it still has to
    // be processed), and, when checking, its own parent unless that is
    // present or not applicable.
    void SetPrerequisiteChecked(std::size_t index, bool checked);

    std::vector<Prerequisite> prerequisites;
    GeneralOptions general;
    LaunchConditions launchConditions;
    // The package file of the name, made available on disk by the package
    // reader; empty without one.
    std::wstring GetPackageFilePath(const std::wstring& name) override;

    // The package the options came from, once the main sequence has opened it.
    SfxArchive* archive = nullptr;

private:
    struct CheckRequest {
        std::size_t index;
        bool checked;
        bool operator==(const CheckRequest&) const = default;
    };
    void SetPrerequisiteChecked(std::size_t index, bool checked, std::vector<CheckRequest>& pending);

    bool extractionFolderExpanded_ = false;
    bool downloadFolderExpanded_ = false;
};

// Works out the prerequisite's state from the system, its language list and
// its searches. Defined beside the search engine, which it runs with the
// options as the provider of package files.
void EvaluatePrerequisite(std::size_t index, SetupOptions& options);
