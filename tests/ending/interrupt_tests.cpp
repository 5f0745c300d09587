// Ctrl-C on a real terminal: noted while a file is written, it ends the
// program at its next wait without another key; once the work is done and
// the screen is being put back, it no longer changes the ending. The
// programs run in a child process on a pseudo-terminal of its own, as from
// a shell; the fault seam types the Ctrl-C at a chosen file operation.
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "install/installer.h"
#include "setup/mainloop.h"
#include "setup/state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view screenUp = "\x1b[?1049h", screenLeft = "\x1b[?1049l";

struct Ending {
    bool exited = false;  // false: ended by a signal (or never ended)
    int status = -1;      // the exit status, or the signal
    std::string output;   // every byte written to the terminal
};

// Runs program in a child on a pseudo-terminal of its own. Keys are typed
// once the screen is up; with lateInterrupt, SIGINT is sent as soon as the
// screen is being put back, while more input keeps the program draining it.
Ending runOnTerminal(const std::function<void()>& program, std::string_view keys, bool lateInterrupt) {
    Ending ending;
    int master = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return ending;
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        try {
            program();
        } catch (...) {
            _exit(programExitCode());
        }
        _exit(0);
    }
    bool typed = false, interrupted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            ending.output.append(buffer, static_cast<std::size_t>(n));
        }
        if (!typed && ending.output.find(screenUp) != std::string::npos) {
            (void)!write(master, keys.data(), keys.size());
            typed = true;
        }
        if (lateInterrupt && ending.output.find(screenLeft) != std::string::npos) {
            if (!interrupted) kill(child, SIGINT);
            interrupted = true;
            (void)!write(master, "\x1b[<35;1;1M", 10);  // a mouse report in flight
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    waitpid(child, &status, 0);
    close(master);
    ending.exited = WIFEXITED(status);
    ending.status = ending.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return ending;
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Interrupt : ::testing::Test {
    fs::path root, disk, hardDisk, data;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vlending-XXXXXX").string();
        root = mkdtemp(pattern.data());
        disk = root / "disk";
        hardDisk = root / "c";
        data = root / "data";
        for (const fs::path& directory : {disk, hardDisk, data, root / "run"})
            fs::create_directories(directory);
        fs::permissions(root / "run", fs::perms::owner_all);
        const fs::path demo = fs::path(VL_BUILD_DIR) / "demo";
        for (const auto& entry : fs::directory_iterator(demo))
            fs::copy_file(entry.path(), disk / entry.path().filename());
        for (const char* name : {"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT"})
            std::ofstream(disk / name) << "contents of " << name << "\r\n";
        for (const char* name : {"VLSET.HGS", "VLSET.MNU"}) fs::copy_file(demo / name, data / name);
        std::ofstream(hardDisk / "AUTOEXEC.BAT", std::ios::binary) << oldAutoexec;
        setenv("VLDRIVE_A", disk.c_str(), 1);
        setenv("VLDRIVE_C", hardDisk.c_str(), 1);
        setenv("VLPATH", data.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        unsetenv("VLADAPTER");
    }
    void TearDown() override {
        for (const char* name : {"VLDRIVE_A", "VLDRIVE_C", "VLPATH", "XDG_RUNTIME_DIR"}) unsetenv(name);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    static constexpr std::string_view oldAutoexec = "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\n";

    static void installer() {
        const char* argv[] = {"vlinst", nullptr};
        runInstaller(1, argv);
    }
    static void setupUtility() {
        const char* argv[] = {"vlset", nullptr};
        runMainSequence(1, argv);
    }
};

// The installer's answers: hard disk, the offered directory and drives.
constexpr std::string_view installerKeys = "AAA\r\r\r";

// Ctrl-C just after the installation, while the screen is put back: the
// installation stands, and so does its ending.
TEST_F(Interrupt, ALateCtrlCDoesNotChangeTheEnding) {
    const Ending installed = runOnTerminal(installer, installerKeys, true);
    EXPECT_TRUE(installed.exited) << "ended by signal " << installed.status;
    EXPECT_EQ(installed.status, 0);
    EXPECT_NE(installed.output.find("Velmora successfully installed."), std::string::npos);
    EXPECT_NE(contentOf(hardDisk / "AUTOEXEC.BAT"), oldAutoexec);

    const Ending quit = runOnTerminal(setupUtility, "q", true);
    EXPECT_TRUE(quit.exited) << "ended by signal " << quit.status;
    EXPECT_EQ(quit.status, 0);
}

// Ctrl-C typed while the installer writes a file: after that copy (the
// last one too) it ends the installation, AUTOEXEC.BAT as it was; typed
// while AUTOEXEC.BAT is rewritten, the last step, the installation is
// finished and ends as it would have.
TEST_F(Interrupt, CtrlCWhileAFileIsWrittenEndsAtTheNextStepOrNotAtAll) {
    const struct {
        FileOperation operation;
        const char* file;
        bool finished;
    } steps[] = {
        {FileOperation::create, "VL.SET", false},      {FileOperation::flush, "VL.SET", false},
        {FileOperation::rename, "WP5.LIB", false},     {FileOperation::rename, "WP5ADV.HGS", false},
        {FileOperation::create, "AUTOEXEC.BAT", true}, {FileOperation::write, "AUTOEXEC.BAT", true},
        {FileOperation::flush, "AUTOEXEC.BAT", true},  {FileOperation::rename, "AUTOEXEC.BAT", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.file) + " " + std::to_string(static_cast<int>(step.operation)));
        std::ofstream(hardDisk / "AUTOEXEC.BAT", std::ios::binary) << oldAutoexec;
        const Ending ending = runOnTerminal(
            [&] {
                failNextFileOperation(step.operation, step.file, plantedInterrupt);
                installer();
            },
            installerKeys, false);
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.status;
        EXPECT_EQ(ending.status, step.finished ? 0 : exitInterrupted);
        EXPECT_EQ(ending.output.find("Velmora successfully installed.") != std::string::npos, step.finished);
        EXPECT_EQ(contentOf(hardDisk / "AUTOEXEC.BAT") == oldAutoexec, !step.finished);
    }
}

// Noted while the Setup Utility saves a hotkey, Ctrl-C ends it at the next
// wait for input, with no key typed after the save: VL.SET is the new one.
TEST_F(Interrupt, CtrlCNotedDuringASaveEndsAtTheNextWaitWithoutAKey) {
    createSettingsFile((data / "VL.SET").string(), defaultSettings(AdapterFlags{.cga = true}, "WP5ADV"));
    const std::string before = contentOf(data / "VL.SET");
    for (FileOperation operation :
         {FileOperation::write, FileOperation::flush, FileOperation::rename, FileOperation::flushDirectory}) {
        SCOPED_TRACE(static_cast<int>(operation));
        std::ofstream(data / "VL.SET", std::ios::binary) << before;
        const Ending ending = runOnTerminal(
            [&] {
                failNextFileOperation(operation, operation == FileOperation::flushDirectory ? "" : "VL.SET",
                                      plantedInterrupt);
                setupUtility();
            },
            "ohw\r", false);
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.status;
        EXPECT_EQ(ending.status, exitInterrupted);
        const std::string after = contentOf(data / "VL.SET");
        EXPECT_EQ(after.size(), before.size());
        EXPECT_NE(after, before) << "the hotkey was saved";
    }
}

}  // namespace
