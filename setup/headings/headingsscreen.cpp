// The headings editor's screen: opening, the bar preview, the heading field,
// the main loop with its keys and clicks, the Gap command and leaving.
#include "setup/headings/headings.h"

#include "dos/dos.h"
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <array>
#include <string>

namespace {

constexpr int barRow = 10, legendRow = 13;
constexpr int fieldColumn = 14;  // the heading field's first character
constexpr int gapColumn = 71;

enum class LegendCommand {
    none,
    insert,
    remove,
    shortcut,
    gap,
    done,
    leave,
    editText,
    next,
    previous,
    select
};
constexpr LegendStyle legendStyle{.row = legendRow,
                                  .text = componentWindowInterior,
                                  .shortcut = componentWindowShortcuts,
                                  .fillRow = false};
// A click just past "Shortcut" still counts, and Gap's area takes in its digit.
constexpr std::array legend{
    LegendPart<LegendCommand>{3, "Heading:", 8, {}, LegendCommand::none},
    LegendPart<LegendCommand>{33, "Ins-Insert", 3, {0, scanIns}, LegendCommand::insert},
    LegendPart<LegendCommand>{45, "Del-Delete", 3, {0, scanDel}, LegendCommand::remove},
    LegendPart<LegendCommand>{57, "Shortcut", 1, {'S', 0}, LegendCommand::shortcut, 1},
    LegendPart<LegendCommand>{67, "Gap\xF9", 1, {'G', 0}, LegendCommand::gap, 1},
    LegendPart<LegendCommand>{74, "Done", 1, {'D', 0}, LegendCommand::done},
    LegendPart<LegendCommand>{0, "", 0, {keyEnter, 0}, LegendCommand::editText},
    LegendPart<LegendCommand>{0, "", 0, {keyEsc, 0}, LegendCommand::leave},
    LegendPart<LegendCommand>{0, "", 0, {0, scanRight}, LegendCommand::next},
    LegendPart<LegendCommand>{0, "", 0, {0, scanLeft}, LegendCommand::previous},
};
// Clicks act where the button is let go. The heading field is as wide as
// the file says: the loop finds it itself.
constexpr std::array areas{
    ClickArea<LegendCommand>{{1, barRow, screenColumns, barRow}, "a heading", LegendCommand::select},
    ClickArea<LegendCommand>{{0, legendRow, 0, legendRow}, "the field", LegendCommand::editText},
};
constexpr std::array help{
    CommandHelp<LegendCommand>{LegendCommand::next, "the next heading"},
    CommandHelp<LegendCommand>{LegendCommand::previous, "the previous heading"},
    CommandHelp<LegendCommand>{LegendCommand::select, "make it the current heading"},
    CommandHelp<LegendCommand>{LegendCommand::editText,
                               "edit the heading's text (Enter keeps it, Esc undoes)"},
    CommandHelp<LegendCommand>{LegendCommand::shortcut, "choose its shortcut letter (Left, Right, Enter)"},
    CommandHelp<LegendCommand>{LegendCommand::gap, "the gap between headings: a digit 1 to 9"},
    CommandHelp<LegendCommand>{LegendCommand::insert, "insert a heading after this one (saved at once)"},
    CommandHelp<LegendCommand>{LegendCommand::remove, "delete the current heading if it has no items"},
    CommandHelp<LegendCommand>{LegendCommand::done, "Done: save the headings and leave"},
    CommandHelp<LegendCommand>{LegendCommand::leave, "leave, dropping text, letter and gap changes"},
};
static_assert(legend[4].column + legend[4].text.size() == gapColumn);
constexpr CommandTable<LegendCommand> headingsCommands{
    .purpose = "The headings editor: the headings of the menu bar, their letters and gap.",
    .legend = legendStyle,
    .parts = legend,
    .areas = areas,
    .rightButton = LegendCommand::leave,
    .help = help,
};

HeadingEntry& currentEntry() {
    return headingsEditor.headings[static_cast<std::size_t>(headingsEditor.currentHeading)];
}

// The single-line box around the heading field (borderSingle), or blanks over
// it (borderBlank).
void drawFieldBox(int style) {
    const ColourPair& interior = colourPair[componentWindowInterior];
    DrawBox(12, 12, headingsEditor.fieldWidth + 14, 14, style, interior.foreground, interior.background);
}

// Two columns before "Done": a gap read from a file may have two digits.
void writeGap() {
    std::string shown = std::to_string(headingsEditor.gap);
    shown.resize(2, ' ');
    writeInPair(gapColumn, legendRow, componentWindowInterior, shown);
}

void moveCurrent(int heading) {
    markCurrent(false);
    headingsEditor.currentHeading = heading;
    markCurrent(true);
}

// A click on the bar selects the heading under the pointer; between two
// headings the current one stays.
void selectHeadingAt(int column) {
    int chosen = headingsEditor.currentHeading;
    for (int i = 1; i <= headingsEditor.headingCount; ++i) {
        const HeadingEntry& heading = headingsEditor.headings[static_cast<std::size_t>(i)];
        if (column >= heading.column && column <= heading.column + static_cast<int>(heading.text.size()) - 1)
            chosen = i;
    }
    moveCurrent(chosen);
}

// Keys and clicks alike; true to leave.
bool run(LegendCommand command, int column) {
    const int count = headingsEditor.headingCount;
    switch (command) {
    case LegendCommand::none:
        break;
    case LegendCommand::insert:
        insertHeading();
        break;
    case LegendCommand::remove:
        deleteHeading(true);
        break;
    case LegendCommand::shortcut:
        chooseShortcut();
        break;
    case LegendCommand::gap:
        setGap();
        break;
    case LegendCommand::done:
        return saveHeadings();
    case LegendCommand::leave:
        return true;
    case LegendCommand::editText:
        editHeadingText();
        break;
    case LegendCommand::next:
        if (count > 0) moveCurrent(nextInCycle(headingsEditor.currentHeading, count));
        break;
    case LegendCommand::previous:
        if (count > 0) moveCurrent(previousInCycle(headingsEditor.currentHeading, count));
        break;
    case LegendCommand::select:
        selectHeadingAt(column);
        break;
    }
    return false;
}

LegendCommand clickCommand(int column, int row) {
    if (row == legendRow && column >= 13 && column <= headingsEditor.fieldWidth + 13)
        return LegendCommand::editText;
    return commandAt(headingsCommands, column, row);
}

void runEditorLoop() {
    for (;;) {
        const PollEvent event = pollInputKeepingPress();
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            continue;
        case PollKind::left: {
            const ReleaseEvent release = waitForRelease();
            if (run(clickCommand(release.column, release.row), release.column)) return;
            continue;
        }
        case PollKind::right:
            if (run(headingsCommands.rightButton, event.column)) return;
            continue;
        case PollKind::key:
            if (isHelpKey(event.key))
                showCommandHelp(headingsCommands);
            else if (run(commandForKey(headingsCommands, event.key), event.column))
                return;
            continue;
        }
    }
}

}  // namespace

