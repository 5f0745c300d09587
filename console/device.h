// The device under the screen model. Exactly one implementation is linked
// into a program: the terminal device (vlset, vlinst) or the headless device
// (tests). The console core calls these; a device never calls the core (it
// uses only the leaf console/codepage.h), so ordinary linking works.
#pragma once

#include "console/console.h"

#include <string_view>
#include <vector>

// One input event, in arrival order.
struct InputEvent {
    bool isMouse = false;
    Key key{};             // when !isMouse
    int x = 0, y = 0;      // mouse position in driver pixels: (column-1)*8, (row-1)*8
    unsigned buttons = 0;  // mouse button bits
    int wheel = 0;         // wheel notches: -1 up (away from the user), 1 down; buttons unchanged
};

// Makes what the user sees equal to the model (the terminal device switches
// to its screen lazily, on the first present after something was drawn).
void devicePresent(const ScreenModel& model);

// Appends the input that has arrived to events. timeoutMs < 0 blocks until
// something arrives; 0 only looks. Returns true when events were appended.
bool deviceWait(int timeoutMs, std::vector<InputEvent>& events);

unsigned deviceMouseButtons();  // buttons the pointing device has, 0 when none
void deviceMouseMoveTo(int x, int y);
bool deviceMonochrome();  // the device shows no colours
void deviceBell();
// There is a terminal to show the screen on (the headless device: unless a
// test says there is none).
bool deviceHasTerminal();
// True once for each interrupt (Ctrl-C, SIGINT) that has come.
bool deviceInterrupted();

void deviceWriteStandardOutput(std::string_view text);
void deviceWriteStandardError(std::string_view text);

// Leaves the device as it was found (idempotent).
void deviceShutdown(const ScreenModel& model);
