/*
 * Turns a test's script into input queued on the headless device, and runs pieces of the program
 * against that queue. A test usually resets the state, queues its steps with script() and then
 * hands the code under test to runScripted(). Nothing is replayed in step with the program: the
 * whole input is queued first, and the run ends by returning, by ending the program or by asking
 * for input once the queue is empty. The two endings that arrive as exceptions become a RunResult,
 * so a test can compare outcomes as plain values.
 */
#include "tests/support/script.h"

#include "console/console.h"
#include "dos/dos.h"
#include "install/installer.h"
#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/menuengine.h"
#include "setup/picker.h"
#include "setup/state.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace {

struct NamedKey {
    std::string_view name;
    std::uint8_t character;
    std::uint8_t scan;
};

// script() sends the character when it is not 0 and turns to the scan code only when it is, so an
// extended key must keep character 0.
constexpr std::array namedKeys{
    NamedKey{"<Enter>", keyEnter, 0},  NamedKey{"<Esc>", keyEsc, 0},     NamedKey{"<Tab>", keyTab, 0},
    NamedKey{"<BS>", keyBackspace, 0}, NamedKey{"<Space>", ' ', 0},      NamedKey{"<Up>", 0, scanUp},
    NamedKey{"<Down>", 0, scanDown},   NamedKey{"<Left>", 0, scanLeft},  NamedKey{"<Right>", 0, scanRight},
    NamedKey{"<Home>", 0, scanHome},   NamedKey{"<End>", 0, scanEnd},    NamedKey{"<PgUp>", 0, scanPgUp},
    NamedKey{"<PgDn>", 0, scanPgDn},   NamedKey{"<Ins>", 0, scanIns},    NamedKey{"<Del>", 0, scanDel},
    NamedKey{"<Alt-P>", 0, scanAltP},  NamedKey{"<Alt-D>", 0, scanAltD}, NamedKey{"<Alt-N>", 0, scanAltN},
    NamedKey{"<F1>", 0, 59},           NamedKey{"<F2>", 0, 60},          NamedKey{"<F3>", 0, 61},
    NamedKey{"<F4>", 0, 62},           NamedKey{"<F5>", 0, 63},          NamedKey{"<F6>", 0, 64},
    NamedKey{"<F7>", 0, 65},           NamedKey{"<F8>", 0, 66},          NamedKey{"<F9>", 0, 67},
    NamedKey{"<F10>", 0, 68},          NamedKey{"<Shift-Tab>", 0, 15},   NamedKey{"<Ctrl-F>", 6, 33},
};

// False means the step is not of this kind and the next prefix may be tried. The pattern matches
// from the first letter, so "rclick:3,4" is not taken for a "click".
bool position(const std::string& step, const char* prefix, int& column, int& row) {
    const std::string pattern = std::string(prefix) + ":%d,%d%n";
    int used = 0;
    if (std::sscanf(step.c_str(), pattern.c_str(), &column, &row, &used) != 2) return false;
    // %n gives the length read: "click:10,5x" stops at 10 of 11 characters and throws instead of
    // dropping the tail.
    if (static_cast<std::size_t>(used) != step.size())
        throw std::invalid_argument("bad script step: " + step);
    return true;
}

}  // namespace

void script(std::string_view steps) {
    std::istringstream in{std::string(steps)};
    std::string step;
    // Steps are split at white space, so a blank can only be typed as <Space>. Steps ahead of a
    // bad one are already queued when it throws.
    while (in >> step) {
        int column = 0, row = 0;
        bool named = false;
        for (const NamedKey& key : namedKeys) {
            if (step != key.name) continue;
            if (key.character != 0)
                headlessKeys(std::string(1, static_cast<char>(key.character)));
            else
                headlessExtended(key.scan);
            named = true;
            break;
        }
        if (named) continue;
        // Has to come before the check for unknown names, which would reject it because the table
        // has no such entry.
        if (step == "<Ctrl-C>") {
            headlessInterrupt();
            continue;
        }
        // The size test lets a bare "<>" through as typed text.
        if (step.size() > 2 && step.front() == '<' && step.back() == '>')
            throw std::invalid_argument("unknown key in script: " + step);
        if (position(step, "click", column, row))
            headlessClick(column, row);
        else if (position(step, "rclick", column, row))
            headlessClick(column, row, buttonRight);
        else if (position(step, "press", column, row))
            headlessMouse(column, row, buttonLeft);
        else if (position(step, "rpress", column, row))
            headlessMouse(column, row, buttonRight);
        else if (position(step, "both", column, row))
            headlessMouse(column, row, buttonLeft | buttonRight);
        else if (position(step, "move", column, row))
            headlessMouse(column, row, 0);
        else if (position(step, "wheelup", column, row))
            headlessWheel(column, row, -1);
        else if (position(step, "wheeldown", column, row))
            headlessWheel(column, row, 1);
        else
            headlessKeys(step);
    }
}

// Other exceptions, such as a bad script step thrown inside run, pass through to the test.
RunResult runScripted(const std::function<void()>& run) {
    RunResult result;
    try {
        run();
    } catch (const ProgramEnd&) {
        // As main() ends it: the screen put back, the report printed.
        result.outcome = RunOutcome::ended;
        result.exitCode = programExitCode();
    } catch (const ScriptExhausted& exhausted) {
        result.outcome = RunOutcome::waiting;
        result.waitedAt = exhausted.what();
    }
    return result;
}

// The blank goes before every step but the first; a count of 0 or less gives an empty script.
std::string repeated(std::string_view step, int times) {
    std::string steps;
    for (int k = 0; k < times; ++k) {
        if (k > 0) steps += ' ';
        steps += step;
    }
    return steps;
}

std::ostream& operator<<(std::ostream& out, RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::finished:
        return out << "finished";
    case RunOutcome::waiting:
        return out << "waiting";
    case RunOutcome::ended:
        return out << "ended";
    }
    // Reached only by a value outside the enumeration, which is printed as its number.
    return out << "outcome " << static_cast<int>(outcome);
}

int exitCodeOf(const std::function<void()>& run) {
    const RunResult result = runScripted(run);
    return result.outcome == RunOutcome::ended ? result.exitCode : -1;
}

void resetProgramState() {
    headlessReset();
    resetSetupState();
    resetInstallerState();
}

std::string testNameOf(std::string_view words) {
    std::string name;
    // The cast matters because isalnum is undefined for negative char values. Words that differ
    // only in blanks or punctuation give the same name.
    for (const char c : words)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

void freshConsole() {
    headlessReset();
    MouseReset();
    MouseShow();
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vltest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the string must be writable and holds the
    // real path only after success.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // With an error code remove_all reports failure without a filesystem exception, which must not
    // leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
