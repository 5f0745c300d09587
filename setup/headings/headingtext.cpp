// The current heading's text, typed in the heading field, and its shortcut
// letter, chosen with the arrows or the mouse.
#include "setup/headings/headings.h"

#include "console/field.h"
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <cctype>
#include <array>
#include <string>

namespace {

constexpr int barRow = 10, fieldRow = 13, promptRow = 14;
constexpr int fieldColumn = 14;
constexpr int promptColumn = 36;
// The prompt and the conflict message are both 40 characters long, so each wholly covers the other
// in columns 36 to 75, and the 40 blanks written at the end of chooseShortcut clear either. A
// changed text must keep that length.
constexpr std::string_view shortcutPrompt = "Press \x1B and \x1A to select the shortcut key";
constexpr std::string_view conflictMessage = "  Shortcut key conflicts with others!   ";

// The table counts from 1, and currentHeading is 1 even while there are no headings, so callers
// check headingCount first.
HeadingEntry& currentEntry() {
    return headingsEditor.headings[static_cast<std::size_t>(headingsEditor.currentHeading)];
}

// True for an empty text as well.
bool onlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The letter must not be empty. The cast keeps characters above 127 from reaching toupper as
// negative numbers, for which it is undefined.
int upper(std::string_view letter) { return std::toupper(static_cast<unsigned char>(letter.front())); }

// Whether a heading other than the current one has this letter as its
// shortcut, in either case.
bool letterTaken(int letter) {
    // `letter` must already be in upper case, since only the other heading's letter is converted
    // here. A heading without a shortcut (0), or with one past its text, yields an empty letter
    // and blocks nothing.
    for (int i = 1; i <= headingsEditor.headingCount; ++i) {
        if (i == headingsEditor.currentHeading) continue;
        const HeadingEntry& other = headingsEditor.headings[static_cast<std::size_t>(i)];
        const std::string_view theirs = letterAt(other, other.shortcut);
        if (!theirs.empty() && upper(theirs) == letter) return true;
    }
    return false;
}

// The text in the field with the letter at `position` in its own colour.
void drawFieldText(std::string_view text, int position) {
    writeInPair(fieldColumn, fieldRow, componentWindowInterior, text);
    // Position 1 lies in column 14, hence 13 + position. Position 0, no shortcut, and one past the
    // text leave the whole text in the plain colour.
    if (position >= 1 && position <= static_cast<int>(text.size()))
        writeShortcutInPair(13 + position, fieldRow, componentWindowShortcuts, componentWindowInterior,
                            text.substr(position - 1, 1));
}

enum class TextCommand { none, home, end };
constexpr std::array textKeys{
    LegendPart<TextCommand>{0, "", 0, {0, scanHome}, TextCommand::home},
    LegendPart<TextCommand>{0, "", 0, {0, scanEnd}, TextCommand::end},
};
constexpr std::array textHelp{
    CommandHelp<TextCommand>{TextCommand::home, "the cursor to the first column"},
    CommandHelp<TextCommand>{TextCommand::end, "the cursor to the end of the field"},
};
// The purpose stays empty because textHelpOf gives textPurpose to the field's own help and appends
// this table to it.
constexpr CommandTable<TextCommand> textCommands{.purpose = "",
                                                 .legend = {},
                                                 .parts = textKeys,
                                                 .areas = {},
                                                 .rightButton = TextCommand::none,
                                                 .help = textHelp};
constexpr std::string_view textPurpose = "The heading's text; an empty one is not taken.";

// The field's own keys, then Home and End.
TableHelp textHelpOf(const FieldEditor& field) {
    TableHelp help = fieldHelp(textPurpose, field);
    appendHelp(help, tableHelp(textCommands));
    return help;
}

FieldEditor headingField(int width) {
    const ColourPair& interior = colourPair[componentWindowInterior];
    return FieldEditor{.column = fieldColumn,
                       .row = fieldRow,
                       .width = width,
                       .foreground = interior.foreground,
                       .background = interior.background,
                       .cursorPastEnd = true,
                       .upperCase = false};
}

// The letters lie where the heading is: the loop finds them.
constexpr std::array letterAreas{
    ClickArea<LetterCommand>{{0, 0, 0, 0}, "a letter", LetterCommand::pick},
};
constexpr std::array letterHelp{
    CommandHelp<LetterCommand>{LetterCommand::right, "the next letter (after the last: none)"},
    CommandHelp<LetterCommand>{LetterCommand::left, "the letter before (before the first: none)"},
    CommandHelp<LetterCommand>{LetterCommand::pick, "in the field or on the bar: that letter"},
    CommandHelp<LetterCommand>{LetterCommand::accept, "take the letter (one another heading has is refused)"},
    CommandHelp<LetterCommand>{LetterCommand::cancel, "keep the letter as it was"},
};
constexpr CommandTable<LetterCommand> letterCommands{
    .purpose = "The heading's shortcut letter: the key that opens its pull-down.",
    .legend = {},
    .parts = letterChoiceKeys,
    .areas = letterAreas,
    .rightButton = LetterCommand::cancel,
    .help = letterHelp,
};

}  // namespace

