/*
 * Checks how mouse states pass from the script or the raw input queue through MouseStatus and
 * MouseWaitRelease. Pixel positions become text cells counted from 1, and the last status is also
 * kept in the program-wide mouse record. Motions may be merged, but each press, release and wheel
 * notch has to be reported, in order. The later tests fix how keys and mouse states waiting in one
 * stream may overtake each other.
 */
#include "console/console.h"
#include "console/core.h"
#include "console/headless.h"

#include <gtest/gtest.h>

namespace {

// The three fields receive each status; they are members so that a test can preset them and see
// which ones a call leaves alone.
struct Mouse : ::testing::Test {
    void SetUp() override { headlessReset(); }
    unsigned column = 0, row = 0, buttons = 0;
    void status() { MouseStatus(column, row, buttons); }
};

TEST_F(Mouse, DriverPixelsBecomeTextCells) {
    // The move takes text cells, and the status must give the same cells back at both corners of
    // the 80 by 25 screen.
    MouseMoveTo(80, 25);
    status();
    EXPECT_EQ(column, 80u);
    EXPECT_EQ(row, 25u);
    MouseMoveTo(1, 1);
    status();
    EXPECT_EQ(column, 1u);
    EXPECT_EQ(row, 1u);
    headlessMouse(40, 12, buttonRight);
    status();
    EXPECT_EQ(column, 40u);
    EXPECT_EQ(row, 12u);
    EXPECT_EQ(buttons, buttonRight);
    // The last status is program-wide as well.
    EXPECT_EQ(mouse.column, 40u);
    EXPECT_EQ(mouse.buttons, buttonRight);
}

InputEvent mouseEvent(int x, int y, unsigned buttons) {
    InputEvent e;
    e.isMouse = true;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
}

TEST_F(Mouse, VirtualPositionsAreDividedByEightAndClamped) {
    // A cell is the pixel divided by 8, plus 1, held within the screen: 639 / 8 + 1 = 80, while
    // 900 gives 113 and is cut to 80, and -5 becomes 1.
    const struct {
        int x, y;
        unsigned column, row;
    } cases[] = {{632, 192, 80, 25}, {639, 199, 80, 25}, {0, 0, 1, 1},  {7, 7, 1, 1},
                 {8, 15, 2, 2},      {900, 400, 80, 25}, {-5, -9, 1, 1}};
    for (const auto& c : cases) {
        // Put straight into the queue, because the scripted mouse calls take cells and could not
        // express a pixel inside one.
        inputQueue.push_back(mouseEvent(c.x, c.y, 0));
        status();
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, c.row) << c.y;
    }
}

TEST_F(Mouse, PressAndReleaseAreBothSeenInOrder) {
    headlessClick(10, 4);
    headlessClick(12, 6, buttonRight);
    // Two clicks make four states, and one status call may take only one of them.
    const unsigned expected[] = {buttonLeft, 0, buttonRight, 0};
    for (unsigned b : expected) {
        status();
        EXPECT_EQ(buttons, b);
    }
    EXPECT_EQ(column, 12u);
    EXPECT_EQ(row, 6u);
}

TEST_F(Mouse, WaitReleaseTakesStatesUntilNoButtonAndActsOnTheReleasePosition) {
    headlessMouse(10, 4, buttonLeft);
    headlessMouse(11, 4, buttonLeft);
    headlessMouse(15, 7, 0);
    headlessClick(20, 20);
    status();
    EXPECT_EQ(buttons, buttonLeft);
    // Passes over the second held state and stops at the release in 15, 7. The click at 20, 20
    // stays in the script as its two states.
    MouseWaitRelease();
    EXPECT_EQ(mouse.buttons, 0u);
    EXPECT_EQ(mouse.column, 15u);
    EXPECT_EQ(mouse.row, 7u);
    // The next click is still there.
    EXPECT_EQ(headlessScriptLeft(), 2u);
    MouseWaitRelease();  // no button down: takes nothing
    EXPECT_EQ(headlessScriptLeft(), 2u);
}

TEST_F(Mouse, AHeldButtonWithoutReleaseFailsTheTestInsteadOfHanging) {
    headlessMouse(10, 4, buttonLeft);
    status();
    // No release is scripted, so the wait runs into the end of the script.
    EXPECT_THROW(MouseWaitRelease(), ScriptExhausted);
}

TEST_F(Mouse, WithoutAMouseEveryOperationDoesNothing) {
    headlessSetMouse(0);
    EXPECT_EQ(mouse.buttonCount, 0u);
    headlessMouse(30, 10, buttonLeft);
    // Odd starting values show what is written: without a mouse the status sets buttons to 0 and
    // leaves column and row as they were.
    column = 33;
    row = 22;
    buttons = 5;
    status();
    EXPECT_EQ(buttons, 0u);
    EXPECT_EQ(column, 33u);
    EXPECT_EQ(row, 22u);
    MouseMoveTo(5, 5);
    MouseHide();
    EXPECT_EQ(MouseHideCount(), 0);
    MouseWaitRelease();
    // The device's mouse states are not kept: the key behind one still comes.
    headlessKeys("k");
    EXPECT_EQ(ReadKey().character, 'k');
}

