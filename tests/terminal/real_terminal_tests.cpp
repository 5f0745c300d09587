// The terminal device in real terminals: the layer demo under tmux, and
// under a pseudo-terminal of our own where every byte it writes is seen.
#include "tests/support/shell.h"
#include "tests/support/tmux.h"
#include "tests/terminal/terminal_scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string demoPath() {
    const char* bin = std::getenv("VL_BIN");
    return std::string(bin != nullptr ? bin : "bin") + "/vl_layer_demo";
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the file holds exactly text, as a marker the program writes.
bool waitForText(const std::string& path, const std::string& text) {
    for (int i = 0; i < 250; ++i) {
        if (readText(path) == text) return true;
        usleep(20 * 1000);
    }
    return false;
}

// The demo in tmux between two records of the terminal's settings, as a job
// of a job-control shell that outlives a SIGINT of its job, as a user's
// prompt does; the demo's own process id goes to demo.pid.
// The demo's list item drawn black on grey in a capture with attributes
// (" Item N"), or "" when none is.
// Light grey behind, in a 256-colour terminal: the VGA palette's grey.
constexpr const char* greyBehind = "48;5;248";

std::string highlightedItem(const std::string& colours) {
    std::string found;
    for (int item = 1; item <= 12; ++item) {
        const std::string text = " Item " + std::to_string(item);
        std::size_t at = colours.find(text + " ");
        if (at == std::string::npos) at = colours.find(text + "\x1b");
        if (at == std::string::npos) continue;
        const std::size_t sgr = colours.rfind("\x1b[", at);
        if (sgr != std::string::npos && colours.substr(sgr, at - sgr).find(greyBehind) != std::string::npos)
            found += text;
    }
    return found;
}

struct DemoInTmux {
    TerminalScratch scratch;  // removed after the session has ended
    std::string dir = scratch.path.string();
    TmuxSession session;
    explicit DemoInTmux(const std::string& arguments)
        : session("set -m; trap : INT; stty -g > " + dir + "/before; sh -c 'echo $$ > " + dir +
                  "/demo.pid; exec \"$0\" \"$@\"' " + shellQuote(demoPath()) + " " + arguments +
                  "; echo \"status $?\"; stty -g > " + dir + "/after; echo settings kept; read line") {}
    int demoPid() const { return std::atoi(readText(dir + "/demo.pid").c_str()); }
    std::string ttySettings() const {
        return runCommand("stty -a -F " + shellQuote(session.format("#{pane_tty}"))).out;
    }
};

}  // namespace

