/*
 * Edits single library entries at the editor's cursor: the description in place on its list row,
 * the macro name in a small window of its own, and the insertion and deletion of whole entries.
 * Both prompts run their own key loop, handling help and special keys first and giving the rest to
 * editField. They change the entry in libraryEditor.list directly, so nothing reaches the file
 * until the editor saves. The field setups are shared with the help functions, so that help
 * describes the same fields.
 */
#include "setup/library/library.h"

#include "setup/state.h"

#include <array>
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
    // These three are control codes below 32 themselves, so they must pass before the test that
    // follows, or the prompt could be neither ended nor corrected.
    if (c == keyEnter || c == keyEsc || c == keyBackspace) return false;
    // Character 0 is let through because keys such as the arrows carry their meaning in the scan
    // code.
    return c == '|' || (c != 0 && c < 32);
}

// The field's cursor back on its first position.
void cursorToStart(FieldEditor& field) {
    field.position = 0;
    MoveCursor(field.column, field.row);
}

// The description typed so far into characters 2 to 38 of the text.
void storeDescription(LibraryEntry& entry, std::string_view typed) {
    std::string text = entry.displayText.str();
    // Padding to the full width comes first, since replace at position 1 throws on an empty text
    // and a short one would not have all 37 characters to replace. The first character is kept as
    // it is.
    text.resize(entryTextWidth, ' ');
    text.replace(1, descriptionWidth, typed);
    entry.displayText.assign(text);
}

// Up and Down keep the description and move in the list; the rest is the
// field's.
enum class DescriptionCommand { none, move };
// Both keys give the same command; editEntryText passes the scan code on, which keeps the
// direction.
constexpr std::array descriptionKeys{
    LegendPart<DescriptionCommand>{0, "", 0, {0, scanUp}, DescriptionCommand::move},
    LegendPart<DescriptionCommand>{0, "", 0, {0, scanDown}, DescriptionCommand::move},
};
constexpr std::array descriptionHelpLines{
    CommandHelp<DescriptionCommand>{DescriptionCommand::move, "keep the description and move in the list"},
};
constexpr CommandTable<DescriptionCommand> descriptionCommands{.purpose = "",
                                                               .legend = {},
                                                               .parts = descriptionKeys,
                                                               .areas = {},
                                                               .rightButton = DescriptionCommand::none,
                                                               .help = descriptionHelpLines};

FieldEditor descriptionField(int row) {
    FieldEditor field = fieldInPair(componentWindowHighlighter, descriptionColumn, row, descriptionWidth);
    field.upperCase = false;
    return field;
}

TableHelp descriptionHelpOf(const FieldEditor& field) {
    TableHelp help = fieldHelp("The entry's description, as its menu item shows it.", field);
    appendHelp(help, tableHelp(descriptionCommands));
    return help;
}

constexpr std::string_view macroPurpose = "The macro file the entry runs (\"|\" and control codes refused).";

}  // namespace

TableHelp descriptionHelp() { return descriptionHelpOf(descriptionField(1)); }
TableHelp macroNameHelp() {
    return fieldHelp(macroPurpose,
                     fieldInPair(componentWindowInterior, macroColumn, macroRow, macroNameWidth));
}

// The entry follows the field after each key, so accepting needs no further store, while
// cancelling has to put the saved copy back. Without an entry under the cursor nothing happens.
void editEntryText() {
    LibraryList& list = libraryEditor.list;
    LibraryEntry* found = libraryCursorEntry(list);
    if (found == nullptr) return;
    LibraryEntry& entry = *found;
    const CountedString<39> copy = entry.displayText;
    MouseHide();
    FieldEditor field = descriptionField(libraryCursorRow(list));
    // The field starts at the second character, matching where storeDescription writes it back.
    startField(field, entry.displayText.view().substr(1, descriptionWidth));
    cursorToStart(field);
    for (;;) {
        const Key key = ReadKey();
        if (isHelpKey(key)) {
            showTableHelp(descriptionHelpOf(field));
            continue;
        }
        // Tested before editField, so that Up and Down leave the field and do not act within it.
        if (commandForKey(descriptionCommands, key) == DescriptionCommand::move) {
            // The main loop reads the key again and moves the cursor.
            StuffKeys(std::string{'\xFF', static_cast<char>(key.scan)});
            storeDescription(entry, field.text);
            break;
        }
        const FieldResult result = editField(field, key);
        storeDescription(entry, field.text);
        if (result == FieldResult::accepted) break;
        // The row still shows the typed text, so the list and its cursor mark are drawn again once
        // the copy is back.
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
    insertLibraryEntry(libraryEditor.list, newLibraryEntry());
    drawEditorList();
    markEditorCursor(true);
    drawEditorReferenceBox();
    // Cancelling this edit restores only the description; the new entry itself stays in the list.
    editEntryText();
}

void deleteEntry() {
    LibraryList& list = libraryEditor.list;
    if (libraryCount(list) == 0) return;
    blankEditorList();
    deleteLibraryEntry(list);
    drawEditorList();
    markEditorCursor(true);
    // If the deletion leaves no entry under the cursor, this call blanks the box.
    drawEditorReferenceBox();
}

void editMacroName() {
    LibraryEntry* found = libraryCursorEntry(libraryEditor.list);
    if (found == nullptr) return;
    LibraryEntry& entry = *found;
    if (entry.macro.view().starts_with('|')) {
        WriteText("\a");  // a built-in code is not a name to edit
        return;
    }
    const std::string copy = entry.macro.str();
    WindowHandle window = createComponentWindow(2, macroRow, 27, macroRow);
    showHidden(window);
    writeInPair(3, macroRow, componentWindowShortcuts, "Macro Filename:");
    FieldEditor field = fieldInPair(componentWindowInterior, macroColumn, macroRow, macroNameWidth);
    startField(field, copy);
    cursorToStart(field);
    for (;;) {
        const Key key = ReadKey();
        if (isHelpKey(key)) {
            showTableHelp(fieldHelp(macroPurpose, field));
            continue;
        }
        // A refused key beeps and never reaches the field, so the text typed so far is unchanged.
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
            // With "LONGNAME.WPM" the field covers "LONGNAME" and rest is ".WPM"; typing
            // "SHORTCUT" over it gives "SHORTCUT.WPM". The joined name is cut to 14 characters.
            entry.macro.assign(EditString(field.text + rest, editLeading | editTrailing).substr(0, 14));
        } else {
            // Unlike the description, the macro name is not touched while typing, so this leaves
            // it with the value it had.
            entry.macro.assign(copy);
        }
        break;
    }
    SetCursorVisible(cursorOff);
}
