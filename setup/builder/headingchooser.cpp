// The heading chooser: the menu set's headings as a bar on row 4, just above
// the builder window, to pick the heading whose menu the builder shows.
#include "setup/builder/builder.h"

#include "dos/dos.h"
#include "setup/state.h"

#include <array>

namespace {

// Shows the headings of the current menu set on one screen row and runs its own input loop until a
// heading is taken or the choice is dropped. chooseHeading loads the table from the .HGS file,
// then turns each key or click into a ChooserCommand by way of chooserCommands. The caller's
// letter and name change only on acceptance, and the row is blanked on either way out. Headings
// are numbered from 1, and number n stands for the character 64 + n, so heading 1 is 'A'.
constexpr int barRow = 4;

struct HeadingChooser {
    // Used from index 1 up: drawing and both searches start there. An empty text ends the bar.
    HeadingEntryTable entries;
    int count = 0;
    // May lie outside the table, since it is worked out from the caller's letter. mark checks the
    // range before it indexes.
    int current = 1;
};

void readChooser(HeadingChooser& chooser) {
    chooser.count = loadHeadingEntries(dataDirectory + currentMenuSet + ".HGS", chooser.entries);
}

// The shortcut is a position in the text counted from 1, with 0 for none. Shortcut 3 of a heading
// at column 10 repaints text index 2 at column 12. A position past the text is skipped, as substr
// could throw on it.
void drawHeading(const HeadingEntry& heading, ScreenComponent text, ScreenComponent shortcut) {
    writeOnRowInPair(heading.column, barRow, text, heading.text);
    if (heading.shortcut != 0 && heading.shortcut <= heading.text.size())
        writeShortcutOnRowInPair(heading.column + heading.shortcut - 1, barRow, shortcut, text,
                                 heading.text.substr(heading.shortcut - 1u, 1));
}

void drawBar(const HeadingChooser& chooser) {
    if (chooser.entries[1].text.empty()) {
        writePlain(1, barRow, "               No headings have yet been defined.", PlainColour::white);
        return;
    }
    // The whole row is filled first, because each heading then paints just its own columns.
    writeInPair(1, barRow, componentHeadings, std::string(screenColumns, ' '));
    // The bound is tested before the text, so the table is not indexed past maxHeadings.
    for (int i = 1; i <= maxHeadings && !chooser.entries[static_cast<std::size_t>(i)].text.empty(); ++i)
        drawHeading(chooser.entries[static_cast<std::size_t>(i)], componentHeadings,
                    componentHeadingShortcuts);
}

void mark(const HeadingChooser& chooser, bool on) {
    // With no headings there is nothing to highlight, and a current number out of range must not
    // reach the table.
    if (chooser.count == 0 || chooser.current < 1 || chooser.current > maxHeadings) return;
    const HeadingEntry& heading = chooser.entries[static_cast<std::size_t>(chooser.current)];
    if (on)
        drawHeading(heading, componentHeadingHighlighter, componentHeadingHighlighterShortcuts);
    else
        drawHeading(heading, componentHeadings, componentHeadingShortcuts);
}

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The heading whose text lies under the column, the last such one; else
// the current one.
int headingAt(const HeadingChooser& chooser, int column) {
    // A column between two headings leaves this value standing, so a click there takes the current
    // heading.
    int found = chooser.current;
    for (int i = 1; i <= chooser.count; ++i) {
        const HeadingEntry& heading = chooser.entries[static_cast<std::size_t>(i)];
        if (column >= heading.column && column <= heading.column + static_cast<int>(heading.text.size()) - 1)
            found = i;
    }
    return found;
}

// The heading whose shortcut letter is the key, the last such one; else the
// current one.
int headingForLetter(const HeadingChooser& chooser, char letter) {
    int found = chooser.current;
    for (int i = 1; i <= chooser.count; ++i) {
        const HeadingEntry& heading = chooser.entries[static_cast<std::size_t>(i)];
        // A shortcut of 0 would wrap round to a huge index below, and one past the end would read
        // outside the text.
        if (heading.shortcut == 0 || heading.shortcut > heading.text.size()) continue;
        // Only the heading's side is folded to upper case here; the caller must pass the letter in
        // upper case already.
        if (upperLetter(heading.text[heading.shortcut - 1u]) == letter) found = i;
    }
    return found;
}

// The old heading is repainted while current still names it. Setting current first would leave two
// headings highlighted.
void moveTo(HeadingChooser& chooser, int heading) {
    mark(chooser, false);
    chooser.current = heading;
    mark(chooser, true);
}

enum class ChooserCommand { none, letter, accept, cancel, next, previous, chooseAt };
constexpr std::array chooserKeys{
    LegendPart<ChooserCommand>{0, "", 0, {0, scanRight}, ChooserCommand::next},
    LegendPart<ChooserCommand>{0, "", 0, {0, scanLeft}, ChooserCommand::previous},
    LegendPart<ChooserCommand>{0, "", 0, anyLetterKey, ChooserCommand::letter},
    LegendPart<ChooserCommand>{0, "", 0, {keyEnter, 0}, ChooserCommand::accept},
    LegendPart<ChooserCommand>{0, "", 0, {keyEsc, 0}, ChooserCommand::cancel},
};
// Clicks act where the button is let go.
constexpr std::array chooserAreas{
    ClickArea<ChooserCommand>{{1, barRow, screenColumns, barRow}, "a heading", ChooserCommand::chooseAt},
};
constexpr std::array chooserHelp{
    CommandHelp<ChooserCommand>{ChooserCommand::next, "the next heading"},
    CommandHelp<ChooserCommand>{ChooserCommand::previous, "the previous heading"},
    CommandHelp<ChooserCommand>{ChooserCommand::letter, "choose the heading with that shortcut letter"},
    CommandHelp<ChooserCommand>{ChooserCommand::chooseAt, "choose it"},
    CommandHelp<ChooserCommand>{ChooserCommand::accept, "choose the highlighted heading"},
    CommandHelp<ChooserCommand>{ChooserCommand::cancel, "keep the heading as it was"},
};
// Key lookup, click lookup, the right button and the help text all come from this one table, so a
// new command needs its entry here as well as a case in chooseHeading.
constexpr CommandTable<ChooserCommand> chooserCommands{
    .purpose = "The heading chooser: the heading whose menu the builder shows.",
    .legend = {},
    .parts = chooserKeys,
    .areas = chooserAreas,
    .rightButton = ChooserCommand::cancel,
    .help = chooserHelp,
};

}  // namespace

