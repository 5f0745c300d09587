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

enum class LegendCommand { none, insert, remove, shortcut, gap, done };
constexpr LegendStyle legendStyle{.row = legendRow,
                                  .text = componentWindowInterior,
                                  .shortcut = componentWindowShortcuts,
                                  .fillRow = false};
// A click just past "Shortcut" still counts, and Gap's area takes in its digit.
constexpr std::array legend{
    LegendPart<LegendCommand>{3, "Heading:", 8, LegendCommand::none},
    LegendPart<LegendCommand>{33, "Ins-Insert", 3, LegendCommand::insert},
    LegendPart<LegendCommand>{45, "Del-Delete", 3, LegendCommand::remove},
    LegendPart<LegendCommand>{57, "Shortcut", 1, LegendCommand::shortcut, 1},
    LegendPart<LegendCommand>{67, "Gap\xF9", 1, LegendCommand::gap, 1},
    LegendPart<LegendCommand>{74, "Done", 1, LegendCommand::done},
};
static_assert(legend[4].column + legend[4].text.size() == gapColumn);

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

// What a left click released at (column, row) does; true to leave.
bool clickCommand(int column, int row) {
    if (row == barRow) {
        selectHeadingAt(column);
    } else if (row == legendRow && column >= 13 && column <= headingsEditor.fieldWidth + 13) {
        editHeadingText();
    } else {
        switch (legendCommandAt(legendStyle, legend, column, row)) {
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
        }
    }
    return false;
}

// What a key does; true to leave.
bool keyCommand(const Key& key) {
    const int count = headingsEditor.headingCount;
    switch (extendedScan(key)) {
    case 0:
        break;
    case scanIns:
        insertHeading();
        return false;
    case scanDel:
        deleteHeading(true);
        return false;
    case scanRight:
        if (count > 0) moveCurrent(nextInCycle(headingsEditor.currentHeading, count));
        return false;
    case scanLeft:
        if (count > 0) moveCurrent(previousInCycle(headingsEditor.currentHeading, count));
        return false;
    default:
        return false;
    }
    switch (upperCharacter(key)) {
    case keyEnter:
        editHeadingText();
        return false;
    case keyEsc:
        return true;
    case 'D':
        return saveHeadings();
    case 'G':
        setGap();
        return false;
    case 'S':
        chooseShortcut();
        return false;
    default:
        return false;
    }
}

void runEditorLoop() {
    for (;;) {
        const PollEvent event = pollInputKeepingPress();
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            continue;
        case PollKind::left:
            MouseWaitRelease();
            if (clickCommand(static_cast<int>(mouse.column), static_cast<int>(mouse.row))) return;
            continue;
        case PollKind::right:
            return;
        case PollKind::key:
            if (keyCommand(event.key)) return;
            continue;
        }
    }
}

}  // namespace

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

void setGap() {
    HeadingsEditor& editor = headingsEditor;
    if (editor.headingCount == 0) return;
    MouseHide();
    MoveCursor(gapColumn, legendRow);
    SetCursorVisible(cursorOn);
    Key key;
    do {
        key = ReadKey();
        if (key.character == keyEsc) {
            SetCursorVisible(cursorOff);
            MouseShow();
            return;
        }
    } while (key.character < '1' || key.character > '9');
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

    MouseWaitRelease();
    destroyHidden(window);
    blankBarRow();
    resetHeadingsEditor();
    return 0;
}
