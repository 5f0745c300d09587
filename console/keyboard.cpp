// The keyboard: the BIOS buffer is the run of keys at the front of the one
// input queue, which also carries the mouse states in arrival order.
#include "console/core.h"

#include <algorithm>

std::deque<InputEvent> inputQueue;
int peeksSinceMouseStatus = 0;
int statusesSinceKeyboard = 0;
bool mouseStateUnanswered = false;

namespace {

constexpr std::size_t biosBufferKeys = 15;

std::size_t keysAtFront() {
    auto firstMouse =
        std::find_if(inputQueue.begin(), inputQueue.end(), [](const InputEvent& e) { return e.isMouse; });
    return static_cast<std::size_t>(firstMouse - inputQueue.begin());
}

}  // namespace

void pumpInput(int timeoutMs) {
    devicePresent(screen);
    CheckInterrupt();
    std::vector<InputEvent> arrived;
    deviceWait(timeoutMs, arrived);
    for (const InputEvent& e : arrived)
        if (!e.isMouse || mouse.buttonCount != 0) inputQueue.push_back(e);
}

void CheckInterrupt() {
    if (deviceInterrupted()) throw ProgramInterrupted{};
}

// A loop that only peeks the keyboard must not be stuck behind mouse states
// that nobody takes; a few peeks without a MouseStatus tell such a loop.
constexpr int peeksOfAKeyboardLoop = 4;

bool PeekKey(Key& key) {
    statusesSinceKeyboard = 0;
    const bool keyboardLoop = ++peeksSinceMouseStatus >= peeksOfAKeyboardLoop;
    if (keyboardLoop)
        while (!inputQueue.empty() && inputQueue.front().isMouse) takeMouseEvent();
    // Nothing can change without input, so with no button held the poll
    // waits for it; but not before its caller has drawn a mouse state that
    // the last MouseStatus took, or a movement would show only at the next.
    const bool wait = driver.buttons == 0 && !mouseStateUnanswered;
    mouseStateUnanswered = false;
    if (inputQueue.empty()) {
        pumpInput(wait ? -1 : 0);
        if (keyboardLoop)
            while (!inputQueue.empty() && inputQueue.front().isMouse) takeMouseEvent();
    }
    if (inputQueue.empty() || inputQueue.front().isMouse) return false;
    key = inputQueue.front().key;
    return true;
}

Key ReadKey() {
    statusesSinceKeyboard = 0;
    for (;;) {
        if (inputQueue.empty()) pumpInput(-1);
        if (inputQueue.empty()) continue;
        if (inputQueue.front().isMouse) {
            takeMouseEvent();
            continue;
        }
        Key key = inputQueue.front().key;
        inputQueue.pop_front();
        return key;
    }
}

void FlushKeyboard() {
    while (!inputQueue.empty() && !inputQueue.front().isMouse) inputQueue.pop_front();
}

std::string StuffKeys(std::string_view keys) {
    std::size_t i = 0;
    while (i < keys.size()) {
        if (keysAtFront() >= biosBufferKeys) break;
        Key key;
        std::size_t used = 1;
        const auto c = static_cast<std::uint8_t>(keys[i]);
        if (c == 0xFF && i + 1 < keys.size()) {
            const auto next = static_cast<std::uint8_t>(keys[i + 1]);
            key = next == 0xFF ? Key{0xFF, scanCodeForCharacter(0xFF)} : Key{0, next};
            used = 2;
        } else {
            key = Key{c, scanCodeForCharacter(c)};
        }
        InputEvent event;
        event.key = key;
        inputQueue.insert(inputQueue.begin() + static_cast<long>(keysAtFront()), event);
        i += used;
    }
    return std::string(keys.substr(i));
}
