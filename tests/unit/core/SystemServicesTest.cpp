/*
 * Covers three small system helpers: class id syntax, the administrator check and the shared list
 * of shell folder icons. The latter two read the running system, so their results depend on where
 * the tests run.
 */
#include "core/Administrator.h"
#include "core/GuidText.h"
#include "core/ShellIconCache.h"

#include <gtest/gtest.h>

namespace {

TEST(GuidText, OnlyABracedGuidIsAClassId)
{
    // Either letter case passes, but both braces and the full digit count are required.
    const struct {
        const wchar_t* text;
        bool expected;
    } cases[] = {
        {L"{56FDF344-FD6D-11D0-958A-006097C9A090}", true},
        {L"{56fdf344-fd6d-11d0-958a-006097c9a090}", true},
        {L"56FDF344-FD6D-11D0-958A-006097C9A090", false},
        {L"{56FDF344-FD6D-11D0-958A-006097C9A09}", false},
        {L"{56FDF344-FD6D-11D0-958A-006097C9A090", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGuidString(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}

TEST(Administrator, TheTestPrefixRunsAsAnAdministrator)
{
    EXPECT_TRUE(IsAdministrator());
}

TEST(ShellIconCache, FolderIconsComeFromTheSystemSmallIconList)
{
    const ShellIconCache& icons = ShellIconCache::Instance();
    // Each call must return the same object.
    EXPECT_EQ(&icons, &ShellIconCache::Instance());
    ASSERT_NE(icons.imageList, nullptr);
    int count = ImageList_GetImageCount(icons.imageList);
    for (int index : {icons.closedFolderIcon, icons.openFolderIcon, icons.computerIcon}) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, count);
    }
    // The path that names no folder gets the same index as the other one instead of an error
    // value.
    EXPECT_EQ(GetFolderIconIndex(L"C:\\windows"), icons.openFolderIcon);
    EXPECT_EQ(GetFolderIconIndex(L"C:\\not there"), icons.openFolderIcon);
}

}  // namespace
