// Program-wide state of the Setup Utility, set by start-up and read by every
// screen.
#pragma once

#include "console/console.h"
#include "datafiles/datafiles.h"

#include <array>
#include <cstdint>
#include <string>

struct ColourPair {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
};

extern std::string settingsFile;    // the VL.SET read at start-up, which the settings screens rewrite
extern std::string dataDirectory;   // "" or ends in one "\"
extern std::string currentMenuSet;  // capacity 8
extern std::array<ColourPair, 11> colourPair;  // 1..10 used
extern bool residentRemoved;
extern SettingsRecord settings;
extern Key lastKey;  // the last key the main loop read

// The state above as before start-up.
void resetStartupState();
// Every module's state of the Setup Utility as when the program starts: the
// state above, the menu engine, the picker, the builder, the headings and
// library editors, the console and no planted file failures. A module with
// state keeps its reset beside it and is listed here.
void resetSetupState();

// The Setup Utility's own menu set (VLSET, in any spelling), which is never
// the current one.
bool isOwnMenuSet(std::string_view name);

// The command line's one form, for --help and for a word it does not know.
constexpr std::string_view vlsetUsage =
    "Usage: vlset [/M]\n"
    "       vlset --preview NAME\n";

// Start-up; ends the program itself on failure. argv[1] may be "/M"; any
// other word ends it with the usage on standard error and exit status 2.
void runStartup(int argc, const char* const* argv);
// The start-up of a run that only looks: the data directory, VL.SET (its
// defaults in memory when it is missing), the colours; nothing is written,
// the screen is not touched and a resident copy is left alone.
void runStartupWithoutWriting();
// A name that can be a menu set's: 1 to 8 characters, inside the data
// directory, not the Setup Utility's own.
bool isMenuSetName(const std::string& name);
// The whole program: start-up, mouse, own menu, title screen, main loop.
// Ends only through EndProgram.
[[noreturn]] void runMainSequence(int argc, const char* const* argv);

// Row 1, right part: "File:" name (size).
void drawStatusLine();

// The first pull-down's commands: 1 when the user backed out, 0 when done.
std::uint8_t loadMenuSet();
std::uint8_t newMenuSet();
std::uint8_t deleteMenuSet();
