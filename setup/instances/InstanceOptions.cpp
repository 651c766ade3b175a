/*
 * Works out which instance an installation is for and turns that into installer options. The
 * constructor looks at the command line first, and a choice made there switches off the later
 * steps. Otherwise CollectInstances fills the entries, QueryInstalledInstances marks the installed
 * ones, the dialog or PreselectInstance sets mode and selection, and GetInstanceMsiOptions builds
 * the text. Entry 0 is the package's own product throughout, and its version is the one the others
 * are measured against.
 */
#include "setup/instances/InstanceOptions.h"

#include "core/TextFormat.h"
#include "setup/instances/ProductQueries.h"
#include "setup/options/IniDocument.h"

#include <string_view>

namespace {

struct TokenSpan {
    std::size_t start;
    std::size_t length;
};

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// The runs between blanks; a blank inside double quotes belongs to its run,
// so a quoted property value is one token.
std::vector<TokenSpan> BlankSeparatedTokens(std::wstring_view text)
{
    // For the text /i P="a b" the result is the spans (0, 2) and (3, 7).
    std::vector<TokenSpan> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size())
            break;
        const std::size_t start = i;
        // An unclosed quote makes the run reach to the end of the text.
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            if (text[i] == L'"')
                quoted = !quoted;
            ++i;
        }
        tokens.push_back({start, i - start});
    }
    return tokens;
}

// Compares whole tokens and letter case exactly, so "/i" is not found in "/I", "/ix" or a quoted
// value.
bool HasToken(const std::wstring& text, std::wstring_view token)
{
    for (const TokenSpan& span : BlankSeparatedTokens(text))
        if (std::wstring_view(text).substr(span.start, span.length) == token)
            return true;
    return false;
}

// The blanks around a removed token stay, as the rest of the line does.
void RemoveTokens(std::wstring& text, std::wstring_view token)
{
    const std::vector<TokenSpan> tokens = BlankSeparatedTokens(text);
    // Goes from the last token to the first, because each erase shifts the text behind it and
    // would make later spans wrong.
    for (auto span = tokens.rbegin(); span != tokens.rend(); ++span)
        if (std::wstring_view(text).substr(span->start, span->length) == token)
            text.erase(span->start, span->length);
}

}  // namespace

InstanceOptions::InstanceOptions(std::wstring& commandLine)
{
    // A plain search of the text, whereas the switches below must stand as tokens of their own.
    const bool newInstance = commandLine.find(L"MSINEWINSTANCE=1") != std::wstring::npos;
    const bool install = HasToken(commandLine, L"/i");
    const bool instanceCode = HasToken(commandLine, L"/n");
    if (install) {
        RemoveTokens(commandLine, L"/i");
        mode = MaintainInstance;
    }
    // Uses the results gathered before "/i" was removed, since the command line no longer shows
    // it.
    givenOnCommandLine = newInstance || install || instanceCode;
}

std::optional<InstalledProduct> LookUpInstalledProduct(const std::wstring& productCode)
{
    // The name decides whether the product counts as installed; a missing location or version just
    // becomes an empty text.
    std::optional<std::wstring> name = GetProductInfoText(INSTALLPROPERTY_PRODUCTNAME, productCode);
    if (!name)
        return std::nullopt;
    return InstalledProduct{*name, GetProductInfoText(INSTALLPROPERTY_INSTALLLOCATION, productCode).value_or(L""),
                            GetProductInfoText(INSTALLPROPERTY_VERSIONSTRING, productCode).value_or(L"")};
}

bool QueryInstalledInstances(InstanceOptions& options, const InstalledProductLookup& lookup)
{
    if (options.givenOnCommandLine)
        return false;
    bool anyOlder = false;
    for (std::size_t i = 0; i < options.entries.size(); ++i) {
        InstanceEntry& entry = options.entries[i];
        std::optional<InstalledProduct> product = lookup(entry.productCode);
        if (!product)
            continue;
        entry.productName = product->name;
        entry.installLocation = product->location;
        const Version installed(product->version);
        // Entry 0 keeps the package's version, as the comparison below needs it for this and all
        // following entries. With a package at 2.0 and entry 1 installed at 1.5, entry 1 takes
        // version 1.5 and is marked older.
        if (i != 0)
            entry.version = installed;
        entry.older = Version::Compare(installed, options.entries[0].version) < 0;
        entry.installed = true;
        anyOlder = anyOlder || entry.older;
        options.anyInstalled = true;
    }
    // Needs the whole loop behind it, since an older instance can be at any position.
    options.upgradeAll = !options.entries.empty() && !options.entries[0].installed && anyOlder;
    return options.anyInstalled;
}

bool IsNewInstancePossible(const InstanceOptions& options)
{
    for (const InstanceEntry& entry : options.entries)
        if (!entry.installed)
            return true;
    return false;
}

void PreselectInstance(InstanceOptions& options)
{
    // Also clears what an earlier choice left; with no entries at all the result stays NewInstance
    // without a selection.
    options.selected.reset();
    options.mode = NewInstance;
    if (IsNewInstancePossible(options))
        return;
    for (std::size_t i = 0; i < options.entries.size(); ++i)
        if (options.entries[i].installed) {
            options.selected = i;
            options.mode = MaintainInstance;
            return;
        }
}

InstanceMsiOptions GetInstanceMsiOptions(const InstanceOptions& options)
{
    InstanceMsiOptions result{{}, options.mode};
    if (options.givenOnCommandLine)
        return result;
    if (options.mode == NewInstance) {
        // On a machine without any instance this is an ordinary first installation, which needs no
        // instance options.
        if (!options.anyInstalled)
            return result;
        // Takes the first free entry in INI order. If entry 0 is installed and entry 1, section
        // "I1", is not, the text is " TRANSFORMS=:I1.mst MSINEWINSTANCE=1 "; the colon tells
        // Windows Installer that the transform is embedded in the package.
        for (std::size_t i = 0; i < options.entries.size(); ++i) {
            if (options.entries[i].installed)
                continue;
            // The package's own product needs no transform.
            if (i != 0)
                result.text = FormatText(L" TRANSFORMS=:%s.mst MSINEWINSTANCE=1 ", {options.entries[i].sectionName});
            return result;
        }
        return result;
    }
    // Maintenance without a valid entry gives no text, only the mode.
    if (!options.selected || *options.selected >= options.entries.size())
        return result;
    const std::size_t index = *options.selected;
    const InstanceEntry& entry = options.entries[index];
    // Names the installed instance by its product code; entry 0 is what the package addresses
    // anyway.
    if (index != 0)
        result.text = FormatText(L" /n %s ", {entry.productCode});
    // An older instance is reinstalled from the new package, where the "v" makes Windows Installer
    // run from the source and cache the package again. This is the one place that reports
    // UpgradeInstance.
    if (entry.older) {
        result.mode = UpgradeInstance;
        result.text += L" REINSTALL=ALL REINSTALLMODE=vomus ";
    }
    return result;
}

void CollectInstances(InstanceOptions& options, const IniDocument& document)
{
    if (options.givenOnCommandLine)
        return;
    InstanceEntry startup;
    if (!ReadStartup(document, startup))
        return;
    // Must be the first entry added, because index 0 stands for the package's own product
    // elsewhere.
    options.entries.push_back(std::move(startup));
    // The numbering must have no gap: with inst1 and inst3 present, only inst1 is read.
    for (int n = 1;; ++n) {
        InstanceEntry entry;
        if (!ReadInstance(document, n, entry))
            return;
        options.entries.push_back(std::move(entry));
    }
}
