/*
 * Runs the menu bar and the command screens behind it. A key or click on the bar becomes a bar
 * command, which moves the highlight, ends the program or opens a pull-down. The pull-down returns
 * a command word, looked up in a table that says which screen to run and whether the pull-down
 * closes first. A screen's result of 0 leads back to the bar, another value to the same pull-down.
 * The current heading in headingTable and lastKey are shared with the menu engine, so the menu
 * must be loaded before drawing and input begin.
 */
#include "setup/mainloop.h"

#include "setup/filecmds.h"
#include "setup/menuengine.h"
#include "setup/startup.h"
#include "setup/state.h"
#include "setup/statusline.h"
#include "setup/kit/kit.h"
#include "setup/settings/settings.h"
#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/preview/preview.h"
#include "setup/screenhelp.h"

#include "datafiles/datafiles.h"
#include "dos/dos.h"

#include <array>
#include <cctype>

namespace {

// The heading that serves as the exit: it has no items.
constexpr int exitHeading = 4;

// Says whether the pull-down stays up while the command's screen runs. In both modes a result
// other than 0 brings it back.
enum class CommandMode { reopenOnCancel, closeFirst };

// The screens that command words reach. A new screen is one value here, one
// row in the table and one case in runCommandScreen (the compiler names a
// value left out of the switch).
enum class CommandScreen {
    load,
    newSet,
    deleteSet,
    defaultMenuSet,
    filesLocation,
    displayMode,
    colours,
    hotkeys,
    mouseButtons,
    build,
    headings,
    library,
    preview,
};

struct CommandEntry {
    std::string_view command;
    CommandMode mode;
    CommandScreen screen;
};

// Command words not listed here close the pull-down and do nothing.
constexpr std::array commandTable{
    CommandEntry{"A_LOAD", CommandMode::reopenOnCancel, CommandScreen::load},
    CommandEntry{"A_NEW", CommandMode::reopenOnCancel, CommandScreen::newSet},
    CommandEntry{"A_DELETE", CommandMode::reopenOnCancel, CommandScreen::deleteSet},
    CommandEntry{"C_DEFAULT", CommandMode::reopenOnCancel, CommandScreen::defaultMenuSet},
    CommandEntry{"C_LOCATION", CommandMode::reopenOnCancel, CommandScreen::filesLocation},
    CommandEntry{"C_ADAPTER", CommandMode::reopenOnCancel, CommandScreen::displayMode},
    CommandEntry{"C_COLORS", CommandMode::closeFirst, CommandScreen::colours},
    CommandEntry{"C_HOTKEYS", CommandMode::reopenOnCancel, CommandScreen::hotkeys},
    CommandEntry{"C_MOUSE", CommandMode::reopenOnCancel, CommandScreen::mouseButtons},
    CommandEntry{"B_BUILD", CommandMode::closeFirst, CommandScreen::build},
    CommandEntry{"B_HEAD", CommandMode::closeFirst, CommandScreen::headings},
    CommandEntry{"B_LIBRARY", CommandMode::closeFirst, CommandScreen::library},
    CommandEntry{"B_PREVIEW", CommandMode::closeFirst, CommandScreen::preview},
};

// The word must match exactly, including case. The pointer leads into the constant table and stays
// valid; null means that the word has no screen.
const CommandEntry* findCommand(std::string_view command) {
    for (const CommandEntry& entry : commandTable) {
        if (entry.command == command) return &entry;
    }
    return nullptr;
}

// Runs a command's screen: 1 when the user backed out, or when an editor did
// not open because another of our programs holds its files; the pull-down
// then comes back. "Close first" screens run with the pull-down closed.
std::uint8_t runCommandScreen(CommandScreen screen) {
    switch (screen) {
    case CommandScreen::load:
        return loadMenuSet();
    case CommandScreen::newSet:
        return newMenuSet();
    case CommandScreen::deleteSet:
        return deleteMenuSet();
    case CommandScreen::defaultMenuSet:
        return chooseDefaultMenuSet();
    case CommandScreen::filesLocation:
        return editFilesLocation();
    case CommandScreen::displayMode:
        return chooseDisplayMode();
    case CommandScreen::colours:
        // This screen reports no result, so it counts as done and the pull-down does not come
        // back.
        editColorsCommand();
        return 0;
    case CommandScreen::hotkeys:
        return editHotkeys();
    case CommandScreen::mouseButtons:
        return editMouseButtons();
    case CommandScreen::build:
        return runMenuBuilder();
    case CommandScreen::headings:
        return runHeadingsEditor();
    case CommandScreen::library:
        return runLibraryEditor();
    case CommandScreen::preview:
        previewMenuSet(currentMenuSet);
        return 0;
    }
    // Each value of the enumeration returns in the switch; this line only gives the function a
    // result for a value outside it.
    return 0;
}

// The exit: after Quit with status 0, after Ctrl-C with exitInterrupted.
[[noreturn]] void exitProgram(int exitCode = 0) {
    MouseHide();
    ClearScreen(colourLightGrey, colourBlack);
    MoveCursor(1, 1);
    // The notice appears only when the resident program was removed during this run, and goes out
    // after the screen is cleared so that it stays readable.
    if (residentRemoved) {
        WriteStandardOutput("Reload Velmora to reflect any\n");
        WriteStandardOutput("changes made by the Setup Utility...\n");
    }
    SetCursorVisible(cursorOn);
    EndProgram(exitCode);
}

bool headingHasItems(int heading) {
    // Headings count from 1, and loadMenu fills the entries from index 1 to match.
    return !headingTable.entries[static_cast<std::size_t>(heading)].items.empty();
}

void makeCurrent(int heading) {
    // drawCurrentHeading works on headingTable.current, so the old heading must lose its highlight
    // before the number changes.
    drawCurrentHeading(false);
    headingTable.current = heading;
    drawCurrentHeading(true);
}

int nextHeading() { return nextInCycle(headingTable.current, headingTable.count); }

int previousHeading() { return previousInCycle(headingTable.current, headingTable.count); }

// Opens the current heading's pull-down and handles what it returns, moving
// to neighbouring pull-downs and running commands, until the bar is back.
void openPullDown() {
    // A left press anywhere in a pull-down chooses an item, so the button that opened this one has
    // to be up first.
    waitForRelease();
    std::string initialCommand;
    for (;;) {
        // With keepOpen true a chosen item leaves the pull-down on the screen, and the code below
        // must close it. For "L", "R" and an empty result it is already closed.
        std::string result = pullDownSelection(initialCommand, true);
        // The longest word in commandTable has 10 characters, so this cut cannot shorten a word
        // that would have matched.
        if (result.size() > 14) result.resize(14);
        // Only a screen that was backed out of sets this again; a neighbouring pull-down starts at
        // its first item.
        initialCommand.clear();

        if (result == "L" || result == "R") {
            makeCurrent(result == "L" ? previousHeading() : nextHeading());
            // Moving sideways onto the exit heading must not count as choosing it, and the test
            // below takes a nonzero character as a choice.
            lastKey.character = 0;
            // There is no pull-down to show, so the heading is left highlighted on the bar.
            if (!headingHasItems(headingTable.current)) return;
            waitForRelease();
            continue;
        }
        if (result.empty()) {
            // The exit heading has no items, so its selection comes back empty at once. Enter or
            // its letter left a character in lastKey and ends the program; the Down key has
            // character 0 and only returns to the bar.
            if (lastKey.character != 0 && headingTable.current == exitHeading) exitProgram();
            return;
        }
        const CommandEntry* entry = findCommand(result);
        if (entry == nullptr) {
            closePullDown();
            return;
        }
        if (entry->mode == CommandMode::closeFirst) {
            closePullDown();
            if (runCommandScreen(entry->screen) == 0) return;
        } else if (runCommandScreen(entry->screen) == 0) {
            closePullDown();
            return;
        } else {
            // The next pass shows the pull-down again, so the one still up is taken down first.
            closePullDown();
        }
        // Backed out, or refused to open: the same pull-down again, at the same item.
        initialCommand = std::string(entry->command);
    }
}

// A left click on the bar: the heading under the pointer (else the current
// one) opens as if Enter were pressed.
void openHeadingAt(int column) {
    // A click beside the headings finds no match and keeps this one.
    int heading = headingTable.current;
    for (int h = 1; h <= headingTable.count; ++h) {
        const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
        // A heading at column 10 with 5 characters covers columns 10 to 14.
        if (column >= entry.barColumn &&
            column <= entry.barColumn + static_cast<int>(entry.text.size()) - 1) {
            heading = h;
            break;
        }
    }
    makeCurrent(heading);
    // Besides imitating Enter, the nonzero character is what lets a click on the exit heading end
    // the program in openPullDown.
    lastKey.character = keyEnter;
    lastKey.scan = scanCodeForCharacter(keyEnter);
    openPullDown();
}

enum class BarCommand { none, letter, open, next, previous, quit, openAt };
constexpr std::array barKeys{
    LegendPart<BarCommand>{0, "", 0, anyLetterKey, BarCommand::letter},
    LegendPart<BarCommand>{0, "", 0, {0, scanLeft}, BarCommand::previous},
    LegendPart<BarCommand>{0, "", 0, {0, scanRight}, BarCommand::next},
    LegendPart<BarCommand>{0, "", 0, {keyEnter, 0}, BarCommand::open},
    LegendPart<BarCommand>{0, "", 0, {0, scanDown}, BarCommand::open},
    LegendPart<BarCommand>{0, "", 0, {keyEsc, 0}, BarCommand::quit},
};
// The whole of row 1 counts, including the gaps between headings; openHeadingAt decides which
// heading is meant.
constexpr std::array barAreas{
    ClickArea<BarCommand>{{1, 1, screenColumns, 1}, "on row 1", BarCommand::openAt},
};
constexpr std::array barHelp{
    CommandHelp<BarCommand>{BarCommand::letter, "open the pull-down of the heading with that letter"},
    CommandHelp<BarCommand>{BarCommand::previous, "the heading to the left"},
    CommandHelp<BarCommand>{BarCommand::next, "the heading to the right"},
    CommandHelp<BarCommand>{BarCommand::open, "open the pull-down of the current heading"},
    CommandHelp<BarCommand>{BarCommand::openAt, "open the pull-down of the heading there"},
    CommandHelp<BarCommand>{BarCommand::quit, "end the program (as Quit does)"},
};
// One table serves the lookup of keys and clicks, the right button and the help, so a new bar
// command belongs in its parts or areas and in its help.
constexpr CommandTable<BarCommand> barCommands{
    .purpose = "The Setup Utility's bar: open a heading's pull-down to choose a command.",
    .legend = {},
    .parts = barKeys,
    .areas = barAreas,
    .rightButton = BarCommand::quit,
    .help = barHelp,
};

// The loop has no way out of its own: it ends through exitProgram or an exception.
[[noreturn]] void runMainLoop() {
    for (;;) {
        const PollEvent event = pollInput(nullptr, true);
        BarCommand command = BarCommand::none;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            // Continues the outer loop, skipping the command switch.
            continue;
        case PollKind::left:
            command = commandAt(barCommands, event.column, event.row);
            break;
        case PollKind::right:
            command = barCommands.rightButton;
            break;
        case PollKind::key:
            // Turning the wheel over the bar opens nothing.
            if (event.wheel) continue;
            // Stored before the command runs, because the letter search and openPullDown read the
            // key from lastKey.
            lastKey = event.key;
            if (isHelpKey(event.key)) showCommandHelp(barCommands);
            command = commandForKey(barCommands, event.key);
            break;
        }

        switch (command) {
        case BarCommand::none:
            break;
        case BarCommand::letter: {
            const int letter = upperCharacter(lastKey);
            for (int h = 1; h <= headingTable.count; ++h) {
                const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
                // The shortcut is a position counted from 1, and 0 means none. A position past the
                // end of the text is skipped, as it would index outside the string.
                if (entry.shortcut == 0 || entry.shortcut > entry.text.size()) continue;
                // Shortcut 1 is the first character, index 0. Both sides are in upper case, so the
                // case typed does not matter.
                if (std::toupper(static_cast<unsigned char>(entry.text[entry.shortcut - 1u])) == letter) {
                    makeCurrent(h);
                    openPullDown();
                    // The first heading with the letter wins. This leaves the search only, and the
                    // loop then waits for the next input.
                    break;
                }
            }
            break;
        }
        case BarCommand::open:
            openPullDown();
            break;
        case BarCommand::next:
            // With no menu loaded the count is 0 and there is no heading to move to.
            if (headingTable.count > 0) makeCurrent(nextHeading());
            break;
        case BarCommand::previous:
            if (headingTable.count > 0) makeCurrent(previousHeading());
            break;
        case BarCommand::quit:
            waitForRelease();
            // Does not return, so the case needs no break.
            exitProgram();
        case BarCommand::openAt:
            openHeadingAt(event.column);
            break;
        }
    }
}