TEST_F(Mouse, ResetCountsTheButtons) {
    headlessSetMouse(3);
    EXPECT_EQ(mouse.buttonCount, 3u);
    // A driver reset keeps the button count but leaves the pointer hidden once, so one MouseShow
    // must follow before it can be seen.
    MouseReset();
    EXPECT_EQ(mouse.buttonCount, 3u);
    EXPECT_EQ(MouseHideCount(), 1);  // a reset driver hides its pointer
    MouseShow();
    EXPECT_EQ(MouseHideCount(), 0);
}

TEST_F(Mouse, HideCounter) {
    EXPECT_EQ(MouseHideCount(), 0);
    MouseHide();
    MouseHide();
    EXPECT_EQ(MouseHideCount(), 2);
    MouseShow();
    EXPECT_EQ(MouseHideCount(), 1);
    MouseShow();
    // The count stops at 0; if it went below, the next MouseHide would not hide the pointer.
    MouseShow();  // already shown
    EXPECT_EQ(MouseHideCount(), 0);
    MouseHide();
    // Writing to the screen must leave the caller's hide count unchanged.
    WriteAt(1, 1, 7, 0, "x");
    EXPECT_EQ(MouseHideCount(), 1);
}

TEST_F(Mouse, QueuedMotionsAreMergedButEveryPressAndReleaseIsSeen) {
    // A terminal may deliver many reports in one read.
    const InputEvent arrived[] = {mouseEvent(0, 0, 0),  mouseEvent(8, 0, 0),   mouseEvent(16, 8, 1),
                                  mouseEvent(24, 8, 1), mouseEvent(32, 16, 0), mouseEvent(40, 16, 0)};
    for (const InputEvent& e : arrived) inputQueue.push_back(e);
    // Six reports become three, merged while the buttons stay the same. The first two end at pixel
    // 8, column 2; the two with the button down end at 24, column 4; the last two end at 40,
    // column 6.
    const struct { unsigned column, row, buttons; } seen[] = {{2, 1, 0}, {4, 2, 1}, {6, 3, 0}};
    for (const auto& s : seen) {
        status();
        EXPECT_EQ(column, s.column);
        EXPECT_EQ(row, s.row);
        EXPECT_EQ(buttons, s.buttons);
    }
    EXPECT_TRUE(inputQueue.empty());
}

TEST_F(Mouse, AWheelNotchIsReportedByOneStatusOnlyAndPressesNothing) {
    headlessMouse(5, 5, 0);
    headlessWheel(5, 5, 1);
    headlessMouse(6, 5, 0);  // a motion straight after must not swallow the notch
    headlessWheel(6, 5, -1);
    headlessKeys("k");
    headlessWheel(6, 5, 1);  // turned while the keyboard is read: never reported later
    headlessKeys("z");
    // The motion to column 6 is a status of its own with wheel 0; merged with the notch before it,
    // the +1 would be lost.
    const struct {
        unsigned column;
        int wheel;
    } seen[] = {{5, 0}, {5, 1}, {6, 0}, {6, -1}};
    for (const auto& s : seen) {
        status();
        EXPECT_EQ(buttons, 0u);
        EXPECT_EQ(column, s.column);
        EXPECT_EQ(mouse.wheel, s.wheel);
    }
    EXPECT_EQ(ReadKey().character, 'k');
    Key key;
    EXPECT_FALSE(PeekKey(key));           // the notch is at the front: no key waits
    EXPECT_EQ(ReadKey().character, 'z');  // takes the notch on its way to the next key
    status();
    EXPECT_EQ(mouse.wheel, 0);
}

}  // namespace

namespace {

struct MouseOrder : ::testing::Test {
    void SetUp() override { headlessReset(); }
    unsigned column = 0, row = 0, buttons = 0;
    void status() { MouseStatus(column, row, buttons); }
};

TEST_F(MouseOrder, AKeyTypedWhileAButtonIsHeldDoesNotHoldBackTheRelease) {
    headlessMouse(10, 4, buttonLeft);
    headlessKeys("k");
    headlessMouse(12, 5, 0);
    status();
    EXPECT_EQ(buttons, buttonLeft);
    // The release lies behind k in the script. The wait has to reach past the key without dropping
    // it, or a held button could never come up.
    MouseWaitRelease();
    EXPECT_EQ(mouse.column, 12u);
    Key key;
    ASSERT_TRUE(PeekKey(key));  // the key is still waiting
    EXPECT_EQ(key.character, 'k');
}

TEST_F(MouseOrder, WithNoButtonHeldKeysAndClicksKeepTheirOrder) {
    headlessKeys("k");
    headlessClick(3, 3);
    Key key;
    // With no button down the status stops at k and reports nothing pressed; the click shows only
    // once the key is read.
    status();
    EXPECT_EQ(buttons, 0u);
    ASSERT_TRUE(PeekKey(key));
    EXPECT_EQ(ReadKey().character, 'k');
    status();
    EXPECT_EQ(buttons, buttonLeft);
}

TEST_F(MouseOrder, ALoopAskingOnlyTheMouseFindsTheClickBehindAKey) {
    headlessKeys("k");
    headlessClick(3, 3);
    // One status does not pass a waiting key, but repeated ones must in the end, or a loop that
    // never reads the keyboard would spin for ever. The limit of 20 makes that a failure.
    int polls = 0;
    do {
        status();
        ASSERT_LT(++polls, 20);
    } while (buttons == 0);
    Key key;
    // The key that was passed over is kept for the keyboard, not thrown away.
    ASSERT_TRUE(PeekKey(key));
    EXPECT_EQ(key.character, 'k');
}

}  // namespace
