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
