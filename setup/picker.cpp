/*
 * Lists the data directory's files of one extension and lets the user pick one by key, mouse or
 * find. buildPickerList fills the shared picker state and has to run before runPicker, which opens
 * a window sized to that list and turns polled events into commands. Moves change the list window
 * first and then repaint either two rows or the whole page. The cursor outlives the window, so
 * after a choice pickLibrary can still look at the current entry to tell the New entry from a
 * file.
 */
#include "setup/picker.h"

#include "dos/dos.h"
#include "setup/state.h"
#include "setup/kit/find.h"
#include "setup/kit/kit.h"

#include <array>

FilePicker picker;

void resetPicker() { picker = FilePicker{}; }

static constexpr char checkMark = '\xFB';
// One blank, eight columns of name, one blank, then the mark and its blank: 1 + 8 + 1 + 2, which
// is also the capacity of entryText.
static constexpr int pickerWidth = 12;

// The page paints its rows in the interior colour, the cursor's row included, so the highlight has
// to be put back afterwards.
static void redrawPicker() {
    drawPickerPage();
    markPickerEntry(picker.window.cursor, true);
}

int buildPickerList(std::string_view extension, std::string_view nameToMark, bool withNew) {
    picker.entries.clear();
    const std::string ownFile = "VLSET." + std::string(extension);
    for (const std::string& found : findFiles(dataDirectory + "*." + std::string(extension))) {
        std::string name = EditString(found, editTrailing);
        if (name == ownFile) continue;
        // The cut to 8 keeps the fill 8 - base.size() from wrapping, since size() is unsigned.
        // "REPORT.LIB" gives "REPORT" and two blanks of fill; a name without a dot is taken whole.
        std::string base = name.substr(0, name.find('.')).substr(0, 8);
        if (!usableFileName(base)) continue;
        std::string text = " " + base + std::string(8 - base.size(), ' ') + " ";
        text += base == nameToMark ? std::string{checkMark, ' '} : std::string("  ");
        PickerEntry entry;
        entry.entryText.assign(text);
        picker.entries.push_back(entry);
    }
    if (withNew) {
        PickerEntry entry;
        entry.entryText.assign(" <New>      ");
        entry.newEntry = true;
        picker.entries.push_back(entry);
    }
    // Set up after the New entry is appended, so that the cursor can reach it.
    picker.window = listWindowAtStart(static_cast<int>(picker.entries.size()), pickerVisibleRows);
    return static_cast<int>(picker.entries.size());
}

void drawPickerPage() {
    if (picker.entries.empty()) return;
    for (int entry = picker.window.top; entry <= listBottom(picker.window); ++entry)
        writeInPair(picker.column, pickerTopRow + entry - picker.window.top, componentWindowInterior,
                    picker.entries[static_cast<std::size_t>(entry)].entryText.str());
}

// The entry must lie between top and listBottom, because the row is worked out from top: with top
// 3, entry 5 goes to row 5 + 5 - 3 = 7.
void markPickerEntry(int entry, bool highlighted) {
    writeInPair(picker.column, pickerTopRow + entry - picker.window.top,
                highlighted ? componentWindowHighlighter : componentWindowInterior,
                picker.entries[static_cast<std::size_t>(entry)].entryText.str());
}

std::string pickerEntryName(const PickerEntry& entry) {
    std::string text = entry.entryText.str();
    // Index 10 is where buildPickerList puts the check mark, after the blank, the 8 name columns
    // and the second blank. Turned into a blank here, it goes with the other blanks.
    if (text.size() >= 11) text[10] = ' ';
    return EditString(text, editDropBlanks);
}

// Without a scroll two rows are enough. The old one comes from change.previousCursor, as
// picker.window already holds the new cursor; row matters for ListMove::row.
static void showMove(ListMove move, int row = 0) {
    const ListChange change = moveListWindow(picker.window, move, row);
    if (change.scrolled) {
        redrawPicker();
    } else if (change.moved) {
        markPickerEntry(change.previousCursor, false);
        markPickerEntry(picker.window.cursor, true);
    }
}

static void showFound(int entry) {
    const int previous = picker.window.cursor;
    if (moveListWindowTo(picker.window, entry).scrolled) {
        redrawPicker();
    } else {
        // Unmarking comes first, so that an entry found where the cursor already was ends up
        // highlighted.
        markPickerEntry(previous, false);
        markPickerEntry(entry, true);
    }
}

static const PickerEntry& currentPickerEntry() {
    return picker.entries[static_cast<std::size_t>(picker.window.cursor)];
}

