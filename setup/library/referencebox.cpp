/*
 * Edits the five reference lines of the library entry at the cursor, directly on the editor's
 * screen. A loop turns keys and clicks into commands through one command table, which also
 * supplies the F1 help. Text changes are made in a working copy of full-width lines, then stored
 * in the entry and redrawn at once. Leaving on the last line therefore has nothing left to store,
 * while Esc puts back a copy taken at the start.
 */
#include "setup/library/library.h"

#include <array>
#include <string>

namespace {

using ReferenceLines = std::array<std::string, 5>;

enum class BoxCommand {
    none,
    insertMode,
    deleteAll,
    copyPrevious,
    copyNext,
    nextLine,
    cancel,
    backspace,
    type,
    del,
    up,
    down,
    left,
    right,
    place
};
// The first four parts have a text on the legend row; the others have an empty one and serve only
// to tie a key to a command.
constexpr std::array legend{
    LegendPart<BoxCommand>{4, "Ins-Insert Off", 3, {0, scanIns}, BoxCommand::insertMode},
    LegendPart<BoxCommand>{21, "Alt-D-Delete All", 5, {0, scanAltD}, BoxCommand::deleteAll},
    LegendPart<BoxCommand>{40, "Alt-P-Copy Previous", 5, {0, scanAltP}, BoxCommand::copyPrevious},
    LegendPart<BoxCommand>{62, "Alt-N-Copy Next", 5, {0, scanAltN}, BoxCommand::copyNext},
    LegendPart<BoxCommand>{0, "", 0, {keyEnter, 0}, BoxCommand::nextLine},
    LegendPart<BoxCommand>{0, "", 0, {keyEsc, 0}, BoxCommand::cancel},
    LegendPart<BoxCommand>{0, "", 0, {keyBackspace, 0}, BoxCommand::backspace},
    LegendPart<BoxCommand>{0, "", 0, {0, scanDel}, BoxCommand::del},
    LegendPart<BoxCommand>{0, "", 0, {0, scanUp}, BoxCommand::up},
    LegendPart<BoxCommand>{0, "", 0, {0, scanDown}, BoxCommand::down},
    LegendPart<BoxCommand>{0, "", 0, {0, scanLeft}, BoxCommand::left},
    LegendPart<BoxCommand>{0, "", 0, {0, scanRight}, BoxCommand::right},
    LegendPart<BoxCommand>{0, "", 0, anyCharacterKey, BoxCommand::type},
};
// No wait for the release: a held button drags the cursor.
constexpr std::array areas{
    ClickArea<BoxCommand>{
        {referenceLeft, referenceTop, referenceRight, referenceBottom}, "the box", BoxCommand::place},
};
constexpr std::array help{
    CommandHelp<BoxCommand>{BoxCommand::type, "typed in at the cursor (inserted or over)"},
    CommandHelp<BoxCommand>{BoxCommand::up, "the cursor up"},
    CommandHelp<BoxCommand>{BoxCommand::down, "the cursor down"},
    CommandHelp<BoxCommand>{BoxCommand::left, "the cursor left"},
    CommandHelp<BoxCommand>{BoxCommand::right, "the cursor right"},
    CommandHelp<BoxCommand>{BoxCommand::place, "the cursor there"},
    CommandHelp<BoxCommand>{BoxCommand::insertMode, "switch between inserting and typing over"},
    CommandHelp<BoxCommand>{BoxCommand::del, "take out the character at the cursor"},
    CommandHelp<BoxCommand>{BoxCommand::backspace, "blank the character at the cursor and the one before"},
    CommandHelp<BoxCommand>{BoxCommand::nextLine, "the next line; on the last: keep the box"},
    CommandHelp<BoxCommand>{BoxCommand::deleteAll, "blank all five lines"},
    CommandHelp<BoxCommand>{BoxCommand::copyPrevious, "the box of the entry before"},
    CommandHelp<BoxCommand>{BoxCommand::copyNext, "the box of the entry after"},
    CommandHelp<BoxCommand>{BoxCommand::cancel, "the box as it was"},
};
// The right button has no command here, and the loop in editReferenceBox does not look at
// right-button events either.
constexpr CommandTable<BoxCommand> boxCommands{
    .purpose = "The reference box: five lines the word processor shows with the entry.",
    .legend = libraryLegendStyle,
    .parts = legend,
    .areas = areas,
    .rightButton = BoxCommand::none,
    .help = help,
    .legendClicks = false,
};
// The legend text starts in column 4 and "Ins-Insert " is 11 characters long: 4 + 11 = 15.
constexpr int insertStateColumn = 15;  // "Off" or "On " after "Ins-Insert "

// The lines as edited into the entry, and shown.
void storeLines(LibraryEntry& entry, const ReferenceLines& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k) entry.referenceBox[k].assign(lines[k]);
    drawEditorReferenceBox();
}

// A null from changes neither the working lines nor the entry. Otherwise both are replaced, so
// later typing goes on from the copied text.
void copyLines(LibraryEntry& entry, ReferenceLines& to, const LibraryEntry* from) {
    if (from == nullptr) return;
    to = referenceLines(*from);
    storeLines(entry, to);
}

}  // namespace

