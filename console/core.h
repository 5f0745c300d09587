// Shared state of the console core's own files (not for screens).
#pragma once

#include "console/console.h"
#include "console/device.h"

#include <deque>

// Everything that has arrived from the device and is not yet taken:
// keys and mouse states in arrival order. The run of keys at the front
// is the BIOS keyboard buffer.
extern std::deque<InputEvent> inputQueue;

// What the mouse driver itself knows, as opposed to `mouse`, which holds
// what the last MouseStatus reported.
struct DriverState {
    int x = 0, y = 0;
    unsigned buttons = 0;
    int hideCount = 0;
    int wheel = 0;  // the wheel notch of the state taken last
};
extern DriverState driver;

// Counts PeekKey calls since the last MouseStatus, and MouseStatus calls
// since the keyboard was last asked, to tell loops that ask only one of them.
extern int peeksSinceMouseStatus;
extern int statusesSinceKeyboard;

// The last MouseStatus took a new state from the queue, which its caller has
// yet to act on: the next PeekKey must not wait for further input first.
extern bool mouseStateUnanswered;

// Shows the model, then appends what the device delivers within timeoutMs.
void pumpInput(int timeoutMs);
// Applies the mouse state at that place of the queue (with any directly
// following states of the same buttons, which differ only in position; a
// wheel notch is never merged with another state).
void takeMouseEvent(std::size_t index = 0);

std::uint8_t makeAttribute(int foreground, int background);
// A box outline with the sides that are asked for (corners only where both
// of their sides are drawn), clipped to the screen.
void drawFrame(int left, int top, int right, int bottom, int style, std::uint8_t attribute, bool hasLeft,
               bool hasTop, bool hasRight, bool hasBottom);

void resetWindows();
void resetTextArea();
