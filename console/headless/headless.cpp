// The headless device: a script of keys and mouse states in, the screen
// model out. The script is handed over one event per wait, as a user
// would type while the program runs.
#include "console/device.h"
#include "console/headless.h"

#include <cstdlib>
#include <deque>
#include <string>

namespace {

struct HeadlessDevice {
    std::deque<InputEvent> script;
    unsigned mouseButtons = 2;
    bool monochrome = false;
    std::string standardOutput, standardError;
    int bells = 0;
    int emptyWaits = 0;  // waits in a row that found the script empty
    std::size_t queued = 0, delivered = 0;
    unsigned scriptedButtons = 0;  // held at the end of the script, as a wheel notch keeps them
    struct EnvironmentStep {
        std::size_t after;  // events of the script before this step
        std::string name, value;
    };
    std::deque<EnvironmentStep> environmentSteps;
};
HeadlessDevice device;

// A held button with nothing more in the script would never be released.
constexpr int emptyWaitLimit = 1000;

char readable(std::uint8_t c) {
    if (c >= 32 && c < 127) return static_cast<char>(c);
    switch (c) {
    case 0xB3:
    case 0xBA:
        return '|';
    case 0xC4:
        return '-';
    case 0xCD:
        return '=';
    case 0:
        return ' ';
    default:
        return (c >= 0xB0 && c <= 0xDF) ? '+' : '?';
    }
}

}  // namespace

std::string headlessScreen() {
    std::string picture;
    for (int row = 1; row <= screenRows; ++row) {
        std::string line;
        for (int column = 1; column <= screenColumns; ++column)
            line += readable(cellAt(column, row).character);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        picture += (row < 10 ? " " : "") + std::to_string(row) + " |" + line + "\n";
    }
    return picture;
}

namespace {

void queue(const InputEvent& event) {
    if (event.isMouse) device.scriptedButtons = event.buttons;
    device.script.push_back(event);
    ++device.queued;
    device.emptyWaits = 0;
}

}  // namespace

// ---- Device ------------------------------------------------------------------

void devicePresent(const ScreenModel&) {}

bool deviceWait(int timeoutMs, std::vector<InputEvent>& events) {
    // The core waits only when it has taken every event handed over, so the
    // steps due now happen after the program consumed what came before them.
    while (!device.environmentSteps.empty() && device.environmentSteps.front().after <= device.delivered) {
        const auto& step = device.environmentSteps.front();
        setenv(step.name.c_str(), step.value.c_str(), 1);
        device.environmentSteps.pop_front();
    }
    if (!device.script.empty()) {
        events.push_back(device.script.front());
        device.script.pop_front();
        ++device.delivered;
        device.emptyWaits = 0;
        return true;
    }
    if (timeoutMs < 0)
        throw ScriptExhausted("script ran out while the program waits for a key; the screen:\n" +
                              headlessScreen());
    if (++device.emptyWaits > emptyWaitLimit)
        throw ScriptExhausted(
            "script ran out while the program keeps polling (a mouse button held, or a loop "
            "that asks only the mouse); the screen:\n" +
            headlessScreen());
    return false;
}

unsigned deviceMouseButtons() { return device.mouseButtons; }
void deviceMouseMoveTo(int, int) {}
bool deviceMonochrome() { return device.monochrome; }
void deviceBell() { ++device.bells; }
void deviceWriteStandardOutput(std::string_view text) { device.standardOutput += text; }
void deviceWriteStandardError(std::string_view text) { device.standardError += text; }
void deviceShutdown(const ScreenModel&) {}

// ---- Test API ------------------------------------------------------------------

void headlessReset() {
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

void headlessKey(std::uint8_t character, std::uint8_t scan) {
    InputEvent event;
    event.key = Key{character, scan};
    queue(event);
}

void headlessKeys(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<std::uint8_t>(ch);
        if (c == '\n') c = keyEnter;
        headlessKey(c, scanCodeForCharacter(c));
    }
}

void headlessExtended(std::uint8_t scan) { headlessKey(0, scan); }

void headlessMouse(int column, int row, unsigned buttons) {
    InputEvent event;
    event.isMouse = true;
    event.x = (column - 1) * 8;
    event.y = (row - 1) * 8;
    event.buttons = buttons;
    queue(event);
}

void headlessClick(int column, int row, unsigned button) {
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
    device.environmentSteps.push_back({device.queued, std::string(name), std::string(value)});
    device.emptyWaits = 0;
}

std::size_t headlessScriptLeft() { return device.script.size(); }

// ---- Reading the screen -----------------------------------------------------------

std::uint8_t headlessChar(int column, int row) { return cellAt(column, row).character; }
int headlessForeground(int column, int row) { return cellAt(column, row).attribute & 0x0F; }
int headlessBackground(int column, int row) { return cellAt(column, row).attribute >> 4; }

std::string headlessRow(int row) { return headlessText(1, row, screenColumns); }

std::string headlessText(int column, int row, int length) {
    std::string text;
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
