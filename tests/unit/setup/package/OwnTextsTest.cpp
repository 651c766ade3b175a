// The texts the package builder writes into the setup program it makes: the
// product's name and versions, the icon and the RTF texts, read back as the
// program and Windows read them, with the appended package still whole.
#include "core/Handle.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/FileDigest.h"
#include "setup/package/SfxArchive.h"
#include "setup/package/SfxFormat.h"
#include "setup/system/FileVersions.h"
#include "tests/NarrowText.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

const std::wstring kNamed = FixturePath(L"named\\setup.exe");

// Looks the string up under the resource's first language and code page pair, so the caller need
// not know the language. A missing string gives empty text and a file without version information
// gives a text that no expectation names, so either one shows as a failed comparison.
std::wstring VersionString(const std::wstring& file, const std::wstring& name)
{
    std::vector<BYTE> info(::GetFileVersionInfoSizeW(file.c_str(), nullptr));
    if (info.empty() || !::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
        return L"(no version information)";
    WORD* translation = nullptr;
    UINT size = 0;
    ::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size);
    wchar_t path[128];
    // The pair becomes eight hex digits, language first: 0x0409 and 0x04B0 give 040904b0.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], name.c_str());
    wchar_t* value = nullptr;
    return ::VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &size) && value ? value : L"";
}

TEST(OwnTexts, TheVersionResourceNamesThePackagesProductAndTheBuildersTexts)
{
    // The string is input and output at once: the path goes in and the product name replaces it,
    // hence the copy of the constant.
    std::wstring name = kNamed;
    ASSERT_TRUE(GetFileProductName(name));
    // The MSI's ProductName, as no other name was given.
    EXPECT_EQ(name, L"Session Fixture");
    EXPECT_EQ(VersionString(kNamed, L"CompanyName"), L"Fixture Makers");
    EXPECT_EQ(VersionString(kNamed, L"FileDescription"), L"Named Fixture Setup");
    EXPECT_EQ(VersionString(kNamed, L"ProductVersion"), L"2.3.4.5");
    DWORD most = 0, least = 0;
    ASSERT_EQ(GetFileVersionNumbers(kNamed, most, least), 0u);
    // MAKELONG takes the low word first, so 2.3 is written as (3, 2) and gives 0x00020003; 4.5
    // below gives 0x00040005.
    EXPECT_EQ(most, static_cast<DWORD>(MAKELONG(3, 2)));
    EXPECT_EQ(least, static_cast<DWORD>(MAKELONG(5, 4)));
}

TEST(OwnTexts, TheAppendedPackageStaysWholeAndItsDigestMatches)
{
    SfxArchive archive;
    archive.SetPackagePath(kNamed);
    ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    EXPECT_NE(archive.Trailer().flags & SfxHasIni, 0u);
    EXPECT_TRUE(FileMd5Matches(kNamed, archive.GetDigest(), sizeof(SfxTrailer)));
}

TEST(OwnTexts, TheIconAndTheRtfTextsAreThePackagesInEachLanguage)
{
    // Loaded as a data file, the program is only mapped for resource lookups; none of its code
    // runs.
    UniqueModule module(::LoadLibraryExW(kNamed.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    auto rtf = [&](unsigned id, LANGID language) {
        HRSRC found = ::FindResourceExW(module.Get(), L"RTF_FILE", MAKEINTRESOURCEW(id), language);
        if (!found)
            return std::string("(none)");
        // Resource data need not end in a null, so the length has to come from SizeofResource.
        return std::string(static_cast<const char*>(::LockResource(::LoadResource(module.Get(), found))),
                           ::SizeofResource(module.Get(), found));
    };
    for (LANGID language : {0x409, 0x40C, 0x411}) {
        EXPECT_NE(rtf(219, language).find("The named fixture licence."), std::string::npos) << language;
        EXPECT_NE(rtf(210, language).find("Welcome to the named fixture."), std::string::npos) << language;
    }
    // A language's own file wins over the one for all.
    EXPECT_NE(rtf(219, 0x407).find("Die Lizenz der benannten Vorlage."), std::string::npos);

    // The fixture's icon has one image, 24 pixels wide, which the program's own has not.
    HRSRC group = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(128), RT_GROUP_ICON);
    ASSERT_TRUE(group);
    // A group icon starts with a six-byte header that holds the image count at offset 4. Entries
    // of 14 bytes follow, with the width at 0, the byte size at 8 and the id of the RT_ICON
    // resource at 12, so the first entry's fields lie at 6, 14 and 18.
    const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(module.Get(), group)));
    EXPECT_EQ(*reinterpret_cast<const WORD*>(directory + 4), 1);
    EXPECT_EQ(directory[6], 24);
    const WORD image = *reinterpret_cast<const WORD*>(directory + 6 + 12);
    HRSRC found = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(image), RT_ICON);
    ASSERT_TRUE(found);
    EXPECT_EQ(::SizeofResource(module.Get(), found), *reinterpret_cast<const DWORD*>(directory + 6 + 8));
}

}  // namespace
