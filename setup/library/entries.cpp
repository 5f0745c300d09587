#include "setup/library/library.h"

#include "setup/state.h"

#include <string>

namespace {

// Columns 22 to 58 of the list window: characters 2 to 38 of the text.
constexpr int descriptionColumn = 22;
constexpr int descriptionWidth = 37;

constexpr int macroColumn = 19, macroRow = 2;

// A name that begins with "|" is a built-in code, which this prompt cannot
// edit, and DOS file names hold neither "|" nor control codes anywhere.
bool refusedInMacroName(const Key& key) {
    const std::uint8_t c = key.character;
    if (c == keyEnter || c == keyEsc || c == keyBackspace) return false;
    return c == '|' || (c != 0 && c < 32);
}

// The field's cursor back on its first position.
void cursorToStart(FieldEditor& field) {
    field.position = 0;
    MoveCursor(field.column, field.row);
}

}  // namespace

void editEntryText() {
    LibraryEditorList& list = libraryEditor.list;
    if (list.entries.empty()) return;
    ItemNode& entry = *list.cursor;
    const std::string copy = entry.displayText;
    MouseHide();
    FieldEditor field =
        fieldInPair(componentWindowHighlighter, descriptionColumn, libraryCursorRow(list), descriptionWidth);
    field.upperCase = false;
    startField(field, std::string_view(entry.displayText).substr(1, descriptionWidth));
    cursorToStart(field);
    for (;;) {
        const Key key = ReadKey();
        if (key.character == 0 && (key.scan == scanUp || key.scan == scanDown)) {
            // The main loop reads the key again and moves the cursor.
            StuffKeys(std::string{'\xFF', static_cast<char>(key.scan)});
            entry.displayText.replace(1, descriptionWidth, field.text);
            break;
        }
        const FieldResult result = editField(field, key);
        entry.displayText.replace(1, descriptionWidth, field.text);
        if (result == FieldResult::accepted) break;
        if (result == FieldResult::cancelled) {
            MouseShow();
            entry.displayText = copy;
            drawEditorList();
            markEditorCursor(true);
            SetCursorVisible(cursorOff);
            return;
        }
    }
    SetCursorVisible(cursorOff);
    MouseShow();
}

void insertEntry() {
    insertLibraryEntry(libraryEditor.list);
    drawEditorList();
    markEditorCursor(true);
    drawEditorReferenceBox();
    editEntryText();
}

void deleteEntry() {
    LibraryEditorList& list = libraryEditor.list;
    if (list.entries.empty()) return;
    blankEditorList();
    deleteLibraryEntry(list);
    drawEditorList();
    markEditorCursor(true);
    drawEditorReferenceBox();
}

void editMacroName() {
    LibraryEditorList& list = libraryEditor.list;
    if (list.entries.empty()) return;
    ItemNode& entry = *list.cursor;
    if (!entry.macro.empty() && entry.macro.front() == '|') {
        WriteText("\a");  // a built-in code is not a name to edit
        return;
    }
    const std::string copy = entry.macro;
    WindowHandle window = createComponentWindow(2, macroRow, 27, macroRow);
    showHidden(window);
    writeInPair(3, macroRow, componentWindowShortcuts, "Macro Filename:");
    FieldEditor field = fieldInPair(componentWindowInterior, macroColumn, macroRow, macroNameWidth);
    startField(field, entry.macro);
    cursorToStart(field);
    for (;;) {
        const Key key = ReadKey();
        if (refusedInMacroName(key)) {
            WriteText("\a");
            continue;
        }
        const FieldResult result = editField(field, key);
        if (result == FieldResult::editing) continue;
        destroyHidden(window);
        if (result == FieldResult::accepted) {
            // Only the first 8 positions are typed in; a longer name read
            // from a file keeps the rest.
            const std::string rest =
                copy.size() > macroNameWidth ? copy.substr(macroNameWidth) : std::string();
            entry.macro = EditString(field.text + rest, editLeading | editTrailing).substr(0, 14);
        } else {
            entry.macro = copy;
        }
        break;
    }
    SetCursorVisible(cursorOff);
}
