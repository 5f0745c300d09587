#include "menuengine.h"
#include "state.h"

#include "../datafiles/datafiles.h"
#include "../dos/dos.h"

#include <array>
#include <cctype>

namespace {

// The heading that serves as the exit: it has no items.
constexpr int exitHeading = 4;

enum class CommandMode { reopenOnCancel, closeFirst };

struct CommandEntry {
    std::string_view command;
    CommandMode mode;
};

constexpr std::array<CommandEntry, 12> commandTable{{
    {"A_LOAD", CommandMode::reopenOnCancel},
    {"A_NEW", CommandMode::reopenOnCancel},
    {"A_DELETE", CommandMode::reopenOnCancel},
    {"B_BUILD", CommandMode::closeFirst},
    {"B_HEAD", CommandMode::closeFirst},
    {"B_LIBRARY", CommandMode::closeFirst},
    {"C_DEFAULT", CommandMode::reopenOnCancel},
    {"C_LOCATION", CommandMode::reopenOnCancel},
    {"C_ADAPTER", CommandMode::reopenOnCancel},
    {"C_COLORS", CommandMode::closeFirst},
    {"C_HOTKEYS", CommandMode::reopenOnCancel},
    {"C_MOUSE", CommandMode::reopenOnCancel},
}};

const CommandEntry* findCommand(std::string_view command) {
    for (const CommandEntry& entry : commandTable) {
        if (entry.command == command) return &entry;
    }
    return nullptr;
}

// Whether the screen of a command word is part of this build.
bool commandAvailable(std::string_view command) {
    return command == "A_LOAD" || command == "A_NEW" || command == "A_DELETE";
}

// Runs the screen of an available command: 1 when the user backed out.
std::uint8_t runCommandScreen(std::string_view command) {
    if (command == "A_LOAD") return loadMenuSet();
    if (command == "A_NEW") return newMenuSet();
    if (command == "A_DELETE") return deleteMenuSet();
    return 0;
}

[[noreturn]] void exitProgram() {
    MouseHide();
    ClearScreen(7, 0);
    MoveCursor(1, 1);
    if (residentRemoved) {
        WriteStandardOutput("Reload Velmora to reflect any\n");
        WriteStandardOutput("changes made by the Setup Utility...\n");
    }
    SetCursorVisible(7);
    EndProgram(0);
}

bool headingHasItems(int heading) {
    return !headingTable.entries[static_cast<std::size_t>(heading)].items.empty();
}

void makeCurrent(int heading) {
    drawCurrentHeading(false);
    headingTable.current = heading;
    drawCurrentHeading(true);
}

int nextHeading() { return headingTable.current >= headingTable.count ? 1 : headingTable.current + 1; }

int previousHeading() { return headingTable.current <= 1 ? headingTable.count : headingTable.current - 1; }

// Opens the current heading's pull-down and handles what it returns, moving
// to neighbouring pull-downs and running commands, until the bar is back.
void openPullDown() {
    MouseWaitRelease();
    std::string initialCommand;
    for (;;) {
        std::string result = pullDownSelection(initialCommand, true);
        if (result.size() > 14) result.resize(14);
        initialCommand.clear();

        if (result == "L" || result == "R") {
            makeCurrent(result == "L" ? previousHeading() : nextHeading());
            lastKey.character = 0;
            if (!headingHasItems(headingTable.current)) return;
            MouseWaitRelease();
            continue;
        }
        if (result.empty()) {
            if (lastKey.character != 0 && headingTable.current == exitHeading) exitProgram();
            return;
        }
        const CommandEntry* entry = findCommand(result);
        if (entry == nullptr || !commandAvailable(entry->command)) {
            closePullDown();
            return;
        }
        if (entry->mode == CommandMode::closeFirst) {
            closePullDown();
            runCommandScreen(entry->command);
            return;
        }
        if (runCommandScreen(entry->command) == 0) {
            closePullDown();
            return;
        }
        // Backed out: the same pull-down again, at the same item.
        closePullDown();
        initialCommand = std::string(entry->command);
    }
}

[[noreturn]] void runMainLoop() {
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        Key waiting;
        if (mouse.buttons == 0 && !PeekKey(waiting)) continue;

        if (mouse.buttons == buttonLeft) {
            if (mouse.row != 1) continue;
            int heading = headingTable.current;
            for (int h = 1; h <= headingTable.count; ++h) {
                const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
                int column = static_cast<int>(mouse.column);
                if (column >= entry.barColumn &&
                    column <= entry.barColumn + static_cast<int>(entry.text.size()) - 1) {
                    heading = h;
                    break;
                }
            }
            makeCurrent(heading);
            lastKey.character = keyEnter;
            lastKey.scan = scanCodeForCharacter(keyEnter);
            openPullDown();
            continue;
        }
        if (mouse.buttons == buttonRight) {
            MouseWaitRelease();
            exitProgram();
        }

        lastKey = ReadKey();
        if (lastKey.character != 0) {
            int letter = std::toupper(lastKey.character);
            if (letter >= 'A' && letter <= 'Z') {
                for (int h = 1; h <= headingTable.count; ++h) {
                    const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
                    if (entry.shortcut == 0 || entry.shortcut > entry.text.size()) continue;
                    if (std::toupper(static_cast<unsigned char>(entry.text[entry.shortcut - 1u])) == letter) {
                        makeCurrent(h);
                        openPullDown();
                        break;
                    }
                }
            } else if (lastKey.character == keyEnter) {
                openPullDown();
            } else if (lastKey.character == keyEsc) {
                MouseWaitRelease();
                exitProgram();
            }
        } else if (lastKey.scan == scanDown) {
            openPullDown();
        } else if (headingTable.count > 0 && lastKey.scan == scanRight) {
            makeCurrent(nextHeading());
        } else if (headingTable.count > 0 && lastKey.scan == scanLeft) {
            makeCurrent(previousHeading());
        }
    }
}

