/*
 * Checks the texts and small decisions behind the prerequisite wizard: required and found
 * versions, the next step, the action names, the header image height and the time left of a
 * download. The inputs are built in place and handed to free functions, so the tests open no
 * window themselves. The expected texts are English, and the action names are looked up with
 * LoadResString, so they hold only while those resources load.
 */
#include "setup/prerequisites/PrerequisiteVersionText.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/wizard/DownloadPage.h"
#include "setup/wizard/PrereqWizardSheet.h"
#include "setup/wizard/PrerequisitesPage.h"

#include <gtest/gtest.h>

namespace {

// An empty limit, the default, means there is none on that side.
SearchCriterion Criterion(int type, const std::wstring& verMin = {}, const std::wstring& verMax = {})
{
    SearchCriterion criterion;
    criterion.searchType = type;
    criterion.verMin = verMin;
    criterion.verMax = verMax;
    return criterion;
}

SearchResult Found(std::vector<std::wstring> versions)
{
    SearchResult result;
    result.found = std::move(versions);
    return result;
}

// A single search of one of these types supplies the limits itself. No limit reads "any", one
// reads "or lower" or "or higher", and two read "between". Found versions are listed even when
// they miss the limits: 0.9 appears although 1.0 is required.
TEST(PrerequisiteVersionText, OneVersionSearchShowsItsOwnLimitsAndWhatItFound)
{
    const struct {
        int searchType;
        std::wstring verMin;
        std::wstring verMax;
        std::vector<std::wstring> found;
        std::wstring expected;
    } cases[] = {
        {kFileVersionSearch, L"", L"", {}, L"Required: any. Found: nothing."},
        {kSubkeySearch, L"", L"2.0", {L"1.5"}, L"Required: 2.0 or lower. Found: 1.5."},
        {kProductSearch, L"1.0", L"", {L"0.9", L"3.1"}, L"Required: 1.0 or higher. Found: 0.9, 3.1."},
        {kRelatedProductsSearch, L"1.0", L"2.0", {}, L"Required: between 1.0 and 2.0. Found: nothing."},
    };
    for (const auto& c : cases) {
        Prerequisite prerequisite;
        // The prerequisite's own limits do not count here.
        prerequisite.verMin = L"9.9";
        prerequisite.searches = {Criterion(c.searchType, c.verMin, c.verMax)};
        prerequisite.searchResults = {Found(c.found)};
        // The state passed here leaves no trace in the text; what was found comes from the search
        // result alone.
        EXPECT_EQ(PrerequisiteVersionText(prerequisite, kPrerequisiteFromPackage), c.expected);
    }
}

// With several searches, or one that only asks whether a key exists, the limits are the
// prerequisite's own and the found part follows the state. The first search's limit 1.0 and its
// find 1.2 therefore appear nowhere.
TEST(PrerequisiteVersionText, OtherSearchesShowThePrerequisitesLimitsAndItsState)
{
    Prerequisite twoSearches;
    twoSearches.verMin = L"4.0";
    twoSearches.searches = {Criterion(kFileVersionSearch, L"1.0"), Criterion(kKeyExistsSearch)};
    twoSearches.searchResults = {Found({L"1.2"}), {}};
    EXPECT_EQ(PrerequisiteVersionText(twoSearches, kPrerequisitePresent),
              L"Required: 4.0 or higher. Found an acceptable version.");
    EXPECT_EQ(PrerequisiteVersionText(twoSearches, kPrerequisiteToDownload), L"Required: 4.0 or higher. Found: nothing.");

    Prerequisite keySearch;
    keySearch.searches = {Criterion(kKeyExistsSearch)};
    EXPECT_EQ(PrerequisiteVersionText(keySearch, kPrerequisiteFromPackage), L"Required: any. Found: nothing.");
    // No search ran for it yet.
    Prerequisite unsearched;
    // A version search would normally supply the found text, but searchResults is empty here, and
    // the function has to cope with a search that has no result beside it.
    unsearched.searches = {Criterion(kFileVersionSearch)};
    EXPECT_EQ(PrerequisiteVersionText(unsearched, kPrerequisiteFromPackage), L"Required: any. Found: nothing.");
}

TEST(PrerequisitesPage, TheNextStepAndTheActionTexts)
{
    // The first nonzero argument decides, from left to right: the calls clear them one at a time,
    // and each time the next one takes over.
    EXPECT_EQ(ChooseNextStep(1, 1, 1), kNextDownload);
    EXPECT_EQ(ChooseNextStep(0, 2, 1), kNextOpenSites);
    EXPECT_EQ(ChooseNextStep(0, 0, 1), kNextInstall);
    EXPECT_EQ(ChooseNextStep(0, 0, 0), kNextNothing);
    // Several actions share a text, so the text cannot be mapped back to an action.
    const struct {
        int action;
        const wchar_t* text;
    } actions[] = {{kActionNothing, L"Skip"},      {kActionInstallFromPackage, L"Install"},
                   {kActionDownload, L"Download"}, {kActionOpenSite, L"Open Site"},
                   {kActionNotApplicable, L"Skip"}, {kActionInstallDownloaded, L"Install"},
                   {kActionSkip, L"Skip"}};
    for (const auto& a : actions)
        EXPECT_EQ(LoadResString(ActionTextId(a.action)), a.text) << a.action;
}

TEST(PrereqWizardSheet, TheHeaderImageKeepsItsProportions)
{
    // Both sizes keep one ratio: 475 * 64 / 533 is about 57.04, which gives 57.
    EXPECT_EQ(HeaderImageHeight(533), 64);
    EXPECT_EQ(HeaderImageHeight(475), 57);
}

// Only the displayed speed is cut to whole kilobytes; the time uses the exact one. 153600 bytes at
// 2548 a second take 60 seconds, not the 75 that 2048 would give. From an hour up the seconds are
// left out: 3725 seconds are 1 hr 2 min. At speed 0 there is no time to work out, and the text is
// empty.
TEST(DownloadPage, TheTimeLeftAtTheSpeedInWholeKilobytes)
{
    const struct {
        std::uint64_t left;
        std::uint64_t speed;
        const wchar_t* text;
    } cases[] = {
        {1000, 0, L""},
        // Slower than a kilobyte a second counts as one.
        {10240, 100, L"10 sec at 1 KB/sec"},
        {2048 * 75, 2048 + 500, L"1 min 0 sec at 2 KB/sec"},
        {1024 * 3725, 1024, L"1 hr 2 min at 1 KB/sec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeLeft(c.left, c.speed), c.text) << c.left << " " << c.speed;
}

}  // namespace
