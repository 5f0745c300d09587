// Load, New and Delete: the commands on the current menu set.
#include "setup/filecmds.h"

#include "dos/dos.h"
#include "setup/picker.h"
#include "setup/startup.h"
#include "setup/state.h"
#include "setup/statusline.h"
#include "setup/kit/kit.h"
#include "console/field.h"
#include "setup/screenhelp.h"

#include <string>

// Changes which menu set is current and erases the files of one no longer wanted. Load takes a
// name from the picker, New takes a typed one, and Delete falls back to a fixed set after erasing.
// They share currentMenuSet and redraw the status line once it has changed. Each returns 0 when it
// was carried out and 1 when the user gave up or the name was refused.
std::uint8_t loadMenuSet() {
    buildPickerList("HGS", currentMenuSet, false);
    std::string chosen = runPicker(18);
    if (chosen.empty()) return 1;
    currentMenuSet = chosen.substr(0, 8);
    drawStatusLine();
    return 0;
}

// Only what the directory search lists, so that Load finds the set again;
// a blank is taken, and dropped from the name.
static bool refusedInSetName(const Key& key) {
    const std::uint8_t c = key.character;
    // Keys without a character, such as the arrows, and the editing keys have to get through to
    // the field editor.
    if (c == 0 || c == ' ' || c == keyEnter || c == keyEsc || c == keyBackspace) return false;
    return !isFileNameCharacter(static_cast<char>(c));
}

namespace {

constexpr std::string_view newSetPurpose = "New Menu Set: the name of a set to make, up to 8 characters.";
constexpr std::string_view deletePurpose = "Delete Menu Set: erase the current set's two files?";

// Used for the live prompt and for its help alike, so the two describe the same field.
FieldEditor setNameField(int row) {
    const ColourPair& colours = colourPair[componentWindowInterior];
    return FieldEditor{.column = 25,
                       .row = row,
                       .width = 8,
                       .foreground = colours.foreground,
                       .background = colours.background,
                       .cursorPastEnd = true};
}

}  // namespace

TableHelp newMenuSetHelp() { return fieldHelp(newSetPurpose, setNameField(5)); }
TableHelp deleteMenuSetHelp() { return yesNoHelp(deletePurpose); }

// Only makes the name current: neither of the set's files is written here.
std::uint8_t newMenuSet() {
    constexpr int row = 5;
    WindowHandle window = createComponentWindow(18, row, 33, row);
    showHidden(window);
    writeInPair(19, row, componentWindowShortcuts, "File:");
    FieldEditor field = setNameField(row);
    startField(field, "");

    for (;;) {
        lastKey = ReadKey();
        if (isHelpKey(lastKey)) {
            // The field is passed as it stands, and the text typed so far is kept when the prompt
            // goes on.
            showTableHelp(fieldHelp(newSetPurpose, field));
            continue;
        }
        // Tested before the editor sees the key, so a refused character never gets into the text.
        if (refusedInSetName(lastKey)) {
            WriteText("\a");
            continue;
        }
        FieldResult result = editField(field, lastKey);
        if (result == FieldResult::accepted) break;
        if (result == FieldResult::cancelled) {
            destroyHidden(window);
            SetCursorVisible(cursorOff);
            // Wipes the key that ended the prompt from the shared lastKey. A refused name does the
            // same below, while an accepted one leaves its Enter there.
            lastKey.character = 0;
            return 1;
        }
    }

    // "MY SET" becomes "MYSET" before it is tested.
    std::string name = EditString(field.text, editDropBlanks);
    // The Setup Utility's own set is not for editing: Delete would erase it.
    if (!usableFileName(name) || isOwnMenuSet(name)) {
        // Any other unusable name, such as an empty one, closes the window without a sound.
        if (isOwnMenuSet(name)) WriteText("\a");
        destroyHidden(window);
        SetCursorVisible(cursorOff);
        lastKey.character = 0;
        return 1;
    }
    currentMenuSet = name.substr(0, 8);
    drawStatusLine();
    destroyHidden(window);
    SetCursorVisible(cursorOff);
    return 0;
}

std::uint8_t deleteMenuSet() {
    constexpr int row = 13;
    // A copy, because currentMenuSet is replaced below while the old name is still needed for the
    // comparison with the default.
    const std::string name = currentMenuSet;
    // The window grows by half the name's length on each side. A name of 6 letters gives columns
    // 12 to 69, with the text starting at 13.
    const int half = static_cast<int>(name.size()) / 2;
    const int length = static_cast<int>(name.size());
    WindowHandle window = createComponentWindow(15 - half, row, 66 + half, row);
    showHidden(window);
    const int textColumn = 16 - half;
    // The text before the name has 32 characters, and 12 more follow it up to the blank left of
    // the slash, which makes 44. The blank to its right is at 46.
    const int yesColumn = textColumn + length + 44;
    const int noColumn = textColumn + length + 46;
    writeInPair(textColumn, row, componentWindowInterior,
                "Are you sure you want to delete " + name + " from disk ( / )? ");
    writeShortcutInPair(yesColumn, row, componentWindowShortcuts, componentWindowInterior, "Y");
    writeShortcutInPair(noColumn, row, componentWindowShortcuts, componentWindowInterior, "N");

    const bool erase = askYesNo(row, yesColumn, noColumn, deletePurpose);
    if (!erase) {
        destroyHidden(window);
        return 1;
    }
    const std::string menuFile = dataDirectory + name + ".MNU";
    const std::string headingFile = dataDirectory + name + ".HGS";
    // Either file may be missing, for instance when a new set has not been saved yet.
    if (FileExists(menuFile)) eraseFile(menuFile);
    if (FileExists(headingFile)) eraseFile(headingFile);
    // Switched before the default is checked, as the new default is taken from currentMenuSet.
    currentMenuSet = "WP5ADV";
    drawStatusLine();
    // VL.SET must not go on naming a set that is gone: the resident program
    // would start without its menus.
    if (EditString(fileNameWithoutBlanks(settings.defaultMenuSet.str()), editUpper) ==
            EditString(name, editUpper) &&
        FileExists(dataDirectory + currentMenuSet + ".HGS")) {
        // Reached only when the deleted set was the default and the fallback has a heading file to
        // load.
        settings.defaultMenuSet.assign(currentMenuSet);
        saveSettings(settingsFile, settings);
        // The window runs from 15 - half to 66 + half, which is 52 + 2 * half columns, so the
        // whole question is wiped before the shorter message.
        writeInPair(15 - half, row, componentWindowInterior, std::string(52 + 2 * half, ' '));
        writeInPair(textColumn, row, componentWindowShortcuts,
                    "The default menu set in VL.SET is now " + currentMenuSet + ".");
        // The window is taken down right after this, so the message has to be waited for here.
        waitForMessage(true);
    }
    destroyHidden(window);
    return 0;
}