TableHelp headingChooserHelp() { return tableHelp(chooserCommands); }

// Both parameters are read or written in place: letter gives the starting heading, and on cancel
// neither is changed.
void chooseHeading(char& letter, std::string& name) {
    HeadingChooser chooser;
    readChooser(chooser);
    drawBar(chooser);
    // 'C' is 67 and gives heading 3. A letter of 0 gives -64, which highlights nothing until the
    // user moves.
    chooser.current = letter - 64;
    mark(chooser, true);

    bool accepted = false;
    for (bool finished = false; !finished;) {
        const PollEvent event = waitForInput();

        ChooserCommand command = ChooserCommand::none;
        // Declared outside the switch because chooseAt needs the release column again further
        // down.
        ReleaseEvent release;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            release = waitForRelease();
            command = commandAt(chooserCommands, release.column, release.row);
            break;
        case PollKind::right:
            command = chooserCommands.rightButton;
            break;
        case PollKind::key:
            if (isHelpKey(event.key)) showCommandHelp(chooserCommands);
            command = commandForKey(chooserCommands, event.key);
            break;
        }
        switch (command) {
        case ChooserCommand::none:
            break;
        case ChooserCommand::letter:
            // This command comes only from the key table, so event.key is a real key here. A
            // letter that no heading has accepts the current heading.
            moveTo(chooser, headingForLetter(chooser, static_cast<char>(upperCharacter(event.key))));
            accepted = finished = true;
            break;
        case ChooserCommand::accept:
            accepted = finished = true;
            break;
        case ChooserCommand::cancel:
            finished = true;
            break;
        case ChooserCommand::next:
            // An empty set has no cycle to step through, so the arrows do nothing.
            if (chooser.count > 0) moveTo(chooser, nextInCycle(chooser.current, chooser.count));
            break;
        case ChooserCommand::previous:
            if (chooser.count > 0) moveTo(chooser, previousInCycle(chooser.current, chooser.count));
            break;
        case ChooserCommand::chooseAt:
            moveTo(chooser, headingAt(chooser, release.column));
            accepted = finished = true;
            break;
        }
    }

    // A right click gets here with the button still down. Waiting keeps that press from acting on
    // whatever runs next.
    waitForRelease();
    if (accepted) {
        // The reverse of the step at the start: heading 3 gives 'C' again, and an untouched -64
        // gives back 0.
        letter = static_cast<char>(chooser.current + 64);
        // A negative number turns into a very large index here, so the upper bound below catches
        // it and the name becomes empty.
        const std::size_t index = static_cast<std::size_t>(chooser.current);
        name =
            index >= 1 && index <= maxHeadings ? EditString(chooser.entries[index].text, editTrailing) : "";
    }
    blankPlainRow(barRow);
}
