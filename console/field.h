// A fixed-width text field typed into key by key, in overwrite mode, for the
// screens of both programs. The caller reads the keys (so that it can act on
// others first) and hands each one to editField.
//
//     FieldEditor field{.column = 25, .row = 5, .width = 8};
//     startField(field, "");
//     for (;;) {
//         FieldResult result = editField(field, ReadKey());
//         if (result != FieldResult::editing) break;
//     }
#pragma once

#include "console/console.h"
#include "console/help.h"

#include <string>
#include <string_view>
#include <vector>

struct FieldEditor {
    int column = 1;  // the field's first screen column
    int row = 1;
    int width = 1;
    int foreground = 7, background = 0;
    // Options, by how the two programs' fields have always behaved:
    bool cursorPastEnd = false;        // the cursor may stand one past the last position, where
                                       // typing does nothing (else it stays on the last one)
    bool backspaceClearsHere = false;  // Backspace first blanks the cursor's own position
    bool upperCase = true;             // letters are stored in upper case
    bool redrawWhole = false;          // every key redraws the whole field, not one position
    std::string_view refused;          // characters that are not taken
    // State.
    std::string text;  // exactly width characters
    int position = 0;  // 0-based; width only with cursorPastEnd
};

enum class FieldResult { editing, accepted, cancelled };

// The field's text filled with blanks to its width, the cursor behind the
// initial text (on the last position when that is full and the cursor
// cannot pass the end); draws it and shows the cursor there.
void startField(FieldEditor& field, std::string_view initial);
void drawField(const FieldEditor& field);
// Enter accepts, Esc cancels; Left, Right and Backspace move; other extended
// keys are ignored; a character key is stored at the cursor, which moves on.
// The hardware cursor follows the field's cursor.
FieldResult editField(FieldEditor& field, Key key);
// ReadKey and editField until the field is accepted or cancelled. With a
// purpose, F1 shows the field's keys over the screen in the given colours.
FieldResult runField(FieldEditor& field);
FieldResult runField(FieldEditor& field, std::string_view purpose, const HelpColours& colours);

// What editField does with each key, for the help.
struct FieldKey {
    Key key;
    std::string_view what;
};
inline constexpr FieldKey fieldKeys[] = {
    {anyCharacterKey, "typed over the character at the cursor"},
    {{0, scanLeft}, "the cursor one to the left"},
    {{0, scanRight}, "the cursor one to the right"},
    {{keyBackspace, 0}, "blank the character before the cursor"},
    {{keyEnter, 0}, "accept"},
    {{keyEsc, 0}, "cancel"},
};
std::vector<HelpLine> fieldHelpLines(const FieldEditor& field);

// A field that is typed over whole, as the location of files, a library
// entry and the installer's directory are: Backspace first blanks the
// cursor's own position and every key redraws the field.
inline FieldEditor typedOverField(int column, int row, int width, int foreground, int background) {
    return FieldEditor{.column = column,
                       .row = row,
                       .width = width,
                       .foreground = foreground,
                       .background = background,
                       .backspaceClearsHere = true,
                       .redrawWhole = true};
}
