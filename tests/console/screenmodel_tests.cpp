/*
 * Checks how WriteString and WriteAt place text on the headless screen: both run on from column 80
 * to column 1 of the next row and drop what would pass row 25.
 */
#include "console/console.h"
#include "console/headless.h"

#include <gtest/gtest.h>

namespace {

struct Screen : ::testing::Test {
    void SetUp() override { headlessReset(); }
};

TEST_F(Screen, WriteStringContinuesOnTheNextRowAndStopsAtTheEnd) {
    WriteString(80, 3, "ABCDE", 14, 1);
    EXPECT_EQ(headlessText(80, 3, 1), "A");
    EXPECT_EQ(headlessText(1, 4, 4), "BCDE");
    EXPECT_EQ(headlessForeground(2, 4), 14);
    EXPECT_EQ(headlessBackground(2, 4), 1);

    WriteString(78, 25, "XYZ12", 7, 0);
    EXPECT_EQ(headlessText(78, 25, 3), "XYZ");
    EXPECT_EQ(headlessText(1, 1, 2), "  ");  // nothing wrapped to the top
}

TEST_F(Screen, WriteAtWrapsLikeWriteStringAndLeavesCursorAndPointer) {
    MoveCursor(10, 10);
    // The h takes column 80 of row 7 and the rest starts row 8, while the cursor stays at 10, 10.
    WriteAt(80, 7, 15, 4, "hello");
    EXPECT_EQ(headlessText(80, 7, 1), "h");
    EXPECT_EQ(headlessText(1, 8, 4), "ello");
    EXPECT_EQ(headlessCursorColumn(), 10);
    EXPECT_EQ(headlessCursorRow(), 10);
    EXPECT_EQ(MouseHideCount(), 0);
    WriteAt(79, 25, 7, 0, "abcdef");
    EXPECT_EQ(headlessText(79, 25, 2), "ab");
}

}  // namespace