TEST(RealTerminal, LeavesTheTerminalAsItFoundIt) {
    struct Case {
        const char* how;
        int signal;       // 0: the key
        const char* key;  // tmux's name of the key
        const char* arguments;
        int status;
    };
    const Case cases[] = {
        {"quit key", 0, "q", "", 0},
        {"Ctrl-C", 0, "C-c", "", 128 + SIGINT},
        {"SIGTERM", SIGTERM, "", "", 128 + SIGTERM},
        {"SIGINT", SIGINT, "", "", 128 + SIGINT},
        {"SIGHUP", SIGHUP, "", "", 128 + SIGHUP},
        {"SIGSEGV", SIGSEGV, "", "", 128 + SIGSEGV},
        {"SIGUSR1", SIGUSR1, "", "", 128 + SIGUSR1},
        {"SIGALRM", SIGALRM, "", "", 128 + SIGALRM},
        {"SIGPIPE", SIGPIPE, "", "", 128 + SIGPIPE},
        {"SIGRTMIN", SIGRTMIN, "", "", 128 + SIGRTMIN},
        {"abort", 0, "q", "--crash", 128 + SIGABRT},
    };
    for (const Case& c : cases) {
        DemoInTmux demo(c.arguments);
        ASSERT_TRUE(demo.session.waitFor("Velmora console layer demo")) << c.how << "\n"
                                                                        << demo.session.capture();
        {
            ASSERT_TRUE(demo.session.waitFor("Ready.")) << c.how;
            EXPECT_EQ(demo.session.format("#{alternate_on}"), "1") << c.how;
            EXPECT_EQ(demo.session.format("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_utf8_flag}"), "110")
                << c.how;
            EXPECT_EQ(demo.session.format("#{wrap_flag}"), "0") << c.how;
            const std::string settings = demo.ttySettings();
            EXPECT_NE(settings.find("-icanon"), std::string::npos) << c.how << settings;
            // Ctrl-C and Ctrl-Z stay the terminal's signal keys; Ctrl-\ does not.
            EXPECT_EQ(settings.find("-isig"), std::string::npos) << c.how << settings;
            EXPECT_NE(settings.find("quit = <undef>"), std::string::npos) << c.how << settings;
            EXPECT_NE(settings.find("-echo "), std::string::npos) << c.how << settings;
            if (c.signal == 0)
                demo.session.sendKeys({c.key});  // with --crash, the demo aborts
            else
                kill(demo.demoPid(), c.signal);
        }
        ASSERT_TRUE(demo.session.waitFor("status " + std::to_string(c.status))) << c.how << "\n"
                                                                                << demo.session.capture();
        ASSERT_TRUE(demo.session.waitFor("settings kept")) << c.how;
        EXPECT_EQ(readText(demo.dir + "/before"), readText(demo.dir + "/after")) << c.how;
        EXPECT_EQ(demo.session.format("#{alternate_on}"), "0") << c.how;
        EXPECT_EQ(demo.session.format("#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}#{wrap_flag}"), "0011")
            << c.how;
    }
}

TEST(RealTerminal, KeysAndMouseArriveAsTheBiosAndDriverGiveThem) {
    DemoInTmux demo("");
    ASSERT_TRUE(demo.session.waitFor("Ready."));
    struct Typed {
        std::vector<std::string> keys;  // tmux key names, or one hex string
        bool hex;
        const char* shown;
    };
    const std::vector<Typed> typed = {
        {{"Up"}, false, "Key: char 0 scan 72"},
        {{"C-\\"}, false, "Key: char 28 scan 43"},
        {{"M-p"}, false, "Key: char 0 scan 25"},
        {{"F1"}, false, "Key: char 0 scan 59"},
        {{"F10"}, false, "Key: char 0 scan 68"},
        {{"End"}, false, "Key: char 0 scan 79"},
        {{"BSpace"}, false, "Key: char 8 scan 14"},
        {{"Escape", "x"}, false, "Key: char 120 scan 45"},  // a lone Esc does not swallow the x
        {{"Escape"}, false, "Key: char 27 scan 1"},
        {{"1b 5b 31 3b 35 42"}, true, "Key: char 0 scan 80"},  // Ctrl+Down
        {{"c3 a9"}, true, "Key: char 130 scan 0"},             // e acute in UTF-8
    };
    for (const Typed& t : typed) {
        if (t.hex) {
            demo.session.sendHex(t.keys[0]);
        } else {
            for (const std::string& k : t.keys) {
                demo.session.sendKeys({k});
                // Once the Esc is shown alone, the next key comes after its wait.
                if (k == "Escape" && t.keys.size() > 1) {
                    EXPECT_TRUE(demo.session.waitFor("Key: char 27 scan 1", 3000)) << demo.session.capture();
                }
            }
        }
        EXPECT_TRUE(demo.session.waitFor(t.shown, 3000)) << t.shown << "\n" << demo.session.capture();
    }
    // A press and its release in one read: the press is still seen.
    demo.session.sendHex("1b 5b 3c 30 3b 33 35 3b 39 4d 1b 5b 3c 30 3b 33 35 3b 39 6d");
    EXPECT_TRUE(demo.session.waitFor("Mouse: column 35 row 9 buttons 0", 3000)) << demo.session.capture();
    demo.session.sendMouse(70, 20, 0, false, true);
    EXPECT_TRUE(demo.session.waitFor("Mouse: column 70 row 20 buttons 0", 3000)) << demo.session.capture();
    // The click moved the bar to item 5 (row 9): it is drawn black on grey.
    const std::string colours = demo.session.capture(true);
    const std::size_t item = colours.find(" Item 5");
    ASSERT_NE(item, std::string::npos);
    const std::size_t sgr = colours.rfind("\x1b[", item);
    EXPECT_NE(colours.substr(sgr, item - sgr).find(greyBehind), std::string::npos)
        << colours.substr(sgr, item - sgr);
    demo.session.sendKeys({"q"});
    EXPECT_TRUE(demo.session.waitFor("status 0"));
}

