/*
 * Calls BeginExtraction on a loaded library and checks the record it fills: destination folder,
 * archive handle and archive size. The fixture loads the library before each of its tests, and
 * destroying an ExtractionJobItem frees it again, so a test that needs another item either loads
 * once more or keeps the first item alive. The last test goes without the fixture and expects both
 * loads to fail.
 */
#include "setup/package/ExtractionLibrary.h"

#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "setup/package/ExtractionJobItem.h"
#include "setup/package/ExtractionResults.h"
#include "tests/NarrowText.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

namespace {

std::wstring BesideTests(const wchar_t* name)
{
    return GetParentFolder(GetModuleFilePath()) + L'\\' + name;
}

// Each item let go of loads the library anew: the first item destroyed frees it.
class ExtractionLibraryTest : public testing::Test {
protected:
    void SetUp() override { Load(); }
    static void Load() { ASSERT_TRUE(LoadExtractionDll(BesideTests(L"extraction_fixture.dll"))); }

    const std::wstring archive = FixturePath(L"archives\\second_0.bin");
};

TEST_F(ExtractionLibraryTest, TheDestinationReachesTheLibraryWithExactlyOneBackslash)
{
    for (const std::wstring folder : {L"C:\\out", L"C:\\out\\"}) {
        SCOPED_TRACE(Narrow(folder));
        // The first pass uses the load made by SetUp. Its item goes at the end of the pass and
        // takes the library with it, so the second pass has to load again.
        if (!ExtractionDllLoaded())
            Load();
        ExtractionJobItem item;
        EXPECT_EQ(BeginExtraction(archive, item.context, 0, 86, folder), 0);
        EXPECT_STREQ(item.context.destinationFolder, L"C:\\out\\");
        EXPECT_NE(item.context.archiveHandle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(item.context.archiveSize, 86u);
        EXPECT_EQ(GetTotalFilesSize(item.context), 2u);
    }
    // The last item let go of the library.
    EXPECT_FALSE(ExtractionDllLoaded());
}

TEST_F(ExtractionLibraryTest, ADestinationThatDoesNotFitTheRecordIsRefusedBeforeTheLibrarySeesIt)
{
    // 260 units hold the folder, its backslash and the terminator.
    const std::wstring fits = L"C:\\" + std::wstring(255, L'f');
    // "C:\" is 3 units and the name 255, so with the backslash and the terminator the folder above
    // takes exactly 260; this one would take 261.
    const std::wstring tooLong = fits + L'g';
    ExtractionJobItem item;
    EXPECT_EQ(BeginExtraction(archive, item.context, 0, 86, fits), 0);
    EXPECT_EQ(std::wstring(item.context.destinationFolder), fits + L'\\');
    // The first item stays alive up to here, as its end would free the library.
    ExtractionJobItem refused;
    ASSERT_TRUE(ExtractionDllLoaded());
    EXPECT_EQ(BeginExtraction(archive, refused.context, 0, 86, tooLong), ExtractionResult::LibraryFailed);
    EXPECT_EQ(refused.context.destinationFolder[0], L'\0');
    // Null means that no open was tried; a failed one leaves INVALID_HANDLE_VALUE, as the next
    // test shows.
    EXPECT_EQ(refused.context.archiveHandle, nullptr);
}

TEST_F(ExtractionLibraryTest, AnArchiveThatCannotBeOpenedIsLeftForTheLibraryToRefuse)
{
    ExtractionJobItem item;
    EXPECT_NE(BeginExtraction(BesideTests(L"missing.bin"), item.context, 0, 0, L"C:\\out"), 0);
    EXPECT_EQ(item.context.archiveHandle, INVALID_HANDLE_VALUE);
}

TEST(ExtractionLibrary, ALibraryWithoutTheFourExportsDoesNotLoad)
{
    EXPECT_FALSE(LoadExtractionDll(BesideTests(L"unversioned_fixture.dll")));
    EXPECT_FALSE(LoadExtractionDll(BesideTests(L"missing.dll")));
    EXPECT_FALSE(ExtractionDllLoaded());
}

}  // namespace