TableHelp headingsEditorHelp() { return tableHelp(headingsCommands); }

void blankBarRow() { blankPlainRow(barRow); }

void drawBarPreview() {
    const HeadingEntryTable& headings = headingsEditor.headings;
    if (headings[1].text.empty()) {
        writePlain(1, barRow, "       No headings have yet been defined (press Ins to insert a heading)",
                   PlainColour::white);
        return;
    }
    writeInPair(1, barRow, componentHeadings, std::string(screenColumns, ' '));
    for (int i = 1; i <= maxHeadings && !headings[static_cast<std::size_t>(i)].text.empty(); ++i) {
        const HeadingEntry& heading = headings[static_cast<std::size_t>(i)];
        writeOnRowInPair(heading.column, barRow, componentHeadings, heading.text);
        const std::string_view letter = letterAt(heading, heading.shortcut);
        if (!letter.empty())
            writeShortcutOnRowInPair(heading.column + heading.shortcut - 1, barRow, componentHeadingShortcuts,
                                     componentHeadings, letter);
    }
}

void markCurrent(bool on) {
    if (headingsEditor.headingCount == 0) return;
    computeFieldWidth();
    const HeadingEntry& heading = currentEntry();
    const std::string_view letter = letterAt(heading, heading.shortcut);
    const int letterColumn = heading.column + heading.shortcut - 1;
    if (on) {
        writeOnRowInPair(heading.column, barRow, componentHeadingHighlighter, heading.text);
        if (!letter.empty())
            writeShortcutOnRowInPair(letterColumn, barRow, componentHeadingHighlighterShortcuts,
                                     componentHeadingHighlighter, letter);
        drawFieldBox(borderSingle);
        writeInPair(fieldColumn, legendRow, componentWindowInterior, heading.text);
        if (!letter.empty())
            writeShortcutInPair(13 + heading.shortcut, legendRow, componentWindowShortcuts,
                                componentWindowInterior, letter);
    } else {
        writeInPair(fieldColumn, legendRow, componentWindowInterior, std::string(heading.text.size(), ' '));
        drawFieldBox(borderBlank);
        writeOnRowInPair(heading.column, barRow, componentHeadings, heading.text);
        if (!letter.empty())
            writeShortcutOnRowInPair(letterColumn, barRow, componentHeadingShortcuts, componentHeadings,
                                     letter);
    }
}

