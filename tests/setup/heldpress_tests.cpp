// The kit's poll that keeps the press which ended a message wait.
#include "setup/kit/kit.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

namespace {

struct HeldPress : ::testing::Test {
    void SetUp() override {
        resetProgramState();
        MouseReset();
        MouseShow();
    }
};

TEST_F(HeldPress, ThePressThatEndedTheWaitIsTheNextEvent) {
    script("click:18,10 x");
    waitForMessage(false);
    PollEvent event = pollInputKeepingPress();
    EXPECT_EQ(event.kind, PollKind::left);
    EXPECT_EQ(event.column, 18);
    EXPECT_EQ(event.row, 10);
    MouseWaitRelease();
    EXPECT_EQ(mouse.buttons, 0u);
    event = pollInputKeepingPress();  // now the mouse is asked again
    ASSERT_EQ(event.kind, PollKind::key);
    EXPECT_EQ(event.key.character, 'x');
}

TEST_F(HeldPress, TheRightButtonToo) {
    script("rclick:5,5");
    waitForMessage(false);
    EXPECT_EQ(pollInputKeepingPress().kind, PollKind::right);
}

TEST_F(HeldPress, BothButtonsAskTheMouseAgain) {
    script("both:5,5 move:5,5 y");
    waitForMessage(false);
    EXPECT_EQ(pollInputKeepingPress().kind, PollKind::key);  // the buttons let go, then the key
}

}  // namespace
