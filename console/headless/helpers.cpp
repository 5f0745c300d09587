// The headless device's test helpers: they script the device and read the
// screen model, so they sit above the console core and call it.
#include "console/headless.h"
#include "console/headless/device.h"

#include <string>

namespace {

// A second name for the global object, not a copy: what is scripted here is what deviceWait hands
// out.
HeadlessDevice& device = headlessDevice;

void queue(const InputEvent& event) {
    // Remembers the buttons of the last mouse event queued, not of the last one delivered, so that
    // headlessWheel can repeat them.
    if (event.isMouse) device.scriptedButtons = event.buttons;
    device.script.push_back(event);
    // Counts events ever queued since the reset and does not fall as they are delivered; steps and
    // interrupts use it as their place in the script.
    ++device.queued;
    device.emptyWaits = 0;
}

}  // namespace

// Draws the live model, whether or not it has been presented to the device.
std::string headlessScreen() { return screenPicture(screen); }

// ---- Test API ------------------------------------------------------------------

void headlessReset() {
    // Assigns through the reference, so script, counters, captured output and the pointer to the
    // shown model all go back to their defaults before the console is set up again.
    device = HeadlessDevice{};
    ResetConsole();
    InitConsole();
    // As after the program's start-up: mouse reset and its pointer shown.
    MouseReset();
    MouseShow();
}

void headlessSetMouse(unsigned buttons) {
    device.mouseButtons = buttons;
    MouseReset();
    MouseShow();
}

void headlessSetMonochrome(bool monochrome) { device.monochrome = monochrome; }
void headlessSetTerminal(bool present) { device.terminal = present; }

void headlessKey(std::uint8_t character, std::uint8_t scan) {
    InputEvent event;
    event.key = Key{character, scan};
    queue(event);
}

void headlessKeys(std::string_view text) {
    for (char ch : text) {
        // Through the unsigned type, character codes above 127 stay positive.
        auto c = static_cast<std::uint8_t>(ch);
        if (c == '\n') c = keyEnter;
        headlessKey(c, scanCodeForCharacter(c));
    }
}

void headlessExtended(std::uint8_t scan) { headlessKey(0, scan); }

void headlessMouse(int column, int row, unsigned buttons) {
    InputEvent event;
    event.isMouse = true;
    // Mouse positions count 8 units to a cell from 0: column 1 gives 0, column 11 gives 80.
    event.x = (column - 1) * 8;
    event.y = (row - 1) * 8;
    event.buttons = buttons;
    queue(event);
}

void headlessClick(int column, int row, unsigned button) {
    // Two events, so the program needs two waits to see the whole click.
    headlessMouse(column, row, button);
    headlessMouse(column, row, 0);
}

void headlessWheel(int column, int row, int notch) {
    InputEvent event;
    event.isMouse = true;
    event.x = (column - 1) * 8;
    event.y = (row - 1) * 8;
    event.buttons = device.scriptedButtons;
    event.wheel = notch;
    queue(event);
}

void headlessSetEnvironment(std::string_view name, std::string_view value) {
    // Tagged with the number of events queued so far: after two keys the tag is 2, and the
    // variable is set at the first wait that finds two events delivered.
    device.environmentSteps.push_back({device.queued, std::string(name), std::string(value)});
    device.emptyWaits = 0;
}

void headlessInterrupt() {
    // Uses the same count, but deviceInterrupted checks it when asked, without a wait, and reports
    // each entry once.
    device.interrupts.push_back(device.queued);
    device.emptyWaits = 0;
}

// Counts input events alone; pending environment steps and interrupts are not included.
std::size_t headlessScriptLeft() { return device.script.size(); }

// ---- Reading the screen -----------------------------------------------------------

std::uint8_t headlessChar(int column, int row) { return cellAt(column, row).character; }
// The attribute holds the foreground in its low four bits and the background above them: 0x1F
// reads as 15 on 1.
int headlessForeground(int column, int row) { return cellAt(column, row).attribute & 0x0F; }
int headlessBackground(int column, int row) { return cellAt(column, row).attribute >> 4; }
bool headlessUnderlined(int column, int row) {
    const Cell& cell = cellAt(column, row);
    return cell.shortcut && cell.attribute == cell.marked;
}

std::string headlessRow(int row) { return headlessText(1, row, screenColumns); }

std::string headlessText(int column, int row, int length) {
    std::string text;
    // Cells are addressed in one run, so text continues on the next row: column 79, row 1, length
    // 4 takes two cells from each of rows 1 and 2. Positions before the first cell are skipped and
    // those after the last end the loop, so the result can be shorter than length.
    long offset = static_cast<long>(row - 1) * screenColumns + (column - 1);
    for (int i = 0; i < length; ++i, ++offset) {
        if (offset < 0) continue;
        if (offset >= static_cast<long>(screen.cells.size())) break;
        text += static_cast<char>(screen.cells[static_cast<std::size_t>(offset)].character);
    }
    return text;
}

int headlessCursorColumn() { return screen.cursorColumn; }
int headlessCursorRow() { return screen.cursorRow; }
bool headlessCursorVisible() { return screen.cursorVisible; }

std::string headlessStandardOutput() { return device.standardOutput; }
std::string headlessStandardError() { return device.standardError; }
int headlessBells() { return device.bells; }
