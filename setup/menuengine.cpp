/*
 * Holds a menu in memory, draws its bar and pull-downs, and lets the user choose an item. loadMenu
 * reads headings and items from two files into headingTable and lays out a window for each heading
 * that has items. The drawing functions and pullDownSelection then work on the heading that
 * headingTable.current names, so loading comes first. A selection moves a list cursor by key or
 * pointer, redraws the two items concerned and returns a command word, a direction or nothing;
 * running the command is left to the caller.
 */
#include "setup/menuengine.h"

#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/state.h"
#include "setup/kit/kit.h"

#include <algorithm>
#include <cctype>
#include <iterator>

// The one menu that is loaded. Headings are numbered from 1, the same number as their index in
// entries.
HeadingTable headingTable;

void resetMenuEngine() { headingTable = HeadingTable{}; }

namespace {

std::string cut(std::string text, std::size_t capacity) {
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

// There is no range check: current must be the number of a heading in the table.
HeadingTableEntry& currentEntry() {
    return headingTable.entries[static_cast<std::size_t>(headingTable.current)];
}

// The item's shortcut letter, or 0 when it has none.
std::uint8_t itemLetter(const MenuItem& item) {
    // The display text begins with an added blank, so a position counted from 1 is already the
    // index: shortcut 1 in " Load" is the L.
    if (item.shortcut == 0 || item.shortcut >= item.displayText.size()) return 0;
    return static_cast<std::uint8_t>(item.displayText[item.shortcut]);
}

void writeItemLine(const HeadingTableEntry& entry, const MenuItem& item, int k, bool highlighted) {
    // k counts from 1, so the first item is on row 3, the top row of the window.
    int row = k + 2;
    writeInPair(entry.pullDownLeft, row, highlighted ? componentWindowHighlighter : componentWindowInterior,
                item.displayText);
    // The letter is written over the finished line in its own colour, so the text has to come
    // first.
    if (std::uint8_t letter = itemLetter(item); letter != 0) {
        writeShortcutInPair(entry.pullDownLeft + item.shortcut, row,
                            highlighted ? componentWindowHighlighterShortcuts : componentWindowShortcuts,
                            highlighted ? componentWindowHighlighter : componentWindowInterior,
                            std::string(1, static_cast<char>(letter)));
    }
}

void writeHeading(const HeadingTableEntry& entry, ScreenComponent textPair, ScreenComponent letterPair) {
    writeOnRowInPair(entry.barColumn, 1, textPair, entry.text);
    if (entry.shortcut != 0 && entry.shortcut <= entry.text.size()) {
        // A heading's text has no added blank, unlike an item's. Shortcut 2 of a heading at column
        // 10 is therefore in column 11, at index 1.
        writeShortcutOnRowInPair(entry.barColumn + entry.shortcut - 1, 1, letterPair, textPair,
                                 entry.text.substr(entry.shortcut - 1u, 1));
    }
}

// Pads the items to one width, then makes a window that fits them. It must run only once for a
// loaded heading: a second run would measure the padded texts and add four more blanks.
void layOut(HeadingTableEntry& entry) {
    std::size_t longest = 0;
    for (const MenuItem& item : entry.items) longest = std::max(longest, item.displayText.size());
    for (MenuItem& item : entry.items) padPullDownText(item.displayText, longest);
    const PullDownColumns columns = pullDownColumns(entry.barColumn, longest);
    entry.pullDownLeft = static_cast<std::uint8_t>(columns.left);
    entry.pullDownRight = static_cast<std::uint8_t>(columns.right);
    // Five items take rows 3 to 7.
    int bottom = static_cast<int>(entry.items.size()) + 2;
    entry.window = createComponentWindow(columns.left, 3, columns.right, bottom);
}

}  // namespace

std::string pullDownText(std::string_view text) {
    // The leading blank counts towards the 39 characters, which leaves 38 for the text.
    return cut(std::string(" ").append(EditString(text, editTrailing)), 39);
}

void padPullDownText(std::string& text, std::size_t longest) {
    // Brings the text to the longest item's length plus four blanks, at most 39 characters. With a
    // longest item of 12 each line gets 16; with 37 the 41 are cut to 39. Equal widths let the
    // highlight cover the same columns on each item.
    text.resize(longest, ' ');
    text.append(4, ' ');
    text = cut(text, 39);
}

// The columns from left to right, both included, are longest + 4 wide, the width of the padded
// texts before their limit of 39. If the right edge reaches the screen's last column, both edges
// move left together. On a screen of 80 columns, barColumn 70 and longest 12 start as 71 to 86 and
// end as 64 to 79.
PullDownColumns pullDownColumns(int barColumn, std::size_t longest) {
    int right = barColumn + static_cast<int>(longest) + 4;
    int left = barColumn + 1;
    while (right >= screenColumns) {
        --right;
        --left;
    }
    return {left, right};
}

void loadMenu(std::string_view prefix) {
    // Starts from an empty table, so nothing of the previous menu remains. Without a heading file
    // the count stays 0 and the items are all dropped; without an item file the headings have no
    // pull-downs.
    headingTable = HeadingTable{};
    std::string headingPath = std::string(prefix) + ".HGS";
    if (FileExists(headingPath)) {
        std::vector<HeadingRecord> records = readHeadings(headingPath);
        // The table holds five headings; the Setup Utility's own file has four.
        std::size_t count = std::min<std::size_t>(records.size(), maxMenuHeadings);
        headingTable.count = static_cast<int>(count);
        for (std::size_t k = 0; k < count; ++k) {
            // Record 0 becomes heading 1.
            HeadingTableEntry& entry = headingTable.entries[k + 1];
            entry.text = cut(records[k].text.str(), 15);
            entry.barColumn = records[k].column;
            entry.shortcut = records[k].shortcut;
        }
    }
    std::string menuPath = std::string(prefix) + ".MNU";
    if (FileExists(menuPath)) {
        RecordFile file;
        openRecordFile(file, menuPath, sizeof(ItemRecord));
        std::size_t count = recordCount(file);
        for (std::size_t k = 0; k < count; ++k) {
            ItemRecord record;
            readRecord(file, k, &record);
            MenuItem item;
            // The record's place in the file, which also counts items that are skipped below.
            item.recordNumber = static_cast<std::uint16_t>(k);
            item.displayText = pullDownText(record.text.view());
            item.command = record.macro.str();
            item.shortcut = record.shortcut;
            item.headingLetter = record.heading;
            // "A" has code 65 and gives heading 1, "D" gives 4.
            int heading = static_cast<int>(record.heading) - 64;
            // An item naming a heading the bar does not have cannot be shown.
            if (heading >= 1 && heading <= headingTable.count) {
                headingTable.entries[static_cast<std::size_t>(heading)].items.push_back(std::move(item));
            }
        }
        closeRecordFile(file);
    }
    for (int h = 1; h <= headingTable.count; ++h) {
        HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
        // Layout waits until the items are all read, since it needs the longest of them. A heading
        // without items gets no window, which showPullDown and closePullDown test for.
        if (!entry.items.empty()) layOut(entry);
    }
}

void drawBar() {
    MouseHide();
    for (int h = 1; h <= headingTable.count; ++h) {
        writeHeading(headingTable.entries[static_cast<std::size_t>(h)], componentHeadings,
                     componentHeadingShortcuts);
    }
    MouseShow();
}

void drawCurrentHeading(bool selected) {
    // The current number may lie outside the table, for instance when no headings were loaded;
    // nothing is drawn then.
    if (headingTable.current < 1 || headingTable.current > headingTable.count) return;
    MouseHide();
    writeHeading(currentEntry(), selected ? componentHeadingHighlighter : componentHeadings,
                 selected ? componentHeadingHighlighterShortcuts : componentHeadingShortcuts);
    MouseShow();
}

void showPullDown() {
    HeadingTableEntry& entry = currentEntry();
    if (!entry.window) return;
    MouseHide();
    ShowWindow(entry.window);
    int k = 1;
    // The items are all drawn plain; the caller highlights the cursor's item afterwards.
    for (const MenuItem& item : entry.items) writeItemLine(entry, item, k++, false);
    MouseShow();
}

void closePullDown() {
    HeadingTableEntry& entry = currentEntry();
    if (!entry.window) return;
    MouseHide();
    // Hiding acts on the current window, so this heading's window is made current first.
    SelectWindow(entry.window);
    HideCurrentWindow();
    MouseShow();
}

void drawItem(int k, bool highlighted) {
    HeadingTableEntry& entry = currentEntry();
    // A number outside the items is ignored, which keeps the walk along the list within its
    // bounds.
    if (k < 1 || k > static_cast<int>(entry.items.size())) return;
    writeItemLine(entry, *std::next(entry.items.begin(), k - 1), k, highlighted);
}

namespace {

void showMove(const ListChange& change, const ListWindow& list) {
    if (!change.moved) return;
    // The list window counts its cursor from 0 and drawItem counts from 1, hence the + 1. Only the
    // old and the new item are redrawn.
    drawItem(change.previousCursor + 1, false);
    drawItem(list.cursor + 1, true);
}

std::string chooseItem(const ListWindow& list, bool keepOpen) {
    // The button must be up before the caller opens a screen, or the same press could act there
    // too.
    waitForRelease();
    // A pull-down that stays open is left without a highlight.
    drawItem(list.cursor + 1, false);
    std::string command = std::next(currentEntry().items.begin(), list.cursor)->command;
    if (!keepOpen) closePullDown();
    return command;
}

std::string cancelPullDown() {
    waitForRelease();
    closePullDown();
    return {};
}

}  // namespace

namespace {

enum class PullDownCommand { none, letter, choose, cancel, up, down, right, left };
constexpr std::array pullDownKeys{
    LegendPart<PullDownCommand>{0, "", 0, anyLetterKey, PullDownCommand::letter},
    LegendPart<PullDownCommand>{0, "", 0, {keyEnter, 0}, PullDownCommand::choose},
    LegendPart<PullDownCommand>{0, "", 0, {keyEsc, 0}, PullDownCommand::cancel},
    LegendPart<PullDownCommand>{0, "", 0, {0, scanUp}, PullDownCommand::up},
    LegendPart<PullDownCommand>{0, "", 0, {0, scanDown}, PullDownCommand::down},
    LegendPart<PullDownCommand>{0, "", 0, {0, scanRight}, PullDownCommand::right},
    LegendPart<PullDownCommand>{0, "", 0, {0, scanLeft}, PullDownCommand::left},
};
constexpr std::array pullDownAreas{
    ClickArea<PullDownCommand>{{1, 1, screenColumns, screenRows}, "anywhere", PullDownCommand::choose},
};
constexpr std::array pullDownHelp{
    CommandHelp<PullDownCommand>{PullDownCommand::up, "the item above (from the first, the last)"},
    CommandHelp<PullDownCommand>{PullDownCommand::down, "the item below (from the last, the first)"},
    CommandHelp<PullDownCommand>{PullDownCommand::letter, "choose the item with that shortcut letter"},
    CommandHelp<PullDownCommand>{PullDownCommand::choose, "choose the highlighted item"},
    CommandHelp<PullDownCommand>{PullDownCommand::left, "the pull-down of the heading to the left"},
    CommandHelp<PullDownCommand>{PullDownCommand::right, "the pull-down of the heading to the right"},
    CommandHelp<PullDownCommand>{PullDownCommand::cancel, "back to the bar"},
};
// The only click area is the whole screen, so a left press chooses the highlighted item wherever
// the pointer is; the right button cancels.
constexpr CommandTable<PullDownCommand> pullDownCommands{
    .purpose = "A pull-down of the bar: choose a command.",
    .legend = {},
    .parts = pullDownKeys,
    .areas = pullDownAreas,
    .rightButton = PullDownCommand::cancel,
    .help = pullDownHelp,
};

}  // namespace

TableHelp pullDownHelp() { return tableHelp(pullDownCommands); }

// Returns the chosen item's command, "L" or "R" for a neighbouring heading, or an empty string
// after a cancel or when the heading has no items. Only a choice respects keepOpen; the other ways
// out close the pull-down. The cursor counts from 0, so five items have cursors 0 to 4.
std::string pullDownSelection(std::string_view initialCommand, bool keepOpen) {
    HeadingTableEntry& entry = currentEntry();
    if (entry.items.empty()) return "";
    const int count = static_cast<int>(entry.items.size());

    // The whole pull-down is one window page; Up and Down wrap round.
    ListWindow list = listWindowAtStart(count, count);
    // Puts the cursor on the item with this command, so that a pull-down shown again stands where
    // it was left. If no item matches, the cursor stays on the first.
    if (!initialCommand.empty()) {
        int k = 0;
        for (const MenuItem& item : entry.items) {
            if (EditString(item.command, editDropBlanks) == initialCommand) {
                list.cursor = k;
                break;
            }
            ++k;
        }
    }

    showPullDown();
    drawItem(list.cursor + 1, true);
    // The row of the first item, the same as the window's top row: a pointer on row 5 means cursor
    // 2.
    constexpr int top = 3;
    PointerArea area{
        .left = entry.pullDownLeft, .top = top, .right = entry.pullDownRight, .bottom = count + 2};

    for (;;) {
        const PollEvent event = pollInput(&area, true);
        // Done before the command is worked out, so a click on an item first moves the highlight
        // there and then chooses that item.
        if (event.pointed) showMove(moveListWindow(list, ListMove::row, event.row - top), list);
        PullDownCommand command = PullDownCommand::none;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            continue;
        case PollKind::left:
            command = commandAt(pullDownCommands, event.column, event.row);
            break;
        case PollKind::right:
            command = pullDownCommands.rightButton;
            break;
        case PollKind::key:
            // The caller also reads lastKey after the return, to tell how the selection ended.
            lastKey = event.key;
            if (isHelpKey(event.key)) showCommandHelp(pullDownCommands);
            command = commandForKey(pullDownCommands, event.key);
            break;
        }

        switch (command) {
        case PullDownCommand::none:
            break;
        case PullDownCommand::letter: {
            const std::uint8_t letter = upperCharacter(lastKey);
            int k = 0;
            for (const MenuItem& item : entry.items) {
                // An item without a shortcut gives 0, which no letter matches. The first item with
                // the letter is highlighted and chosen at once; with no match the pull-down simply
                // stays.
                if (std::toupper(itemLetter(item)) == letter) {
                    showMove(moveListWindow(list, ListMove::row, k), list);
                    return chooseItem(list, keepOpen);
                }
                ++k;
            }
            break;
        }
        case PullDownCommand::choose:
            return chooseItem(list, keepOpen);
        case PullDownCommand::cancel:
            return cancelPullDown();
        case PullDownCommand::up:
            // Up on the first item becomes a move to the end.
            showMove(moveListWindow(list, list.cursor == 0 ? ListMove::end : ListMove::up), list);
            break;
        case PullDownCommand::down:
            // With five items, Down at cursor 4 becomes a move to the first, cursor 0.
            showMove(moveListWindow(list, list.cursor == count - 1 ? ListMove::home : ListMove::down), list);
            break;
        case PullDownCommand::right:
            // Closed even with keepOpen, because the caller goes on to another heading and
            // closePullDown would then act on that one.
            closePullDown();
            return "R";
        case PullDownCommand::left:
            closePullDown();
            return "L";
        }
    }
}
