// The screen kit's list-window movement, apart from any screen.
#include "setup/kit/kit.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

namespace {

struct MoveCase {
    const char* name;
    int count, height, cursor, top;
    ListMove move;
    int row;
    int newCursor, newTop;
    bool moved, scrolled;
};

class ListWindowMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ListWindowMoves, MovesCursorAndTop) {
    const MoveCase& c = GetParam();
    ListWindow list{.count = c.count, .height = c.height, .cursor = c.cursor, .top = c.top};
    const ListChange change = moveListWindow(list, c.move, c.row);
    EXPECT_EQ(list.cursor, c.newCursor);
    EXPECT_EQ(list.top, c.newTop);
    EXPECT_EQ(change.moved, c.moved);
    EXPECT_EQ(change.scrolled, c.scrolled);
    EXPECT_EQ(change.previousCursor, c.cursor);
}

// Windows of 14 rows (the builder) and 7 (the library editor).
const MoveCase moveCases[] = {
    {"HomeFromInside", 30, 14, 20, 10, ListMove::home, 0, 0, 0, true, true},
    {"HomeAtTheHead", 30, 14, 0, 0, ListMove::home, 0, 0, 0, false, false},
    {"EndScrollsToTheLastPage", 30, 14, 3, 0, ListMove::end, 0, 29, 16, true, true},
    {"EndInAShortList", 5, 14, 1, 0, ListMove::end, 0, 4, 0, true, false},
    {"EndAtTheEnd", 30, 14, 29, 16, ListMove::end, 0, 29, 16, false, false},
    {"UpInside", 30, 14, 5, 0, ListMove::up, 0, 4, 0, true, false},
    {"UpOnTopScrolls", 30, 14, 10, 10, ListMove::up, 0, 9, 9, true, true},
    {"UpAtTheHead", 30, 14, 0, 0, ListMove::up, 0, 0, 0, false, false},
    {"DownInside", 30, 14, 5, 0, ListMove::down, 0, 6, 0, true, false},
    {"DownFromTheSeventhScrolls", 8, 7, 6, 0, ListMove::down, 0, 7, 1, true, true},
    {"SevenFillTheWindow", 7, 7, 6, 0, ListMove::down, 0, 6, 0, false, false},
    {"DownOnBottomScrolls", 30, 14, 13, 0, ListMove::down, 0, 14, 1, true, true},
    {"PgDnMovesAWholePage", 30, 14, 2, 0, ListMove::pageDown, 0, 16, 14, true, true},
    {"PgDnStopsAtTheLastPage", 30, 14, 5, 10, ListMove::pageDown, 0, 11, 16, true, true},
    {"PgDnOnTheLastPage", 30, 14, 20, 16, ListMove::pageDown, 0, 20, 16, false, false},
    {"PgDnInAShortList", 5, 7, 0, 0, ListMove::pageDown, 0, 0, 0, false, false},
    {"PgUpMovesAWholePage", 30, 14, 20, 16, ListMove::pageUp, 0, 6, 2, true, true},
    {"PgUpStopsAtTheHead", 30, 7, 5, 3, ListMove::pageUp, 0, 2, 0, true, true},
    {"PgUpAtTheHead", 30, 7, 5, 0, ListMove::pageUp, 0, 5, 0, false, false},
    {"RowPicksTheEntryShown", 30, 14, 0, 10, ListMove::row, 3, 13, 10, true, false},
    {"RowBelowTheListPicksTheLastShown", 5, 14, 0, 0, ListMove::row, 9, 4, 0, true, false},
    {"BorderAboveScrollsBack", 30, 14, 12, 10, ListMove::borderAbove, 0, 9, 9, true, true},
    {"BorderAboveAtTheHead", 30, 14, 3, 0, ListMove::borderAbove, 0, 3, 0, false, false},
    {"BorderBelowScrollsOn", 30, 14, 12, 10, ListMove::borderBelow, 0, 24, 11, true, true},
    {"BorderBelowWithTheLastShown", 30, 7, 25, 23, ListMove::borderBelow, 0, 25, 23, false, false},
    {"EmptyListDoesNothing", 0, 14, 0, 0, ListMove::down, 0, 0, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Kit, ListWindowMoves, ::testing::ValuesIn(moveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

TEST(ListWindow, SettlingKeepsTheCursorShownAfterTheListShrinks) {
    ListWindow list{.count = 30, .height = 7, .cursor = 29, .top = 23};
    list.count = 10;
    settleListWindow(list);
    EXPECT_EQ(list.cursor, 9);
    EXPECT_EQ(list.top, 9);
    EXPECT_EQ(listBottom(list), 9);
}

}  // namespace

namespace {

// The library editor's window of 7 rows pages by 14.
TEST(ListWindow, APageLongerThanTheWindow) {
    ListWindow list{.count = 30, .height = 7, .cursor = 0, .top = 0, .pageSize = 14};
    ListChange change = moveListWindow(list, ListMove::pageDown);
    EXPECT_EQ(list.cursor, 14);
    EXPECT_EQ(list.top, 14);
    EXPECT_TRUE(change.scrolled);
    moveListWindow(list, ListMove::pageDown);  // stops with the last entry shown
    EXPECT_EQ(list.top, 23);
    EXPECT_EQ(list.cursor, 23);
    moveListWindow(list, ListMove::pageUp);
    EXPECT_EQ(list.top, 9);
    EXPECT_EQ(list.cursor, 9);
}

// The polling step hands a wheel notch to the screen as Up or Down, only with
// no button down, and a notch is never a click.
TEST(PollInput, AWheelNotchComesAsUpOrDownAndNeverAsAClick) {
    resetProgramState();
    MouseReset();
    script("wheeldown:10,5 wheelup:10,5 press:10,5 wheeldown:10,5 move:10,5 x");
    const struct {
        PollKind kind;
        std::uint8_t scan;
        bool wheel;
    } polls[] = {
        {PollKind::key, scanDown, true}, {PollKind::key, scanUp, true}, {PollKind::left, 0, false},
        {PollKind::left, 0, false},  // turned with the button held: the button counts
        {PollKind::key, 0, false},   // released, then the key x
    };
    for (const auto& p : polls) {
        const PollEvent event = pollInput();
        EXPECT_EQ(event.kind, p.kind);
        EXPECT_EQ(event.wheel, p.wheel);
        if (p.kind == PollKind::key) {
            EXPECT_EQ(extendedScan(event.key), p.scan);
        }
    }
    EXPECT_EQ(headlessScriptLeft(), 0u);
}

}  // namespace
