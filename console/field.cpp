/*
 * Keeps a field's text, its cursor and the screen in step while keys are typed over it. startField
 * has to run first: it brings text to its full width, and the later writes by index rely on that.
 * After it, runField passes one key at a time to editField until the result is no longer editing.
 * A stored character goes into text first and then to the screen, either as a single cell or with
 * the whole field.
 */
#include "console/field.h"

#include <algorithm>

namespace {

// With width 8 this is 7, or 8 with cursorPastEnd, a place for the cursor with no character behind
// it.
int lastPosition(const FieldEditor& field) { return field.cursorPastEnd ? field.width : field.width - 1; }

void placeCursor(const FieldEditor& field) { MoveCursor(field.column + field.position, field.row); }

void put(FieldEditor& field, int position, char character) {
    field.text[static_cast<std::size_t>(position)] = character;
    // With redrawWhole the cell waits for the drawField near the end of editField.
    if (!field.redrawWhole) {
        WriteAt(field.column + position, field.row, field.foreground, field.background,
                std::string(1, character));
    }
}

}  // namespace

void drawField(const FieldEditor& field) {
    WriteAt(field.column, field.row, field.foreground, field.background, field.text);
}

void startField(FieldEditor& field, std::string_view initial) {
    field.text = std::string(initial.substr(0, static_cast<std::size_t>(field.width)));
    // Worked out before the padding, while size is still the length of the initial text: "ABC" in
    // width 8 puts the cursor at 3.
    field.position = std::min(static_cast<int>(field.text.size()), lastPosition(field));
    field.text.resize(static_cast<std::size_t>(field.width), ' ');
    drawField(field);
    SetCursorVisible(cursorOn);
    placeCursor(field);
}

FieldResult editField(FieldEditor& field, Key key) {
    if (key.character == keyEnter) return FieldResult::accepted;
    if (key.character == keyEsc) return FieldResult::cancelled;
    if (key.character == 0) {
        if (key.scan == scanLeft && field.position > 0) --field.position;
        if (key.scan == scanRight && field.position < lastPosition(field)) ++field.position;
    } else if (key.character == keyBackspace) {
        if (field.backspaceClearsHere) {
            // From position 3 this blanks 3, then 2, and leaves the cursor on 2.
            put(field, field.position, ' ');
            if (field.position > 0) put(field, --field.position, ' ');
        } else {
            // Moves first, then blanks: from 3 it clears 2, and at 0 it clears 0 in place.
            if (field.position > 0) --field.position;
            if (field.position < field.width) put(field, field.position, ' ');
        }
    } else if (field.position < field.width &&
               field.refused.find(static_cast<char>(key.character)) == std::string_view::npos) {
        char typed = static_cast<char>(key.character);
        // The refused test has already seen the character as typed, so its case matters there.
        if (field.upperCase && typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
        put(field, field.position, typed);
        if (field.position < lastPosition(field)) ++field.position;
    }
    if (field.redrawWhole) drawField(field);
    placeCursor(field);
    return FieldResult::editing;
}

std::vector<HelpLine> fieldHelpLines(const FieldEditor& field) {
    std::vector<HelpLine> lines;
    for (const FieldKey& key : fieldKeys) {
        const bool clearsHere = key.key.character == keyBackspace && field.backspaceClearsHere;
        lines.push_back(
            HelpLine{keyName(key.key), clearsHere ? "blank the character at the cursor and the one before"
                                                  : std::string(key.what)});
    }
    return lines;
}

FieldResult runField(FieldEditor& field, std::string_view purpose, const HelpColours& colours) {
    for (;;) {
        const Key key = ReadKey();
        // Tested before editField, so the help key leaves the field unchanged.
        if (isHelpKey(key)) {
            showHelpWindow(purpose, fieldHelpLines(field), colours);
            continue;
        }
        const FieldResult result = editField(field, key);
        if (result != FieldResult::editing) return result;
    }
}

FieldResult runField(FieldEditor& field) {
    for (;;) {
        const FieldResult result = editField(field, ReadKey());
        if (result != FieldResult::editing) return result;
    }
}
