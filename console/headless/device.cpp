// The headless device: a script of keys and mouse states in, the screen
// model out. The script is handed over one event per wait, as a user
// would type while the program runs.
#include "console/headless/device.h"

#include "console/headless.h"

#include <cstdlib>

HeadlessDevice headlessDevice;

namespace {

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

std::string shownPicture() {
    return headlessDevice.shown ? screenPicture(*headlessDevice.shown) : std::string("(nothing shown)\n");
}

}  // namespace

std::string screenPicture(const ScreenModel& model) {
    std::string picture;
    for (int row = 1; row <= screenRows; ++row) {
        std::string line;
        for (int column = 1; column <= screenColumns; ++column)
            line += readable(
                model.cells[static_cast<std::size_t>((row - 1) * screenColumns + (column - 1))].character);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (row < 10) picture += ' ';
        picture.append(std::to_string(row)).append(" |").append(line).append("\n");
    }
    return picture;
}

void devicePresent(const ScreenModel& model) { headlessDevice.shown = &model; }

bool deviceWait(int timeoutMs, std::vector<InputEvent>& events) {
    HeadlessDevice& device = headlessDevice;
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
                              shownPicture());
    if (++device.emptyWaits > emptyWaitLimit)
        throw ScriptExhausted(
            "script ran out while the program keeps polling (a mouse button held, or a loop "
            "that asks only the mouse); the screen:\n" +
            shownPicture());
    return false;
}

unsigned deviceMouseButtons() { return headlessDevice.mouseButtons; }
void deviceMouseMoveTo(int, int) {}
bool deviceMonochrome() { return headlessDevice.monochrome; }
void deviceBell() { ++headlessDevice.bells; }
bool deviceHasTerminal() { return headlessDevice.terminal; }
bool deviceInterrupted() {
    HeadlessDevice& device = headlessDevice;
    if (device.interrupts.empty() || device.interrupts.front() > device.delivered) return false;
    device.interrupts.pop_front();
    return true;
}
void deviceWriteStandardOutput(std::string_view text) { headlessDevice.standardOutput += text; }
void deviceWriteStandardError(std::string_view text) { headlessDevice.standardError += text; }
void deviceShutdown(const ScreenModel&) {}
