// The settings screens: each edits the program-wide SettingsRecord and
// rewrites VL.SET whole when the user accepts.
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// C_DEFAULT: 0 when VL.SET was saved, 1 when the user backed out or there
// were no heading files.
std::uint8_t chooseDefaultMenuSet();
// C_LOCATION: 0 when saved, 1 after Esc.
std::uint8_t editFilesLocation();
// C_ADAPTER: 0 when saved, 1 when the user backed out.
std::uint8_t chooseDisplayMode();
// What F1 shows over each settings screen.
TableHelp displayModeHelp();
TableHelp screenComponentHelp();
TableHelp fontHelp();
TableHelp hotkeyHelp();
TableHelp mouseCombinationHelp();
TableHelp mouseLibraryHelp();
TableHelp filesLocationHelp();
TableHelp colourGridHelp();
// C_COLORS: the component list, then the editor that suits the display mode.
void editColorsCommand();
// The chosen component 1..10, or 0 when the user left; selection is kept.
int chooseScreenComponent(int& selection);
void editScreenColors(int component, bool fontMode);
// fonts is 6 or 12.
void editFontAttributes(int fonts, int component);
// C_HOTKEYS: 0 when saved, 1 when the user backed out.
std::uint8_t editHotkeys();
// C_MOUSE: always 1.
std::uint8_t editMouseButtons();
void assignMouseCommand(int combination);

// Shared by the settings screens.
constexpr char checkMark = '\xFB';
// VL.SET where start-up read it: read again under its lock and only the
// screen's own fields taken from the program-wide record, which then holds
// what the file holds (VLSET's own colours stay as at its start).
void saveSettingsFile(std::initializer_list<SettingsField> fields);
// A blank, the text, blanks to width characters.
std::string listLabel(std::string_view text, std::size_t width);
// The scan code of a letter's key (either case), 0 for anything else.
std::uint8_t letterScanCode(std::uint8_t letter);