TEST(RealTerminal, FinalScreenThenHeldOutputAfterTheScreenIsLeft) {
    DemoInTmux demo("--print 'held line' --stderr 'stray text'");
    ASSERT_TRUE(demo.session.waitFor("Ready."));
    EXPECT_EQ(demo.session.capture().find("stray text"), std::string::npos);
    EXPECT_EQ(demo.session.capture().find("held line"), std::string::npos);
    demo.session.sendKeys({"q"});
    ASSERT_TRUE(demo.session.waitFor("status 0"));
    const std::string text = demo.session.capture();
    const std::size_t ended = text.find("Demo ended.\n"), held = text.find("held line\n"),
                      stray = text.find("stray text\n"), status = text.find("status 0");
    ASSERT_NE(ended, std::string::npos) << text;
    EXPECT_LT(ended, held) << text;
    EXPECT_LT(held, stray) << text;
    EXPECT_LT(stray, status) << text;
}

TEST(RealTerminal, KeysTypedUnderTheTooSmallNoticeAreDropped) {
    DemoInTmux demo("");
    ASSERT_TRUE(demo.session.waitFor("Ready."));
    demo.session.tmux({"resize-window", "-t", "test", "-x", "60", "-y", "20"});
    ASSERT_TRUE(demo.session.waitFor("this terminal is 60")) << demo.session.capture();
    demo.session.sendKeys({"Down"});
    demo.session.click(10, 5);
    // A marker: the notice redrawn for another small size comes after them,
    // which are read in the same wait, so they were read while small.
    demo.session.tmux({"resize-window", "-t", "test", "-x", "61", "-y", "20"});
    ASSERT_TRUE(demo.session.waitFor("this terminal is 61")) << demo.session.capture();
    demo.session.tmux({"resize-window", "-t", "test", "-x", "100", "-y", "30"});
    ASSERT_TRUE(demo.session.waitForGone("Velmora needs 80")) << demo.session.capture();
    EXPECT_NE(demo.session.row(1).find("Velmora console layer demo"), std::string::npos) << "at the top left";
    // A marker key typed after them, which moves nothing: once it is shown,
    // the Down and the click have been read, and neither was done.
    demo.session.sendKeys({"x"});
    ASSERT_TRUE(demo.session.waitFor("Key: char 120 scan 45")) << demo.session.capture();
    EXPECT_EQ(highlightedItem(demo.session.capture(true)), " Item 1") << demo.session.capture();
    EXPECT_EQ(demo.session.capture().find("Mouse: column 10"), std::string::npos) << demo.session.capture();
    demo.session.sendKeys({"Down"});
    EXPECT_TRUE(demo.session.waitFor("Key: char 0 scan 80")) << demo.session.capture();
    EXPECT_EQ(highlightedItem(demo.session.capture(true)), " Item 2") << demo.session.capture();
    demo.session.sendKeys({"q"});
    EXPECT_TRUE(demo.session.waitFor("status 0"));
}