namespace {

// The picker's find (setup/kit/find.h) takes its keys first.
enum class PickerCommand { none, choose, cancel, move, scrollUp, scrollDown, find };
// The four cursor keys share one command; runPicker asks listMoveForKey which move was meant, so a
// key added here as a move must be known there too.
constexpr std::array pickerKeys{
    LegendPart<PickerCommand>{0, "", 0, {keyEnter, 0}, PickerCommand::choose},
    LegendPart<PickerCommand>{0, "", 0, {keyEsc, 0}, PickerCommand::cancel},
    LegendPart<PickerCommand>{0, "", 0, {0, scanUp}, PickerCommand::move},
    LegendPart<PickerCommand>{0, "", 0, {0, scanDown}, PickerCommand::move},
    LegendPart<PickerCommand>{0, "", 0, {0, scanHome}, PickerCommand::move},
    LegendPart<PickerCommand>{0, "", 0, {0, scanEnd}, PickerCommand::move},
    LegendPart<PickerCommand>{0, "", 0, {keyCtrlF, 0}, PickerCommand::find},
    LegendPart<PickerCommand>{0, "", 0, {'/', 0}, PickerCommand::find},
};
// The borders move with the window and the length of the list: the loop
// finds them itself.
constexpr std::array pickerAreas{
    ClickArea<PickerCommand>{{0, 0, 0, 0}, "the top border", PickerCommand::scrollUp},
    ClickArea<PickerCommand>{{0, 0, 0, 0}, "the bottom border", PickerCommand::scrollDown},
    ClickArea<PickerCommand>{{1, 1, screenColumns, screenRows}, "elsewhere", PickerCommand::choose},
};
constexpr std::array pickerHelp{
    CommandHelp<PickerCommand>{PickerCommand::move, "move; the list scrolls at its ends"},
    CommandHelp<PickerCommand>{PickerCommand::choose, "choose the highlighted file"},
    CommandHelp<PickerCommand>{PickerCommand::cancel, "cancel"},
    CommandHelp<PickerCommand>{PickerCommand::find, "find a file by how its name begins"},
    CommandHelp<PickerCommand>{PickerCommand::scrollUp, "scroll up one row"},
    CommandHelp<PickerCommand>{PickerCommand::scrollDown, "scroll down one row"},
};
constexpr CommandTable<PickerCommand> pickerCommands{
    .purpose = "The file picker: choose a file of the data directory.",
    .legend = {},
    .parts = pickerKeys,
    .areas = pickerAreas,
    .rightButton = PickerCommand::cancel,
    .help = pickerHelp,
};

}  // namespace

TableHelp pickerHelp() { return tableHelp(pickerCommands); }

// The button has to come up before the window goes, or the screen beneath would see the same
// press. The name can be read after that, because the entries live in picker and not in the
// window.
static std::string closePicker(WindowHandle& window, bool chosen) {
    waitForRelease();
    destroyHidden(window);
    return chosen ? pickerEntryName(currentPickerEntry()) : std::string();
}

std::string runPicker(int interiorLeft) {
    picker.column = interiorLeft;
    const int interiorRight = interiorLeft + pickerWidth - 1;
    const int entries = static_cast<int>(picker.entries.size());
    // An empty list still gets one row, for its message. Four entries take rows 5 to 8, and 15 or
    // more take rows 5 to 19.
    const int bottomRow = entries == 0                  ? pickerTopRow
                          : entries < pickerVisibleRows ? entries + pickerTopRow - 1
                                                        : pickerTopRow + pickerVisibleRows - 1;
    WindowHandle window = createComponentWindow(interiorLeft, pickerTopRow, interiorRight, bottomRow);
    showHidden(window);

    if (picker.entries.empty()) {
        writeInPair(interiorLeft + 1, pickerTopRow, componentWindowShortcuts, "No Files!");
        // The press that dismissed the message must not reach the pull-down.
        waitForMessage(true);
        destroyHidden(window);
        return {};
    }

    redrawPicker();
    // "/" is free in the picker; the field lies on the window's bottom border.
    ListFind find{.field = {.column = interiorLeft, .row = bottomRow + 1, .width = pickerWidth},
                  .slash = true};
    // These are views into the entries, so the list must stay unchanged while the loop runs.
    std::vector<std::string_view> texts;
    for (const PickerEntry& entry : picker.entries) texts.push_back(entry.entryText.view());
    PointerArea area{.left = interiorLeft, .top = pickerTopRow, .right = interiorRight, .bottom = bottomRow};
    for (;;) {
        const PollEvent event = pollInput(&area, true);
        if (event.pointed) showMove(ListMove::row, event.row - pickerTopRow);

        PickerCommand command = PickerCommand::none;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            endFind(find);
            // The border rows are compared before the table is asked, because its last area covers
            // the whole screen and would take them as a choice.
            command = event.row == pickerTopRow - 1 ? PickerCommand::scrollUp
                      : event.row == bottomRow + 1  ? PickerCommand::scrollDown
                                                    : commandAt(pickerCommands, event.column, event.row);
            break;
        case PollKind::right:
            command = pickerCommands.rightButton;
            break;
        case PollKind::key:
            if (const FindResult found = findInTexts(find, texts, event.key, picker.window.cursor);
                found.taken) {
                if (found.moved) showFound(found.cursor);
                break;
            }
            if (isHelpKey(event.key)) showCommandHelp(pickerCommands);
            command = commandForKey(pickerCommands, event.key);
            break;
        }
        switch (command) {
        case PickerCommand::none:
            break;
        case PickerCommand::choose:
            return closePicker(window, true);
        case PickerCommand::cancel:
            return closePicker(window, false);
        case PickerCommand::move:
            // move has no value until listMoveForKey reports that it set one.
            if (ListMove move; listMoveForKey(event.key, false, move)) showMove(move);
            break;
        case PickerCommand::scrollUp:
            showMove(ListMove::borderAbove);
            break;
        case PickerCommand::scrollDown:
            showMove(ListMove::borderBelow);
            break;
        case PickerCommand::find:
            break;
        }
    }
}

std::string pickLibrary(std::string_view nameToMark, bool withNew) {
    buildPickerList("LIB", nameToMark, withNew);
    std::string chosen = runPicker(18);
    // The empty result is ruled out first: with no entries there is no current one to look at.
    if (!chosen.empty() && currentPickerEntry().newEntry) return currentMenuSet;
    return chosen;
}