std::string titleLine() {
    std::string line = " Velmora 3.0 \xF9 Setup Utility \xF9 Copyright (c) 1989-2026 Torvane Software ";
    // Blanks up to the screen's width make the title fill its whole row.
    line.resize(screenColumns, ' ');
    return line;
}

void drawTitleScreen() {
    // The pointer is hidden while the screen is written and shown again before the last two lines
    // are drawn.
    MouseHide();
    for (int column = 1; column <= screenColumns; ++column) {
        writeInPair(column, 1, componentHeadings, " ");
        writeInPair(column, 2, componentHeadingBar, "\xCD");
        writeInPair(column, 24, componentHeadingBar, "\xCD");
    }
    // The bar comes first in plain colours, then the current heading is drawn over it highlighted.
    drawBar();
    drawCurrentHeading(true);
    MouseShow();
    writePlain(1, 25, titleLine(), PlainColour::white);
    drawStatusLine();
    MouseMoveTo(52, 1);
}

}  // namespace

TableHelp barHelp() { return tableHelp(barCommands); }

void runMainSequence(int argc, const char* const* argv) {
    // Ctrl-C leaves whatever screen is open as Esc would, without saving,
    // and ends the program as the exit does.
    try {
        // Start-up is inside the try as well, so an interruption there ends the program in the
        // same way.
        runStartup(argc, argv);
        MouseReset();
        MouseShow();
        // Fills headingTable, which the title screen and the main loop read.
        loadMenu(dataDirectory + "VLSET");
        drawTitleScreen();
        runMainLoop();
    } catch (const ProgramInterrupted&) {
        // Other exceptions are not caught here and go on to the caller.
        exitProgram(exitInterrupted);
    }
}
