// The headless device: a scripted queue of keys and mouse states in, the
// screen model out. A test links vlheadless (these helpers, above the
// console core) and names vlheadlessdevice as its device.
//
// When the program waits for input and the script has run out, the device
// throws ScriptExhausted, so a test fails with a message instead of hanging.
#pragma once

#include "console/console.h"

#include <stdexcept>
#include <string>
#include <string_view>

struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fresh console: blank screen in 7 on 0, no windows, empty keyboard and
// script, a two-button mouse at column 1, row 1, colour adapters, no output.
void headlessReset();
void headlessSetMouse(unsigned buttons);  // 0: no mouse driver; as if the mouse were reset now
void headlessSetMonochrome(bool monochrome);
void headlessSetTerminal(bool present);  // false: as a start without a terminal

// Script. Text keys carry their PC scan codes; "\r" (or "\n") is Enter,
// "\x1b" Esc. The program receives one scripted event each time it looks
// for input, as if the user typed it just then.
void headlessKeys(std::string_view text);
void headlessKey(std::uint8_t character, std::uint8_t scan);
void headlessExtended(std::uint8_t scan);                               // character 0
void headlessMouse(int column, int row, unsigned buttons);              // one state
void headlessClick(int column, int row, unsigned button = buttonLeft);  // press, release
void headlessWheel(int column, int row, int notch);                     // -1 up, 1 down; buttons kept
// A scripted step, not an input: sets an environment variable once the
// program has consumed every script event before it (a disk changed in a
// drive between two key presses, say).
void headlessSetEnvironment(std::string_view name, std::string_view value);
// Ctrl-C, once the program has consumed every script event before it.
void headlessInterrupt();
std::size_t headlessScriptLeft();

// Reading the screen.
std::uint8_t headlessChar(int column, int row);
int headlessForeground(int column, int row);
int headlessBackground(int column, int row);
// A shortcut letter that this device shows underlined: one marked on text of
// its own attribute (the headless device shows every attribute apart).
bool headlessUnderlined(int column, int row);
std::string headlessRow(int row);  // 80 characters
std::string headlessText(int column, int row, int length);
std::string headlessScreen();  // all rows, numbered, for failure messages
int headlessCursorColumn();
int headlessCursorRow();
bool headlessCursorVisible();

std::string headlessStandardOutput();  // what the program printed
std::string headlessStandardError();
int headlessBells();
