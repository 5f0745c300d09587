// Load, New and Delete: the commands on the current menu set.
#include "dos/dos.h"
#include "setup/picker.h"
#include "setup/state.h"

#include <string>

static WindowHandle createPromptWindow(int left, int row, int right) {
    const ColourPair& text = colourPair[componentWindowInterior];
    const ColourPair& frame = colourPair[componentWindowFrame];
    return CreateWindow(left, row, right, row, 12, 13, text.foreground, text.background, 15, frame.foreground,
                        frame.background);
}

std::uint8_t loadMenuSet() {
    buildPickerList("HGS", currentMenuSet, false);
    std::string chosen = runPicker(18);
    if (chosen.empty()) return 1;
    currentMenuSet = chosen.substr(0, 8);
    drawStatusLine();
    return 0;
}

// Characters that would take a menu set's files out of the data directory
// or give them another extension, and wildcards, which would make the file
// tests find another set's files that the name itself cannot open or erase.
static bool refusedInName(std::uint8_t character) {
    return character == '\\' || character == '/' || character == ':' || character == '.' ||
           character == '*' || character == '?';
}

std::uint8_t newMenuSet() {
    constexpr int row = 5, fieldLeft = 25, fieldEnd = 33;  // field is 25..32
    WindowHandle window = createPromptWindow(18, row, 33);
    showHidden(window);
    writeInPair(19, row, componentWindowShortcuts, "File:");
    std::string field(8, ' ');
    SetCursorVisible(7);
    int column = fieldLeft;

    for (;;) {
        MoveCursor(column, row);
        lastKey = ReadKey();
        const Key key = lastKey;
        if (key.character == keyEnter) break;
        if (key.character == keyEsc) {
            destroyHidden(window);
            SetCursorVisible(6);
            lastKey.character = 0;
            return 1;
        }
        if (key.character == keyBackspace) {
            if (column != fieldLeft) --column;
            if (column < fieldEnd) {
                writeInPair(column, row, componentWindowInterior, " ");
                field[static_cast<std::size_t>(column - fieldLeft)] = ' ';
            }
        } else if (key.character == 0) {
            if (key.scan == scanLeft && column > fieldLeft)
                --column;
            else if (key.scan == scanRight && column < fieldEnd)
                ++column;
        } else if (column != fieldEnd && !refusedInName(key.character)) {
            char typed = static_cast<char>(key.character);
            if (typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
            writeInPair(column, row, componentWindowInterior, std::string(1, typed));
            field[static_cast<std::size_t>(column - fieldLeft)] = typed;
            ++column;
        }
    }

    std::string name = EditString(field, editDropBlanks);
    if (name.empty()) {
        destroyHidden(window);
        SetCursorVisible(6);
        lastKey.character = 0;
        return 1;
    }
    currentMenuSet = name.substr(0, 8);
    drawStatusLine();
    destroyHidden(window);
    SetCursorVisible(6);
    return 0;
}

std::uint8_t deleteMenuSet() {
    constexpr int row = 13;
    const std::string name = currentMenuSet;
    const int half = static_cast<int>(name.size()) / 2;
    const int length = static_cast<int>(name.size());
    WindowHandle window = createPromptWindow(15 - half, row, 66 + half);
    showHidden(window);
    const int textColumn = 16 - half;
    const int yesColumn = textColumn + length + 44;
    const int noColumn = textColumn + length + 46;
    writeInPair(textColumn, row, componentWindowInterior,
                "Are you sure you want to delete " + name + " from disk ( / )? ");
    writeInPair(yesColumn, row, componentWindowShortcuts, "Y");
    writeInPair(noColumn, row, componentWindowShortcuts, "N");

    bool erase = false;
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        Key key;
        bool keyWaiting = false;
        if (mouse.buttons == 0) {
            keyWaiting = PeekKey(key);
            if (!keyWaiting) continue;
        }
        FlushKeyboard();
        if (mouse.buttons == buttonLeft) {
            MouseWaitRelease();
            if (static_cast<int>(mouse.row) == row && static_cast<int>(mouse.column) == yesColumn) {
                erase = true;
                break;
            }
            if (static_cast<int>(mouse.row) == row && static_cast<int>(mouse.column) == noColumn) break;
        } else if (mouse.buttons == buttonRight) {
            MouseWaitRelease();
            break;
        } else if (keyWaiting) {
            if (key.character == 'Y' || key.character == 'y') {
                erase = true;
                break;
            }
            if (key.character == 'N' || key.character == 'n' || key.character == keyEsc) break;
        }
    }

    if (!erase) {
        destroyHidden(window);
        return 1;
    }
    const std::string menuFile = dataDirectory + name + ".MNU";
    const std::string headingFile = dataDirectory + name + ".HGS";
    if (FileExists(menuFile)) eraseFile(menuFile);
    if (FileExists(headingFile)) eraseFile(headingFile);
    currentMenuSet = "WP5ADV";
    drawStatusLine();
    destroyHidden(window);
    return 0;
}
