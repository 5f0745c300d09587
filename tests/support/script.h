// What every screen test shares: one script language for keys and mouse
// states, one run helper, one reset of all program-wide state, one scratch
// directory.
#pragma once

#include "console/headless.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// Queues space-separated steps on the headless device:
//   <Enter> <Esc> <Tab> <BS> <Space>      the character keys
//   <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>
//   <F1> .. <F10> <Alt-P> <Alt-D> <Alt-N>  extended keys
//   <Shift-Tab> <Ctrl-F>
//   <Ctrl-C>                              the interrupt (SIGINT), not a key
//   click:C,R  rclick:C,R                 press and release there
//   press:C,R  rpress:C,R  both:C,R       one state with the button(s) held
//   move:C,R                              the pointer there, no button
//   wheelup:C,R  wheeldown:C,R            one notch of the wheel there
//   any other word                        typed as it is ("abc", "Y")
// A bad step (an unknown <...> or a malformed position) throws.
void script(std::string_view steps);

// One step written times times, space-separated: repeated("<Down>", 3).
std::string repeated(std::string_view step, int times);

// A case's words as a test name (letters and digits only): "Main menu"
// becomes "Mainmenu".
std::string testNameOf(std::string_view words);

// How a run of a piece of the program ended.
enum class RunOutcome {
    finished,  // it returned
    waiting,   // it waited for input and the script had run out
    ended,     // it ended the program (EndProgram)
};

std::ostream& operator<<(std::ostream& out, RunOutcome outcome);

struct RunResult {
    RunOutcome outcome = RunOutcome::finished;
    int exitCode = -1;     // when ended
    std::string waitedAt;  // when waiting: the device's message, with the screen
};

RunResult runScripted(const std::function<void()>& run);

// The exit code a run ended the program with; -1 when it did not end it.
int exitCodeOf(const std::function<void()>& run);

// The headless device afresh and both programs' state as they start: the
// Setup Utility's (resetSetupState, with the console and no planted file
// failures) and the installer's (resetInstallerState).
void resetProgramState();

// Only the console afresh, with the pointer reset and shown as the main
// screen leaves it for a command's screen; the programs' state stays.
void freshConsole();

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of its scope.
struct ScratchDirectory {
    std::filesystem::path path;
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};