TableHelp referenceBoxHelp() { return tableHelp(boxCommands); }

// What is typed past a short line's end must land in it.
ReferenceLines referenceLines(const LibraryEntry& entry) {
    ReferenceLines lines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        lines[k] = entry.referenceBox[k].str();
        // A line of 10 characters gets 66 blanks. Editing indexes positions 0 to 75 directly,
        // which a shorter string would not hold.
        lines[k].resize(referenceLineWidth, ' ');
    }
    return lines;
}

void editReferenceBox() {
    LibraryList& list = libraryEditor.list;
    LibraryEntry* found = libraryCursorEntry(list);
    if (found == nullptr) return;
    LibraryEntry& entry = *found;
    drawLegend(libraryLegendStyle, legend);
    // The legend names the state that Ins switches to, so it starts with "Off" while characters
    // are being inserted.
    bool insertMode = true;
    // Taken before the lines are padded below, so cancelling brings back even their original
    // lengths.
    const std::array<CountedString<76>, 5> copy = entry.referenceBox;
    ReferenceLines lines = referenceLines(entry);
    for (std::size_t k = 0; k < lines.size(); ++k) entry.referenceBox[k].assign(lines[k]);
    int column = referenceLeft, row = referenceTop;
    SetCursorVisible(cursorOn);
    for (;;) {
        MoveCursor(column, row);
        const PollEvent event = pollInput();
        BoxCommand command = BoxCommand::none;
        if (event.kind == PollKind::left) command = commandAt(boxCommands, event.column, event.row);
        if (event.kind == PollKind::key) {
            if (isHelpKey(event.key)) showCommandHelp(boxCommands);
            command = commandForKey(boxCommands, event.key);
        }

        const Key key = event.key;
        std::string& line = lines[static_cast<std::size_t>(row - referenceTop)];
        const std::size_t at = static_cast<std::size_t>(column - referenceLeft);
        bool finished = false;
        switch (command) {
        case BoxCommand::none:
            break;
        case BoxCommand::place:
            // The click area has the box's own bounds, which keeps the line and position computed
            // from these in range.
            column = event.column;
            row = event.row;
            break;
        case BoxCommand::nextLine:
            if (row == referenceBottom) {
                // A break inside the switch leaves only the switch; the flag is what ends the loop
                // after it.
                finished = true;
                break;
            }
            column = referenceLeft;
            ++row;
            break;
        case BoxCommand::cancel:
            // Every edit has already gone into the entry, so cancelling has to overwrite it, not
            // just drop the working lines.
            entry.referenceBox = copy;
            drawEditorLegend();
            drawEditorReferenceBox();  // the lines as they were
            SetCursorVisible(cursorOff);
            return;
        case BoxCommand::backspace:
            // At position 7 this blanks 7 and 6 and moves the cursor to 6. At position 0 it blanks
            // only that one and goes to the end of the line above, whose text stays; on the first
            // line the cursor does not move.
            line[at] = ' ';
            if (column > referenceLeft) {
                --column;
                line[at - 1] = ' ';
            } else if (row > referenceTop) {
                column = referenceRight;
                --row;
            }
            storeLines(entry, lines);
            break;
        case BoxCommand::type:
            if (insertMode) {
                line.insert(at, 1, static_cast<char>(key.character));
                line.resize(referenceLineWidth);
            } else {
                line[at] = static_cast<char>(key.character);
            }
            storeLines(entry, lines);
            // At the right edge the cursor stays, so further typing replaces the last character of
            // the line.
            if (column < referenceRight) ++column;
            break;
        case BoxCommand::copyPrevious:
            copyLines(entry, lines, libraryEntryAt(list, list.window.cursor - 1));
            break;
        case BoxCommand::copyNext:
            copyLines(entry, lines, libraryEntryAt(list, list.window.cursor + 1));
            break;
        case BoxCommand::deleteAll:
            for (std::string& each : lines) each.assign(referenceLineWidth, ' ');
            storeLines(entry, lines);
            break;
        case BoxCommand::insertMode:
            insertMode = !insertMode;
            // "On " ends in a blank to cover the last letter of "Off".
            writeInPair(insertStateColumn, libraryLegendStyle.row, libraryLegendStyle.text,
                        insertMode ? "Off" : "On ");
            break;
        case BoxCommand::del:
            line.erase(at, 1);
            // The blank keeps the line at 76 characters after the erase.
            line.push_back(' ');
            storeLines(entry, lines);
            break;
        case BoxCommand::up:
            if (row > referenceTop) --row;
            break;
        case BoxCommand::down:
            if (row < referenceBottom) ++row;
            break;
        case BoxCommand::left:
            if (column > referenceLeft) --column;
            break;
        case BoxCommand::right:
            if (column < referenceRight) ++column;
            break;
        }
        if (finished) break;
    }
    SetCursorVisible(cursorOff);
    drawEditorLegend();
}
