// The mouse driver and the text painter over it.
#include "console/core.h"

#include <algorithm>

MouseState mouse;
DriverState driver;

namespace {

// A DOS 3 or later is what this program always runs on.
constexpr int dosMajorVersion = 5;

// Driver positions are virtual pixels, eight to a text cell.
unsigned columnOf(int x) { return static_cast<unsigned>(std::clamp(x / 8 + 1, 1, screenColumns)); }
unsigned rowOf(int y) { return static_cast<unsigned>(std::clamp(y / 8 + 1, 1, screenRows)); }

constexpr int heldButtonPaceMs = 40;
// Like the keyboard's typematic delay: a short click acts once, a held
// button starts repeating after a moment. A release ends the wait at once.
constexpr int firstRepeatDelayMs = 300;
int heldWaits = 0;  // waits since the buttons last changed
constexpr int statusesOfAMouseLoop = 4;
constexpr std::size_t noEvent = static_cast<std::size_t>(-1);

std::size_t nextMouseEvent(bool passKeys) {
    for (std::size_t i = 0; i < inputQueue.size(); ++i) {
        if (inputQueue[i].isMouse) return i;
        if (!passKeys) break;
    }
    return noEvent;
}

}  // namespace

void takeMouseEvent(std::size_t index) {
    if (index >= inputQueue.size() || !inputQueue[index].isMouse) return;
    const auto at = inputQueue.begin() + static_cast<long>(index);
    auto end = at + 1;
    // Later positions with the same buttons are only movement: keep the last.
    if (at->wheel == 0)
        while (end != inputQueue.end() && end->isMouse && end->wheel == 0 && end->buttons == at->buttons)
            ++end;
    const InputEvent event = *(end - 1);
    inputQueue.erase(at, end);
    if (event.buttons != driver.buttons) heldWaits = 0;
    driver.x = event.x;
    driver.y = event.y;
    driver.buttons = event.buttons;
    driver.wheel = event.wheel;
}

void MouseReset() {
    mouse.buttonCount = 0;
    if (dosMajorVersion < 3) return;
    driver.buttons = 0;
    const unsigned count = deviceMouseButtons();
    if (count == 0) return;
    mouse.buttonCount = count;
    driver.hideCount = 1;  // the driver starts with its pointer hidden
}

void MouseShow() {
    if (mouse.buttonCount == 0) return;
    if (driver.hideCount > 0) --driver.hideCount;
}

void MouseHide() {
    if (mouse.buttonCount == 0) return;
    ++driver.hideCount;
}

int MouseHideCount() { return driver.hideCount; }

void MouseStatus(unsigned& column, unsigned& row, unsigned& buttons) {
    peeksSinceMouseStatus = 0;
    if (mouse.buttonCount == 0) {
        buttons = 0;
        mouse.buttons = 0;
        mouse.wheel = 0;
        mouseStateUnanswered = false;
        return;
    }
    // Normally only a mouse state at the front answers, so that keys and
    // clicks are seen in the order they came. While a button is held, or in
    // a loop that asks only the mouse, keys typed meanwhile must not hold
    // back the mouse states behind them (they stay queued), and the loop
    // runs at a human pace: an action repeated while a button is held
    // repeats about 25 times a second.
    ++statusesSinceKeyboard;
    const bool onlyMouse = driver.buttons != 0 || statusesSinceKeyboard >= statusesOfAMouseLoop;
    // Like the driver's wheel counter: what turned since the last status,
    // so a notch that a keyboard wait passed over is not reported later.
    driver.wheel = 0;
    std::size_t index = nextMouseEvent(onlyMouse);
    if (index == noEvent && (onlyMouse || inputQueue.empty())) {
        int wait = 0;
        if (driver.buttons != 0)
            wait = heldWaits++ == 0 ? firstRepeatDelayMs : heldButtonPaceMs;
        else if (onlyMouse)
            wait = heldButtonPaceMs;
        pumpInput(wait);
        index = nextMouseEvent(onlyMouse);
    }
    mouseStateUnanswered = index != noEvent;
    if (index != noEvent) takeMouseEvent(index);
    const unsigned c = columnOf(driver.x), r = rowOf(driver.y), b = driver.buttons;
    mouse.column = c;
    mouse.row = r;
    mouse.buttons = b;
    mouse.wheel = driver.wheel;
    driver.wheel = 0;
    column = c;
    row = r;
    buttons = b;
}

void MouseMoveTo(int column, int row) {
    if (mouse.buttonCount == 0) return;
    column = std::clamp(column, 1, screenColumns);
    row = std::clamp(row, 1, screenRows);
    driver.x = (column - 1) * 8;
    driver.y = (row - 1) * 8;
    deviceMouseMoveTo(driver.x, driver.y);
    mouse.column = static_cast<unsigned>(column);
    mouse.row = static_cast<unsigned>(row);
}

void MouseWaitRelease() {
    // Only while the last status shows a button: a further status would take
    // the next press from the queue.
    while (mouse.buttonCount != 0 && mouse.buttons != 0) MouseStatus(mouse.column, mouse.row, mouse.buttons);
}

void WriteAt(int column, int row, int foreground, int background, std::string_view text) {
    MouseHide();
    WriteString(column, row, text.substr(0, 255), foreground, background);
    MouseShow();
}
