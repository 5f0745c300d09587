// Every module's state of the Setup Utility back to how the program starts.
// A module with state of its own keeps its reset beside it and is called
// here, so that nothing is left over from one run of a screen to the next.
#include "dos/dos.h"
#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/menuengine.h"
#include "setup/picker.h"
#include "setup/state.h"

std::string settingsFile;
std::string dataDirectory;
std::string currentMenuSet;
std::array<ColourPair, 11> colourPair;
bool residentRemoved = false;
SettingsRecord settings;
Key lastKey;

void resetStartupState() {
    settingsFile.clear();
    dataDirectory.clear();
    currentMenuSet.clear();
    colourPair = {};
    residentRemoved = false;
    settings = SettingsRecord{};
    lastKey = Key{};
}

void resetSetupState() {
    clearFileFailures();
    ResetConsole();
    InitConsole();
    // As after the program's start-up: mouse reset and its pointer shown.
    MouseReset();
    MouseShow();
    resetStartupState();
    resetMenuEngine();
    resetPicker();
    resetMenuBuilder();
    resetHeadingsEditor();
    resetLibraryEditor();
}