TEST(RealTerminal, SuspendRestoresAndResumeRedraws) {
    // A job of a job-control shell, as a user's shell runs it: stopped for
    // real, by Ctrl-Z or SIGTSTP, and continued by the shell's fg once a
    // line is typed.
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "Ctrl-Z" : "SIGTSTP");
        const TerminalScratch scratch;
        const std::string dir = scratch.path.string();
        TmuxSession session("set -m; " + shellQuote(demoPath()) + " & echo $! > " + dir +
                            "/demo.pid; fg; echo stopped; read line; fg; echo \"status $?\"; read line");
        ASSERT_TRUE(session.waitFor("Ready."));
        const int pid = std::atoi(readText(dir + "/demo.pid").c_str());
        ASSERT_GT(pid, 1);
        if (key)
            session.sendKeys({"C-z"});
        else
            kill(pid, SIGTSTP);
        EXPECT_TRUE(session.waitFor("stopped")) << session.capture();
        bool left = false;
        for (int i = 0; i < 100 && !left; ++i) {
            left = session.format("#{alternate_on}#{mouse_any_flag}") == "00";
            if (!left) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(left);
        session.sendKeys({"Enter"});
        EXPECT_TRUE(session.waitFor("Velmora console layer demo")) << session.capture();
        EXPECT_EQ(session.format("#{alternate_on}#{mouse_any_flag}"), "11");
        EXPECT_EQ(session.capture().find("stopped"), std::string::npos) << "redrawn\n" << session.capture();
        session.sendKeys({"Up"});
        EXPECT_TRUE(session.waitFor("Key: char 0 scan 72"));
        session.sendKeys({"q"});
        EXPECT_TRUE(session.waitFor("status 0"));
    }
}

// Ctrl-C is taken where the program waits for input; one that no longer
// waits ends at the second Ctrl-C, with the terminal put back all the same.
TEST(RealTerminal, ASecondCtrlCEndsAProgramThatNoLongerWaits) {
    const TerminalScratch logs;
    const std::string log = logs.path.string() + "/hang";
    DemoInTmux demo("--hang " + shellQuote(log));
    ASSERT_TRUE(demo.session.waitFor("Ready."));
    demo.session.sendKeys({"x"});
    ASSERT_TRUE(waitForText(log, "hanging\n")) << "the x was read";
    demo.session.sendKeys({"C-c"});
    ASSERT_TRUE(waitForText(log, "hanging\nsignal outlived\n")) << readText(log);
    EXPECT_EQ(demo.session.capture().find("status"), std::string::npos) << demo.session.capture();
    demo.session.sendKeys({"C-c"});
    ASSERT_TRUE(demo.session.waitFor("status " + std::to_string(128 + SIGINT))) << demo.session.capture();
    ASSERT_TRUE(demo.session.waitFor("settings kept"));
    EXPECT_EQ(readText(demo.dir + "/before"), readText(demo.dir + "/after"));
    EXPECT_EQ(demo.session.format("#{alternate_on}"), "0");
}