// No heading is being edited here, so the help is built on a field with a made-up width of 20;
// editHeadingText passes its live field instead.
TableHelp headingTextHelp() { return textHelpOf(headingField(20)); }
TableHelp headingShortcutHelp() { return tableHelp(letterCommands); }

// Works on a padded copy and changes heading.text only once a text is accepted. insertHeading
// relies on this: after Esc its new heading still holds the single blank it was made with, which
// marks it to be taken back.
void editHeadingText() {
    HeadingsEditor& editor = headingsEditor;
    if (editor.headingCount == 0) return;
    MouseHide();
    SetCursorVisible(cursorOn);
    HeadingEntry& heading = currentEntry();
    const std::string saved = heading.text;
    const std::uint8_t savedShortcut = heading.shortcut;
    // The first letter is the shortcut while typing, whatever it was before; Esc puts the saved
    // one back.
    heading.shortcut = 1;

    // The buffer is the field's text: the heading with blanks up to
    // fieldWidth - 1 characters; the cursor may stand one column after it.
    // A longer text keeps its tail, which the cursor cannot reach.
    FieldEditor field = headingField(editor.fieldWidth - 1);
    field.text = saved;
    if (static_cast<int>(field.text.size()) < field.width)
        field.text.resize(static_cast<std::size_t>(field.width), ' ');
    field.position = 0;
    // One column wider than the buffer, so the place where the cursor may stand after the text is
    // cleared too. With a fieldWidth of 15 the text takes columns 14 to 27 and the blanks reach
    // 28.
    writeInPair(fieldColumn, fieldRow, componentWindowInterior,
                std::string(static_cast<std::size_t>(editor.fieldWidth), ' '));

    for (;;) {
        drawFieldText(field.text, 1);
        MoveCursor(fieldColumn + field.position, fieldRow);
        const Key key = ReadKey();
        if (isHelpKey(key)) {
            showTableHelp(textHelpOf(field));
            continue;
        }
        const TextCommand command = commandForKey(textCommands, key);
        if (command == TextCommand::home) {
            field.position = 0;
            continue;
        }
        // The end of the field, not of the text: the cursor goes after the padding, which
        // cursorPastEnd allows for.
        if (command == TextCommand::end) {
            field.position = field.width;
            continue;
        }
        const FieldResult result = editField(field, key);
        // Enter on a blank text does nothing and typing goes on, so an accepted text has at least
        // one character that is not blank.
        if (result == FieldResult::accepted && !onlyBlanks(field.text)) break;
        if (result == FieldResult::cancelled) {
            SetCursorVisible(cursorOff);
            heading.shortcut = savedShortcut;
            std::string shown = saved;
            // Padded so that the old text also covers what was typed: a saved text of 4 characters
            // in a field of 15 gets 11 blanks. The bar needs no redrawing, as the table's text has
            // not changed.
            if (static_cast<int>(shown.size()) < editor.fieldWidth)
                shown.resize(static_cast<std::size_t>(editor.fieldWidth), ' ');
            drawFieldText(shown, savedShortcut);
            MouseShow();
            return;
        }
    }

    // Leading and inner blanks stay until the file is read again.
    heading.text = EditString(field.text, editTrailing);
    // A new text drops any letter chosen earlier. "Format" gets F through position 1, or no
    // shortcut (0) if another heading already has F or f.
    heading.shortcut = letterTaken(upper(heading.text)) ? 0 : 1;
    SetCursorVisible(cursorOff);
    blankBarRow();
    MouseShow();
    // The columns come first because the drawing below uses them, and the highlight comes last
    // because drawBarPreview repaints the whole row in the plain heading colours.
    layoutColumns();
    markCurrent(false);
    drawBarPreview();
    markCurrent(true);
}

