/*
 * Checks that a bitmap strip becomes an image list with a white background, cut by picture width,
 * and that a filled list is not built again.
 */
#include "dialogs/drawing/FeatureImageList.h"
#include "tests/unit/TestBitmaps.h"

#include <gtest/gtest.h>

namespace {

TEST(FeatureImageList, CutsTheStripIntoPicturesOfTheGivenWidthOnce)
{
    // The counts fit a strip 48 pixels wide: 48 / 16 = 3 and 48 / 24 = 2.
    struct Case {
        int width;
        int pictures;
    } cases[] = {{16, 3}, {24, 2}};
    for (const Case& c : cases) {
        FeatureImageList list;
        // This system is later than Windows XP: the first bitmap counts.
        BuildFeatureImageList(IDB_TEST_FEATURE_STRIP, 0, c.width, list);
        ASSERT_NE(list.Get(), nullptr);
        EXPECT_EQ(ImageList_GetImageCount(list.Get()), c.pictures) << c.width;
        int width = 0, height = 0;
        ImageList_GetIconSize(list.Get(), &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, 16);
        EXPECT_EQ(ImageList_GetBkColor(list.Get()), RGB(255, 255, 255));

        HIMAGELIST built = list.Get();
        // Cutting again at width 8 would change the count.
        BuildFeatureImageList(IDB_TEST_FEATURE_STRIP, 0, 8, list);
        EXPECT_EQ(list.Get(), built) << "a list with pictures stays";
    }
}

}  // namespace