TEST(RealTerminal, ASessionLeaderThatCannotStopKeepsItsScreen) {
    // Started by tmux itself, the program leads its session: the kernel
    // drops the stop.
    const TmuxServer server;
    auto tmux = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"-f", "/dev/null"});
        return server.tmux(arguments);
    };
    ASSERT_EQ(tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "lead", "-e", "TERM=xterm-256color",
                    "exec " + shellQuote(demoPath())})
                  .status,
              0);
    auto capture = [&] { return tmux({"capture-pane", "-p", "-t", "lead"}).output; };
    auto waitFor = [&](std::string_view text) {
        for (int i = 0; i < 250; ++i) {
            if (capture().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    ASSERT_TRUE(waitFor("Ready.")) << capture();
    const int pid = std::atoi(tmux({"display-message", "-p", "-t", "lead", "#{pane_pid}"}).output.c_str());
    ASSERT_GT(pid, 1);
    ASSERT_EQ(getsid(pid), pid);
    kill(pid, SIGTSTP);
    tmux({"send-keys", "-t", "lead", "C-z"});  // the same from the keyboard
    // Keys typed after both stops are shown only once the program has come
    // through them (a stop that held would hold the keys too).
    tmux({"send-keys", "-t", "lead", "-l", "xyz"});
    EXPECT_TRUE(waitFor("Key: char 122 scan 44")) << capture();
    EXPECT_EQ(tmux({"display-message", "-p", "-t", "lead", "#{alternate_on}#{mouse_any_flag}"}).output,
              "11\n");
    EXPECT_EQ(capture().find("xyz"), std::string::npos) << "typed keys are not echoed\n" << capture();
    const std::string tty = tmux({"display-message", "-p", "-t", "lead", "#{pane_tty}"}).output;
    const std::string settings = runCommand("stty -a -F " + tty).out;
    EXPECT_NE(settings.find("-icanon"), std::string::npos) << settings;
    EXPECT_NE(settings.find("-echo "), std::string::npos) << settings;
}

namespace {

struct PtyRun {
    std::string output;
    int status = -1;
};

// Runs the demo on a pseudo-terminal of our own, typing keys once text
// has appeared, and returns every byte it wrote.
PtyRun runInPty(const std::vector<std::string>& arguments, const std::string& waitFor,
                const std::string& keys) {
    PtyRun run;
    int master = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return run;
    if (pid == 0) {
        std::vector<char*> argv;
        std::string path = demoPath();
        argv.push_back(path.data());
        std::vector<std::string> copies = arguments;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("TERM", "xterm-256color", 1);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    bool typed = waitFor.empty() && keys.empty();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
        if (!typed && run.output.find(waitFor) != std::string::npos) {
            (void)!write(master, keys.data(), keys.size());
            typed = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(master);
    return run;
}

}  // namespace

TEST(RealTerminal, AProgramThatNeverDrawsNeverSwitchesScreens) {
    const PtyRun run = runInPty({"--no-draw", "--print", "hello"}, "", "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "hello\r\n");
}

TEST(RealTerminal, ModesAreSetOnceAndUndoneInReverseOrder) {
    const PtyRun run = runInPty({}, "Ready.", "q");
    EXPECT_EQ(run.status, 0);
    const std::string& out = run.output;
    EXPECT_EQ(out.find("\x1b[?1005h"), std::string::npos) << "never UTF-8 mouse coordinates";
    const char* modes[] = {"1049", "7", "1000", "1002", "1003", "1006", "1036"};
    std::size_t lastSet = std::string::npos, lastReset = std::string::npos;
    for (const char* mode : modes) {
        const std::string set = std::string("\x1b[?") + mode + (std::string(mode) == "7" ? "l" : "h");
        const std::string reset = std::string("\x1b[?") + mode + (std::string(mode) == "7" ? "h" : "l");
        const std::size_t s = out.find(set), r = out.rfind(reset);
        ASSERT_NE(s, std::string::npos) << mode;
        ASSERT_NE(r, std::string::npos) << mode;
        if (lastSet != std::string::npos) {
            EXPECT_GT(s, lastSet) << mode << " set in order";
        }
        if (lastReset != std::string::npos) {
            EXPECT_LT(r, lastReset) << mode << " undone in reverse order";
        }
        lastSet = s;
        lastReset = r;
    }
    // After the screen is left: only the final screen's text.
    EXPECT_EQ(out.substr(out.rfind("\x1b[?1049l") + 8), "Demo ended.\r\n");
}

TEST(RealTerminal, EveryCodePage437GlyphReachesTheTerminal) {
    DemoInTmux demo("--glyphs");
    ASSERT_TRUE(demo.session.waitFor("Ready."));
    const std::string text = demo.session.capture();
    EXPECT_NE(text.find("\u263A \u263B \u2665 \u2666"), std::string::npos) << text;
    EXPECT_NE(text.find("\u2554 \u2569 \u2566 \u2560 \u2550 \u256C"), std::string::npos) << text;
    EXPECT_NE(text.find("\u03B1 \u00DF \u0393 \u03C0"), std::string::npos) << text;
    demo.session.sendKeys({"q"});
    EXPECT_TRUE(demo.session.waitFor("status 0"));
}