// Each step of the selection is written straight into the heading, so that markCurrent shows it on
// the bar as well as in the field; `start` is what a cancel goes back to. The selection is a
// 1-based position, with 0 for no shortcut.
void chooseShortcut() {
    HeadingsEditor& editor = headingsEditor;
    if (editor.headingCount == 0) return;
    HeadingEntry& heading = currentEntry();
    const std::uint8_t start = heading.shortcut;
    int selection = start;
    const int length = static_cast<int>(heading.text.size());
    writeInPair(promptColumn, promptRow, componentWindowInterior, shortcutPrompt);

    bool cancelled = false;
    for (;;) {
        drawFieldText(heading.text, selection);
        markCurrent(true);
        PollEvent event;
        do event = pollInputKeepingPress();
        while (event.kind == PollKind::idle || event.kind == PollKind::otherButtons);

        bool finished = false;
        ReleaseEvent release;
        LetterCommand command = letterCommandFor(letterCommands, event, release);
        // The table's click area has no real place, so the row is checked here: only the field and
        // the bar hold letters.
        if (command == LetterCommand::pick && release.row != fieldRow && release.row != barRow)
            command = LetterCommand::none;
        switch (command) {
        case LetterCommand::none:
            break;
        case LetterCommand::accept:
            finished = true;
            break;
        case LetterCommand::cancel:
            cancelled = true;
            break;
        case LetterCommand::right:
            // The positions and 0 form one ring: with 4 letters, right goes from 4 to 0 and then
            // 1, left from 1 to 0 and then 4. Testing with >= also brings a position from the file
            // that lies past the text back to 0.
            selection = selection >= length ? 0 : selection + 1;
            break;
        case LetterCommand::left:
            selection = selection == 0 ? length : selection - 1;
            break;
        case LetterCommand::pick: {
            const int x = release.column;
            // In the field, column 16 gives position 3; on the bar, a heading starting in column 8
            // gives 3 for column 10. A click beside the text selects no letter.
            if (release.row == fieldRow)
                selection = x >= fieldColumn && x <= 13 + length ? x - 13 : 0;
            else
                selection =
                    x >= heading.column && x <= heading.column + length - 1 ? x - heading.column + 1 : 0;
            break;
        }
        }
        heading.shortcut = static_cast<std::uint8_t>(selection);
        if (cancelled) break;
        if (!finished) continue;

        // No letter at all can be accepted without a check. A letter that is taken keeps the loop
        // going with the same selection, so the user can move on from it or cancel.
        const std::string_view letter = letterAt(heading, selection);
        if (letter.empty() || !letterTaken(upper(letter))) break;
        writeInPair(promptColumn, promptRow, componentWindowInterior, conflictMessage);
        waitForMessage(false);  // the key or the press is the loop's next
        writeInPair(promptColumn, promptRow, componentWindowInterior, shortcutPrompt);
    }

    if (cancelled) {
        // The right button cancels here but leaves the editor in its main loop, so it must be up
        // before that loop polls again.
        waitForRelease();
        heading.shortcut = start;
        drawFieldText(heading.text, start);
        markCurrent(true);
    }
    writeInPair(promptColumn, promptRow, componentWindowInterior, std::string(40, ' '));
}
