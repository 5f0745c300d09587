// Choosing the shortcut letter of the highlighted menu item on the prompt
// line, refused while another item of the heading has the same letter.
#include "setup/builder/builder.h"

#include "setup/state.h"

namespace {

// Lets the user step or click through the letters of the item under the view's cursor and stores
// the one accepted. The candidate is written into the view entry at once, so that markViewCursor
// shows it, while the item in menuList changes only through setItemShortcut at the end. Cancelling
// therefore needs to put back just the view entry. A position counts from 0 in the view text, and
// position 0 means no shortcut.
constexpr int promptRow = 22;

void writePrompt(std::string_view text) { writePlain(1, promptRow, text); }

void showChoosePrompt() {
    writePrompt("            Press \x1B and \x1A to select the shortcut key, then press Enter          ");
}

// Character p of the item's text, or a blank past it.
char designated(const ViewEntry& entry, int position) {
    // Any position may be asked for; one outside the text reads as a blank, which the callers
    // treat as no letter.
    return position >= 0 && position < static_cast<int>(entry.viewText.size())
               ? entry.viewText[static_cast<std::size_t>(position)]
               : ' ';
}

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares without regard to case, so the F of one item clashes with the f of another.
bool conflicts(const ViewEntry& chosen) {
    const char letter = upperLetter(designated(chosen, chosen.shortcut));
    for (const ViewEntry& other : menuBuilder.headingView.entries) {
        // The item is told apart by its address, so chosen must be the entry in the view itself
        // and not a copy, which would clash with its own original.
        if (&other == &chosen || other.shortcut == 0) continue;
        if (upperLetter(designated(other, other.shortcut)) == letter) return true;
    }
    return false;
}

// The next or previous position that designates a letter, through 0.
int stepped(const ViewEntry& entry, int position, int length, bool forward) {
    // Runs round 0 to length and passes over blanks. In " Word Perfect", with length 12, right
    // goes from 4 over the blank at 5 to 6, and from 12 to 0; left goes from 0 to 12. Stopping at
    // 0 in any case keeps the loop from running for ever.
    do {
        if (forward)
            position = position >= length ? 0 : position + 1;
        else
            position = position <= 0 ? length : position - 1;
    } while (position != 0 && designated(entry, position) == ' ');
    return position;
}

// The item's row is the cursor's: the loop finds it.
constexpr std::array shortcutAreas{
    ClickArea<LetterCommand>{{0, 0, 0, 0}, "a letter of the item", LetterCommand::pick},
};
constexpr std::array shortcutHelp{
    CommandHelp<LetterCommand>{LetterCommand::right, "the next letter (after the last: none)"},
    CommandHelp<LetterCommand>{LetterCommand::left, "the letter before"},
    CommandHelp<LetterCommand>{LetterCommand::pick, "take that letter (a blank: none)"},
    CommandHelp<LetterCommand>{LetterCommand::accept, "take the letter shown"},
    CommandHelp<LetterCommand>{LetterCommand::cancel, "keep the letter as it was"},
};
constexpr CommandTable<LetterCommand> shortcutCommands{
    .purpose = "The item's shortcut letter: the key that chooses it in its pull-down.",
    .legend = {},
    .parts = letterChoiceKeys,
    .areas = shortcutAreas,
    .rightButton = LetterCommand::cancel,
    .help = shortcutHelp,
};

}  // namespace

TableHelp itemShortcutHelp() { return tableHelp(shortcutCommands); }

void chooseItemShortcut() {
    ViewEntry* cursor = viewCursor();
    if (cursor == nullptr) return;
    ViewEntry& entry = *cursor;
    // Kept for cancel, because the entry itself is overwritten while choosing.
    const std::uint16_t saved = entry.shortcut;
    // An item without a shortcut is offered position 1, the first letter behind the leading blank.
    int position = saved == 0 ? 1 : saved;
    entry.shortcut = static_cast<std::uint16_t>(position);
    showChoosePrompt();
    // The text starts with one blank, so its trimmed length is also the position of its last
    // letter: " Word" gives 4, and 'd' is at 4.
    const int length = static_cast<int>(EditString(entry.viewText, editLeading | editTrailing).size());
    // Worked out once, since nothing scrolls the view during the choice.
    const int row =
        builderTopRow + menuBuilder.headingView.window.cursor - menuBuilder.headingView.window.top;

    bool pressedDuringMessage = false;
    for (;;) {
        markViewCursor(true);
        // The press that ended the conflict message is this pass's input.
        const PollEvent event = pressedDuringMessage ? pollInputKeepingPress() : waitForInput();
        pressedDuringMessage = false;

        bool accept = false, cancel = false;
        ReleaseEvent release;
        LetterCommand command = letterCommandFor(shortcutCommands, event, release);
        // A pick counts only when the button is let go on the item's own row, within the pane's
        // columns.
        if (command == LetterCommand::pick &&
            (release.row != row || release.column < 42 || release.column > 79))
            command = LetterCommand::none;
        switch (command) {
        case LetterCommand::none:
            break;
        case LetterCommand::accept:
            accept = true;
            break;
        case LetterCommand::cancel:
            cancel = true;
            break;
        case LetterCommand::right:
        case LetterCommand::left:
            position = stepped(entry, position, length, command == LetterCommand::right);
            entry.shortcut = static_cast<std::uint16_t>(position);
            break;
        case LetterCommand::pick:
            // Column 42 is the pane's left edge, so a release at column 45 picks position 3.
            position = release.column - 42;
            // Past the text, or on a blank between its words: no shortcut.
            if (position > length || designated(entry, position) == ' ') position = 0;
            entry.shortcut = static_cast<std::uint16_t>(position);
            markViewCursor(true);
            accept = true;
            break;
        }

        if (cancel) {
            waitForRelease();
            writePrompt(std::string(screenColumns, ' '));
            // Restored before the pane is redrawn, or the abandoned letter would stay on the
            // screen.
            entry.shortcut = saved;
            drawMenuPane();
            markViewCursor(true);
            return;
        }
        if (!accept) continue;
        // Position 0 claims no letter, and a single item has nothing to clash with.
        if (menuBuilder.headingView.entries.size() > 1 && position != 0 && conflicts(entry)) {
            WriteText("\a");
            writePrompt("                        Conflicting shortcut keys found!                        ");
            // The key or click that ends the wait is the dialogue's next input.
            waitForMessage(false);
            pressedDuringMessage = buttonDown();
            showChoosePrompt();
            // The refused position stays as the candidate, so the user steps on from there.
            continue;
        }
        // The one place where the choice reaches the item in the list, and so the menu file at the
        // next save.
        setItemShortcut(entry, static_cast<std::uint16_t>(position));
        writePrompt(std::string(screenColumns, ' '));
        markViewCursor(true);
        return;
    }
}
