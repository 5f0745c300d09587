// C_LOCATION: the directory of the product's files, used from the next start.
#include "setup/settings/settings.h"

#include "setup/kit/kit.h"
#include "setup/state.h"

#include <algorithm>

namespace {

constexpr int row = 13, firstColumn = 34, width = 45;
constexpr std::string_view purpose = "Location of Files: the directory of the product's files.";

}  // namespace

TableHelp filesLocationHelp() {
    return fieldHelp(purpose, fieldInPair(componentWindowInterior, firstColumn, row, width));
}

std::uint8_t editFilesLocation() {
    WindowHandle window = createComponentWindow(33, row, 79, row);
    showHidden(window);
    writeInPair(47, row - 1, componentWindowShortcuts, " Location of Files ");

    FieldEditor field = fieldInPair(componentWindowInterior, firstColumn, row, width);
    MouseHide();
    startField(field, settings.filesLocation.view());
    // The cursor stands behind as many characters as are neither blank nor tab.
    int filled = 0;
    for (char c : field.text) filled += c != ' ' && c != '\t' ? 1 : 0;
    field.position = std::min(filled, width - 1);
    MoveCursor(firstColumn + field.position, row);

    std::uint8_t result = 1;
    if (runField(field, purpose, screenHelpColours()) == FieldResult::accepted) {
        settings.filesLocation.assign(field.text);
        saveSettingsFile({filesLocationField});
        result = 0;
    }
    DestroyWindow(window);
    SetCursorVisible(cursorOff);
    MouseShow();
    return result;
}
