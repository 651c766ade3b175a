#include "window/WindowCentring.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowCentring, CentresOnTheReferenceInsideTheWorkArea)
{
    const RECT workArea{0, 0, 1000, 700};
    struct Case {
        RECT window;
        RECT reference;
        POINT expected;
    } cases[] = {
        {{0, 0, 200, 100}, workArea, {400, 300}},
        {{500, 500, 700, 600}, {100, 100, 500, 300}, {200, 150}},
        // An owner near the edge: the window stays inside the area.
        {{0, 0, 200, 100}, {900, 650, 1000, 700}, {800, 600}},
        {{0, 0, 200, 100}, {-100, -80, 0, 0}, {0, 0}},
        // Larger than the area: its top-left corner stays visible.
        {{0, 0, 1200, 800}, workArea, {0, 0}},
    };
    for (const Case& c : cases) {
        POINT position = CentredPosition(c.window, c.reference, workArea);
        EXPECT_EQ(position.x, c.expected.x) << c.reference.left << "," << c.reference.top;
        EXPECT_EQ(position.y, c.expected.y) << c.reference.left << "," << c.reference.top;
    }
}

}  // namespace
