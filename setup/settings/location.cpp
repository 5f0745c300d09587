// C_LOCATION: the directory of the product's files, used from the next start.
#include "setup/settings/settings.h"

#include "console/field.h"
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <algorithm>

std::uint8_t editFilesLocation() {
    constexpr int row = 13, firstColumn = 34, width = 45;
    WindowHandle window = createComponentWindow(33, row, 79, row);
    showHidden(window);
    writeInPair(47, row - 1, componentWindowShortcuts, " Location of Files ");

    const ColourPair& colours = colourPair[componentWindowInterior];
    FieldEditor field{.column = firstColumn,
                      .row = row,
                      .width = width,
                      .foreground = colours.foreground,
                      .background = colours.background,
                      .backspaceClearsHere = true,
                      .redrawWhole = true};
    MouseHide();
    startField(field, settings.filesLocation.view());
    // The cursor stands behind as many characters as are neither blank nor tab.
    int filled = 0;
    for (char c : field.text) filled += c != ' ' && c != '\t' ? 1 : 0;
    field.position = std::min(filled, width - 1);
    MoveCursor(firstColumn + field.position, row);

    std::uint8_t result = 1;
    for (;;) {
        const FieldResult step = editField(field, ReadKey());
        if (step == FieldResult::editing) continue;
        if (step == FieldResult::accepted) {
            settings.filesLocation.assign(field.text);
            saveSettingsFile();
            result = 0;
        }
        break;
    }
    DestroyWindow(window);
    SetCursorVisible(6);
    MouseShow();
    return result;
}