namespace {

// The mouse is not read while the gap is typed.
enum class GapCommand { none, digit, cancel };
constexpr std::array gapKeys{
    LegendPart<GapCommand>{0, "", 0, anyDigitKey, GapCommand::digit},
    LegendPart<GapCommand>{0, "", 0, {keyEsc, 0}, GapCommand::cancel},
};
constexpr std::array gapHelp{
    CommandHelp<GapCommand>{GapCommand::digit, "1 to 9: the gap (a larger one only while the bar fits)"},
    CommandHelp<GapCommand>{GapCommand::cancel, "keep the gap as it was"},
};
constexpr CommandTable<GapCommand> gapCommands{
    .purpose = "The gap: the blanks between two headings on the bar.",
    .legend = {},
    .parts = gapKeys,
    .areas = {},
    .rightButton = GapCommand::none,
    .help = gapHelp,
};

}  // namespace

TableHelp gapHelpTable() { return tableHelp(gapCommands); }

void setGap() {
    HeadingsEditor& editor = headingsEditor;
    if (editor.headingCount == 0) return;
    MouseHide();
    MoveCursor(gapColumn, legendRow);
    SetCursorVisible(cursorOn);
    Key key;
    do {
        key = ReadKey();
        if (isHelpKey(key)) showCommandHelp(gapCommands);
        if (commandForKey(gapCommands, key) == GapCommand::cancel) {
            SetCursorVisible(cursorOff);
            MouseShow();
            return;
        }
    } while (commandForKey(gapCommands, key) != GapCommand::digit || key.character == '0');
    const int wanted = key.character - '0';
    markCurrent(false);
    const HeadingEntry& last = editor.headings[static_cast<std::size_t>(editor.headingCount)];
    const int end = last.column + static_cast<int>(last.text.size()) - 1;
    const int newEnd = end + (editor.headingCount - 1) * (wanted - editor.gap);
    // A smaller gap is always taken; a larger one only while the bar ends by
    // column 79.
    if (wanted <= editor.gap || newEnd <= 79) editor.gap = static_cast<std::uint8_t>(wanted);
    layoutColumns();
    blankBarRow();
    drawBarPreview();
    markCurrent(true);
    writeGap();
    SetCursorVisible(cursorOff);
    MouseShow();
}

void restoreHeadings(const HeadingsEditor& before) {
    markCurrent(false);
    writeInPair(fieldColumn, legendRow, componentWindowInterior, std::string(15, ' '));
    drawFieldBox(borderBlank);
    headingsEditor = before;
    blankBarRow();
    drawBarPreview();
    if (headingsEditor.headingCount == 0) drawFieldBox(borderSingle);  // the empty field
    markCurrent(true);
}

std::uint8_t runHeadingsEditor() {
    resetHeadingsEditor();
    const ReleasedOnLeaving release{headingsEditorFiles};
    HeadingsEditor& editor = headingsEditor;

    // A pair of this set that a killed run left half replaced is finished first.
    settleMenuSet(dataDirectory, currentMenuSet);
    if (!holdFiles(headingsEditorFiles, {headingFilePath(), menuFilePath()})) return 1;
    WindowHandle window = createComponentWindow(2, 12, 79, 14);
    showHidden(window);
    drawLegend(legendStyle, legend);

    editor.headingCount = loadHeadingEntries(headingFilePath(), editor.headings);
    // A new set's heading file was made just now, by this screen.
    if (!headingsEditorFiles.front().identity.exists) rememberFile(headingsEditorFiles.front());
    if (editor.headingCount >= 2) {
        // A file from elsewhere may place heading 2 anywhere. The gap shown is
        // the one the stored columns use, and the one the bar is laid out
        // with anew, also when it is wider than the 9 the Gap command
        // offers; spacing that is no gap, or one too wide to show, leaves
        // gap 3, as for a single heading.
        const int gap = editor.headings[2].column - static_cast<int>(editor.headings[1].text.size()) - 1;
        if (gap >= 1 && gap <= 99) editor.gap = static_cast<std::uint8_t>(gap);
    }
    writeGap();
    if (editor.headingCount == 0) drawFieldBox(borderSingle);  // the empty field
    drawBarPreview();
    editor.currentHeading = 1;
    markCurrent(true);

    runEditorLoop();

    waitForRelease();
    destroyHidden(window);
    blankBarRow();
    resetHeadingsEditor();
    return 0;
}