std::string titleLine() {
    std::string line = " Velmora 3.0 \xF9 Setup Utility \xF9 Copyright (c) 1989-2026 Torvane Software ";
    line.resize(screenColumns, ' ');
    return line;
}

void drawTitleScreen() {
    MouseHide();
    for (int column = 1; column <= screenColumns; ++column) {
        writeInPair(column, 1, 1, " ");
        writeInPair(column, 2, 5, "\xCD");
        writeInPair(column, 24, 5, "\xCD");
    }
    drawBar();
    drawCurrentHeading(true);
    MouseShow();
    WriteAt(1, 25, 15, 0, titleLine());
    drawStatusLine();
    MouseMoveTo(52, 1);
}

}  // namespace

void drawStatusLine() {
    writeInPair(55, 1, 1, std::string(25, ' '));
    std::size_t size = 0;
    std::string menuPath = dataDirectory + currentMenuSet + ".MNU";
    if (FileExists(menuPath)) {
        RecordFile file;
        openRecordFile(file, menuPath, sizeof(ItemRecord));
        size = recordCount(file) * 67 / 1024;
        closeRecordFile(file);
    }
    std::string sizeText = std::to_string(size) + "K";
    if (sizeText.size() > 3) sizeText.resize(3);
    sizeText = EditString(sizeText, editDropBlanks);
    if (size < 1) sizeText = "0K";
    int column = 75 - static_cast<int>(currentMenuSet.size()) - static_cast<int>(sizeText.size()) - 3;
    writeInPair(column, 1, 2, "File:");
    writeInPair(column + 6, 1, 1, currentMenuSet + " (" + sizeText + ")");
}

void runMainSequence(int argc, const char* const* argv) {
    runStartup(argc, argv);
    MouseReset();
    MouseShow();
    loadMenu(dataDirectory + "VLSET");
    drawTitleScreen();
    runMainLoop();
}
