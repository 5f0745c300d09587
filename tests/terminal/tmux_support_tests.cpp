// The tmux helper that the end-to-end tests stand on.
#include "tests/support/tmux.h"
#include "tests/terminal/terminal_scratch.h"

#include <gtest/gtest.h>

#include <csignal>

// Runs shell commands in tmux sessions and judges them by the text on their screen and by their
// exit status. Each test waits for text the command prints before it sends input or a signal, so
// nothing arrives too early. waitForExit() then gives the status, or no value when its time runs
// out.
TEST(TmuxSupport, RunsCommandInEightyByTwentyFiveWithEnvironmentAndDirectory) {
    const TerminalScratch scratch;
    const std::string directory = std::filesystem::canonical(scratch.path).string();
    TmuxSession session("echo \"[$VL_PROBE] $(pwd)\"; stty size; read line; echo \"got $line\"; exit 7",
                        {{"VL_PROBE", "it's here"}}, directory);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("[it's here] " + directory));
    EXPECT_TRUE(session.waitFor("25 80"));
    session.sendText("a b;c");
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitFor("got a b;c"));
    EXPECT_EQ(session.waitForExit(), 7);
}

TEST(TmuxSupport, HexBytesArriveRaw) {
    // Raw mode hands bytes to head without waiting for a line end. It takes six: three from
    // sendHex and the mouse report's first three, ESC [ <.
    TmuxSession session("stty raw -echo; echo ready; head -c 6 | od -An -tx1; stty sane; exit 0");
    ASSERT_TRUE(session.waitFor("ready"));
    session.sendHex("1b 5b 41");
    session.sendMouse(3, 4, 1, true);
    EXPECT_TRUE(session.waitFor("1b 5b 41 1b 5b 3c"));
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST(TmuxSupport, WaitForGivesUpAndSignalDeathIsReported) {
    // exec puts sleep in the shell's place, so SIGTERM ends the command itself: 128 + 15 = 143.
    TmuxSession session("echo up; exec sleep 30");
    ASSERT_TRUE(session.waitFor("up"));
    EXPECT_FALSE(session.waitFor("never shown", 200));
    EXPECT_FALSE(session.waitForExit(100).has_value());
    ASSERT_GT(session.pid(), 1);
    kill(session.pid(), SIGTERM);
    EXPECT_EQ(session.waitForExit(), 128 + SIGTERM);
}

TEST(TmuxSupport, AnEndedSessionLeavesNoServerAndNoSocket) {
    std::string socket;
    {
        TmuxSession session("echo up; exec sleep 30");
        ASSERT_TRUE(session.waitFor("up"));
        socket = session.socket();
        EXPECT_TRUE(std::filesystem::exists(socket));
    }
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_NE(runTmux({"-S", socket, "list-sessions"}).status, 0);
}
