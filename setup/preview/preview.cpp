// B_PREVIEW: the current menu set as the resident menu program pops it up.
#include "setup/preview/preview.h"

#include "datafiles/checks.h"
#include "dos/dos.h"
#include "setup/kit/kit.h"
#include "setup/menuengine.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// The screen's rows: the bar and the line of half blocks under it, the
// pull-down from row 2, the reference box, the action, the problems and the
// word processor's status line.
constexpr int barRow = 1, underBarRow = 2, firstItemRow = 3;
// The frame leaves rows 17 to 21 for the five reference lines and columns 3 to 78, 76 characters,
// for their text.
constexpr int boxTop = 16, boxBottom = 22, boxLeft = 2, boxRight = 79;
constexpr int actionRow = 23, problemRow = 24, statusRow = 25;
constexpr int documentForeground = colourLightGrey, documentBackground = colourBlack;

// Columns come from the file: only what lies on the screen is drawn.
void writeIn(const MenuPreview& preview, int column, int row, ScreenComponent component,
             std::string_view text) {
    // A column below 1 drops the whole text, not just the part left of the screen.
    if (column < 1) return;
    const RowPiece piece = pieceOnRow(column, text);
    if (piece.text.empty()) return;
    const ColourPair& pair = preview.colours[component];
    WriteAt(piece.column, row, pair.foreground, pair.background, piece.text);
}

void writePlain(int column, int row, std::string_view text) {
    const RowPiece piece = pieceOnRow(column, text);
    if (!piece.text.empty()) WriteAt(piece.column, row, documentForeground, documentBackground, piece.text);
}

// The item's shortcut letter in its display text, or 0.
std::uint8_t itemLetter(const PreviewItem& item) {
    // The display text starts with a blank at offset 0, so a shortcut counted from 1 indexes it
    // directly: 1 in " File" gives F. Zero means no shortcut, and a position past the end is
    // treated the same way.
    if (item.shortcut == 0 || item.shortcut >= item.displayText.size()) return 0;
    return static_cast<std::uint8_t>(item.displayText[item.shortcut]);
}

std::uint8_t headingLetter(const PreviewHeading& heading) {
    // Heading text has no leading blank, so position n is at offset n - 1 and a shortcut equal to
    // the length is still valid, unlike in itemLetter.
    if (heading.shortcut == 0 || heading.shortcut > heading.text.size()) return 0;
    return static_cast<std::uint8_t>(heading.text[heading.shortcut - 1u]);
}

bool sameLetter(std::uint8_t letter, std::uint8_t typed) {
    // Letter 0 stands for no shortcut and matches nothing, whatever was typed. Both values are
    // unsigned bytes, which keeps them in the range toupper accepts.
    return letter != 0 && std::toupper(letter) == std::toupper(typed);
}

// ---- Problems ---------------------------------------------------------------------

std::string headingName(const MenuPreview& preview, int letter) {
    // Items name their heading by letter, A for the first. With two headings, B gives the second
    // one's text, while C falls through and is shown as the letter itself.
    const int index = letter - 'A';
    if (index >= 0 && index < static_cast<int>(preview.headings.size()))
        return preview.headings[static_cast<std::size_t>(index)].text;
    return std::string(1, static_cast<char>(letter));
}

std::string letterShown(int letter) {
    // Only 33 to 126 are shown as characters; a blank, for instance, becomes "code 32", which can
    // be read in the problem line.
    if (letter > 32 && letter < 127) return std::string(1, static_cast<char>(letter));
    return "code " + std::to_string(letter);
}

void addProblem(std::vector<std::string>& list, const std::string& text) {
    // Keeps the order of finding and skips a text already listed, so a finding repeated for
    // another record with the same wording adds nothing.
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Marks what the checks find and lists it; items whose letter names no
// heading are nowhere on the screen, so they are only counted.
void notePreviewProblems(MenuPreview& preview, const std::vector<HeadingRecord>& headings,
                         const std::vector<ItemRecord>& items, const std::vector<int>& positions) {
    std::vector<std::string> list;
    for (const MenuProblem& p : headingProblems(headings)) {
        // The indexes in a finding refer to the heading records; they fit preview.headings because
        // loadMenuPreview copies those one for one, in the same order.
        PreviewHeading& heading = preview.headings[p.index];
        heading.marked = true;
        switch (p.kind) {
        case MenuProblemKind::headingShortcutTwice:
            preview.headings[p.other].marked = true;
            addProblem(list, "shortcut " + letterShown(p.shortcut) + " twice on the bar");
            break;
        case MenuProblemKind::headingPastColumn79:
            addProblem(list, heading.text + " ends at column " + std::to_string(p.column));
            break;
        case MenuProblemKind::headingOverlapsNext:
            addProblem(list, heading.text + " overlaps " + preview.headings[p.other].text);
            break;
        default:
            break;
        }
    }
    // perHeading must be complete before the findings are read, as its totals go into the message
    // about too many items. Being ordered maps, they also give the messages about missing headings
    // in letter order.
    std::map<int, int> withoutHeading, perHeading;
    for (const ItemRecord& item : items) ++perHeading[item.heading];
    const int count = static_cast<int>(preview.headings.size());
    // Goes from a record's number in the file to its place under its heading. A position of -1
    // means that the record was put under no heading, so there is nothing to mark.
    auto mark = [&](std::size_t record) {
        const int heading = items[record].heading - 'A';
        if (heading < 0 || heading >= count || positions[record] < 0) return;
        preview.headings[static_cast<std::size_t>(heading)]
            .items[static_cast<std::size_t>(positions[record])]
            .marked = true;
    };
    for (const MenuProblem& p : menuItemProblems(items, count)) {
        switch (p.kind) {
        case MenuProblemKind::itemWithoutHeading:
            ++withoutHeading[p.letter];
            break;
        case MenuProblemKind::moreThan20Items:
            // Marks the items of this letter from p.index to the end of the file; those before it
            // stay unmarked. Records of other headings may lie in between, hence the test of the
            // letter.
            for (std::size_t k = p.index; k < items.size(); ++k)
                if (items[k].heading == p.letter) mark(k);
            addProblem(list, std::to_string(perHeading[p.letter]) + " items under " +
                                 headingName(preview, p.letter) + " (20 at most)");
            break;
        case MenuProblemKind::itemShortcutTwice:
            mark(p.index);
            mark(p.other);
            addProblem(list, "shortcut " + letterShown(p.shortcut) + " twice under " +
                                 headingName(preview, p.letter));
            break;
        default:
            break;
        }
    }
    // Written after the loop, when the counts are final, so three stray items with letter F give
    // the one text "3 items under F, which has no heading".
    for (const auto& [letter, n] : withoutHeading)
        addProblem(list, std::to_string(n) + (n == 1 ? " item" : " items") + " under " + letterShown(letter) +
                             ", which has no heading");
    for (const std::string& text : list) {
        // The first problem gets the mark and a blank in front, later ones a semicolon, so the
        // string stays empty when nothing was found. drawPreview relies on that to choose its
        // message.
        preview.problems +=
            preview.problems.empty() ? std::string(1, static_cast<char>(problemMark)) + " " : "; ";
        preview.problems += text;
    }
}

// ---- Actions ----------------------------------------------------------------------

// What an item does, as the mouse-button screen names the commands it knows:
// its built-in entries, and a built-in code by its entry in the library.
std::string actionText(const MenuPreview& preview, const std::string& macro) {
    // The fixed words are compared without blanks. The test for an empty word must come before
    // word[0] is read.
    const std::string word = EditString(macro, editDropBlanks);
    if (word.empty()) return "Action: none (Undefined)";
    if (word == "ACTIVATE") return "Action: ACTIVATE (Velmora)";
    if (word == "REPEAT") return "Action: REPEAT (The Repeat Key)";
    if (word[0] != '|') return "Action: macro file " + word;
    // Looked up by the macro as stored, not by word, because findCodeLabels keys the map with the
    // unedited text.
    const auto label = preview.codeLabels.find(macro);
    return "Action: built-in code " + macro +
           (label == preview.codeLabels.end() ? "" : " (" + label->second + ")");
}

// The descriptions of the set's built-in codes in the library the
// mouse-button screen opens, WP5: the first entry with the code names it.
void findCodeLabels(MenuPreview& preview, const std::vector<ItemRecord>& items) {
    // First enters each code the set uses with an empty description; a code used by several items
    // gets one entry. The length is tested before the first character is read.
    for (const ItemRecord& item : items)
        if (item.macro.length > 0 && item.macro.view()[0] == '|')
            preview.codeLabels.emplace(item.macro.str(), "");
    const std::string library = dataDirectory + "WP5.LIB";
    // A set without built-in codes needs no library, so the file is not read for it.
    if (!preview.codeLabels.empty() && FileExists(library)) {
        for (const ItemNode& entry : readItemFile(library)) {
            const auto found = preview.codeLabels.find(entry.macro);
            // An empty description means the code has no name yet, so the first entry with any
            // text wins and later entries with the same code are passed over.
            if (found != preview.codeLabels.end() && found->second.empty())
                found->second = EditString(entry.displayText, editLeading | editTrailing);
        }
    }
    // Codes that got no description are removed, so actionText finds no label and leaves out the
    // brackets instead of showing them empty.
    std::erase_if(preview.codeLabels, [](const auto& label) { return label.second.empty(); });
}

// ---- Drawing --------------------------------------------------------------------------

struct PreviewView {
    // Loaded once by previewMenuSet. Input then changes only current and list, and drawPreview
    // paints the whole screen again from them.
    MenuPreview preview;
    int current = 0;  // heading, from 0
    ListWindow list;  // the current heading's pull-down
    std::string action;
};

const PreviewHeading* currentHeading(const PreviewView& view) {
    // Gives null for a set without headings, where current is 0 but indexes nothing; callers test
    // for it before they use the pull-down.
    if (view.preview.headings.empty()) return nullptr;
    return &view.preview.headings[static_cast<std::size_t>(view.current)];
}

// Every change of heading goes through here, because list belongs to the current heading: changing
// current alone would leave a count and cursor that may not fit its items. The list begins again
// at its first item.
void openHeading(PreviewView& view, int heading) {
    view.current = heading;
    const PreviewHeading* h = currentHeading(view);
    const int count = h == nullptr ? 0 : static_cast<int>(h->items.size());
    // The height is the smaller of the item count and previewPullDownRows, so a short pull-down
    // has no empty rows and a long one scrolls.
    view.list = listWindowAtStart(count, std::min(count, previewPullDownRows));
}

void drawBar(const PreviewView& view) {
    const MenuPreview& p = view.preview;
    // The bar is filled first and then overwritten in layers: heading text, shortcut letter,
    // problem mark. Changing the order would wipe out the finer layers.
    writeIn(p, 1, barRow, componentHeadingBar, std::string(screenColumns, ' '));
    writeIn(p, 1, underBarRow, componentHeadingBar, std::string(screenColumns, '\xDF'));
    for (std::size_t k = 0; k < p.headings.size(); ++k) {
        const PreviewHeading& h = p.headings[k];
        const bool selected = static_cast<int>(k) == view.current;
        writeIn(p, h.column, barRow, selected ? componentHeadingHighlighter : componentHeadings, h.text);
        // The shortcut letter is written again over the text in its own colour. A heading at
        // column 10 with shortcut 2 has it at column 10 + 2 - 1 = 11.
        if (headingLetter(h) != 0)
            writeIn(p, h.column + h.shortcut - 1, barRow,
                    selected ? componentHeadingHighlighterShortcuts : componentHeadingShortcuts,
                    std::string(1, static_cast<char>(headingLetter(h))));
    }
    // Marks after every heading, so that an overlapping neighbour cannot hide one.
    for (const PreviewHeading& h : p.headings) {
        if (!h.marked) continue;
        // The mark goes in the column just after the text, but no further than the last column,
        // where it covers what is there rather than fall off the screen.
        const int column = std::min(h.column + static_cast<int>(h.text.size()), screenColumns);
        writeIn(p, column, barRow, componentHeadingBar, std::string(1, static_cast<char>(problemMark)));
    }
}

void drawPullDown(const PreviewView& view) {
    const PreviewHeading* h = currentHeading(view);
    // A heading without items gets no box; its left and right columns are set all the same, so the
    // test has to be on the items.
    if (h == nullptr || h->items.empty()) return;
    const MenuPreview& p = view.preview;
    const int rows = view.list.height;
    const ColourPair& frame = p.colours[componentWindowFrame];
    // The frame lies one column outside the interior on both sides. With 5 visible items they fill
    // rows 3 to 7, the top border is on row 2 and the bottom border on row 8.
    DrawBox(h->left - 1, underBarRow, h->right + 1, firstItemRow + rows, borderDouble, frame.foreground,
            frame.background);
    // The arrow characters on the right of the borders show that items lie above or below the
    // visible rows. They follow DrawBox, which would overwrite them.
    if (view.list.top > 0) writeIn(p, h->right, underBarRow, componentWindowFrame, "\x18");
    if (listBottom(view.list) < view.list.count - 1)
        writeIn(p, h->right, firstItemRow + rows, componentWindowFrame, "\x19");
    for (int index = view.list.top; index <= listBottom(view.list); ++index) {
        const PreviewItem& item = h->items[static_cast<std::size_t>(index)];
        // The index counts through the whole list and the row only through the visible part: with
        // top at 4, item 6 is on row 3 + 6 - 4 = 5.
        const int row = firstItemRow + index - view.list.top;
        const bool highlighted = index == view.list.cursor;
        const ScreenComponent text = highlighted ? componentWindowHighlighter : componentWindowInterior;
        writeIn(p, h->left, row, text, item.displayText);
        // Offset 0 of the text is at h->left, so the shortcut is added without the - 1 that the
        // bar needs.
        if (const std::uint8_t letter = itemLetter(item); letter != 0)
            writeIn(p, h->left + item.shortcut, row,
                    highlighted ? componentWindowHighlighterShortcuts : componentWindowShortcuts,
                    std::string(1, static_cast<char>(letter)));
        // Written last, so neither the item's text nor its shortcut letter can cover the mark.
        if (item.marked) writeIn(p, h->right - 1, row, text, std::string(1, static_cast<char>(problemMark)));
    }
}

void drawReferenceBox(PreviewView& view) {
    const MenuPreview& p = view.preview;
    const ColourPair& frame = p.colours[componentWindowFrame];
    DrawBox(boxLeft, boxTop, boxRight, boxBottom, borderDouble, frame.foreground, frame.background);
    writeIn(p, boxLeft + 2, boxTop, componentWindowFrame, " Reference Box ");
    const PreviewHeading* h = currentHeading(view);
    // The cursor is a valid index only when the heading has items, so both empty cases give a null
    // item and blank reference lines.
    const PreviewItem* item =
        h == nullptr || h->items.empty() ? nullptr : &h->items[static_cast<std::size_t>(view.list.cursor)];
    for (int line = 0; line < 5; ++line) {
        std::string text =
            item == nullptr ? std::string() : item->referenceBox[static_cast<std::size_t>(line)];
        // Cuts or fills to 76 characters, so a long line cannot run over the right border and a
        // short one still colours the whole row.
        text.resize(static_cast<std::size_t>(boxRight - boxLeft - 1), ' ');
        writeIn(p, boxLeft + 1, boxTop + 1 + line, componentWindowInterior, text);
    }
    std::string action;
    // The heading is tested before the item, since without headings there is no item either and
    // the second message would be misleading.
    if (h == nullptr) {
        action = "No headings have yet been defined.";
    } else if (item == nullptr) {
        action = "No items under this heading.";
    } else {
        action = actionText(p, item->macro);
    }
    view.action = action;
    std::string line = " " + action;
    line.resize(screenColumns, ' ');
    writePlain(1, actionRow, line);
}

void drawPreview(PreviewView& view) {
    // The pointer stays hidden until the whole screen is written. No return lies between hiding
    // and showing it, and a new one would have to keep the two paired.
    MouseHide();
    // Clears what the previous state drew, such as a taller pull-down. Row 1 is left out because
    // drawBar fills all of it.
    for (int row = underBarRow; row <= statusRow; ++row) writePlain(1, row, std::string(screenColumns, ' '));
    drawBar(view);
    // Follows the bar, as the pull-down's top border replaces part of the half blocks on row 2.
    drawPullDown(view);
    drawReferenceBox(view);
    std::string problems =
        view.preview.problems.empty() ? std::string(" No problems found.") : " " + view.preview.problems;
    // A list that is too long keeps its start and ends in three dots: on 80 columns, 77 characters
    // and the dots.
    if (problems.size() > screenColumns) problems = problems.substr(0, screenColumns - 3) + "...";
    writePlain(1, problemRow, problems);
    writePlain(1, statusRow, view.preview.hotkey + " opens this menu");
    constexpr std::string_view position = "Doc 1 Pg 1 Ln 1\" Pos 1\"";
    // Sets the text flush right: its 23 characters begin at column 80 - 23 + 1 = 58.
    writePlain(screenColumns - static_cast<int>(position.size()) + 1, statusRow, position);
    MouseShow();
}

// ---- Moving ----------------------------------------------------------------------------

// The heading whose text spans the column on the bar, or -1.
int headingAt(const PreviewView& view, int column) {
    for (std::size_t k = 0; k < view.preview.headings.size(); ++k) {
        const PreviewHeading& h = view.preview.headings[k];
        // The end is exclusive: a heading of 4 letters at column 10 covers 10 to 13. Where
        // headings overlap, the first in the file gets the pointer.
        if (column >= h.column && column < h.column + static_cast<int>(h.text.size()))
            return static_cast<int>(k);
    }
    return -1;
}

// The pull-down's item row under the pointer (from 0), or -1.
int itemRowAt(const PreviewView& view, int column, int row) {
    const PreviewHeading* h = currentHeading(view);
    if (h == nullptr || h->items.empty() || column < h->left || column > h->right) return -1;
    const int index = row - firstItemRow;
    // Returns a row within the visible part, not an item index, which is the form ListMove::row is
    // given in pointAt.
    return index >= 0 && index < view.list.height ? index : -1;
}

bool pointAt(PreviewView& view, int column, int row) {
    if (row == barRow) {
        const int heading = headingAt(view, column);
        // Pointing at the heading already open changes nothing; opening it again would throw the
        // list back to its first item.
        if (heading < 0 || heading == view.current) return false;
        openHeading(view, heading);
        return true;
    }
    const int index = itemRowAt(view, column, row);
    // True only when something moved, so a pointer resting on one item causes no redrawing.
    return index >= 0 && moveListWindow(view.list, ListMove::row, index).moved;
}

bool clickAt(PreviewView& view, int column, int row) {
    const PreviewHeading* h = currentHeading(view);
    // One column wider on each side than the test in itemRowAt, so that the corners of the frame
    // count as border too.
    if (h != nullptr && !h->items.empty() && column >= h->left - 1 && column <= h->right + 1) {
        // The borders scroll, and go on scrolling while the button is held.
        if (row == underBarRow) return moveListWindow(view.list, ListMove::borderAbove).scrolled;
        if (row == firstItemRow + view.list.height)
            return moveListWindow(view.list, ListMove::borderBelow).scrolled;
    }
    MouseWaitRelease();
    // Uses the pointer's position after the release, not the one passed in, so a press that is
    // dragged ends on the item or heading where the button came up.
    return pointAt(view, static_cast<int>(mouse.column), static_cast<int>(mouse.row));
}

bool typeLetter(PreviewView& view, std::uint8_t typed) {
    // Items of the open pull-down come before headings, so a letter used by both selects the item.
    // Among equal shortcuts the first one wins.
    if (const PreviewHeading* h = currentHeading(view)) {
        for (std::size_t k = 0; k < h->items.size(); ++k) {
            if (sameLetter(itemLetter(h->items[k]), typed)) {
                view.list.cursor = static_cast<int>(k);
                // The cursor was set directly and may be outside the visible rows, so the window
                // has to be settled before anything is drawn from it.
                settleListWindow(view.list);
                return true;
            }
        }
    }
    for (std::size_t k = 0; k < view.preview.headings.size(); ++k) {
        if (sameLetter(headingLetter(view.preview.headings[k]), typed)) {
            openHeading(view, static_cast<int>(k));
            return true;
        }
    }
    return false;
}

bool pressKey(PreviewView& view, const Key& key) {
    const int headings = static_cast<int>(view.preview.headings.size());
    const int last = view.list.count - 1;
    switch (extendedScan(key)) {
    case 0:
        // Ordinary characters only: blanks and control codes are turned away before any shortcut
        // is compared.
        return key.character > ' ' && typeLetter(view, key.character);
    case scanLeft:
    case scanRight:
        if (headings == 0) return false;
        // current counts from 0 but the cycle functions from 1, hence the + 1 and - 1. With 3
        // headings, going right from current 2 passes 3, gets 1 and opens heading 0.
        openHeading(view, (key.scan == scanRight ? nextInCycle(view.current + 1, headings)
                                                 : previousInCycle(view.current + 1, headings)) -
                              1);
        return true;
    case scanUp:
        // Up on the first item goes to the end, and down on the last goes to the start, so the
        // arrows run round the list.
        return moveListWindow(view.list, view.list.cursor == 0 ? ListMove::end : ListMove::up).moved;
    case scanDown:
        return moveListWindow(view.list, view.list.cursor == last ? ListMove::home : ListMove::down).moved;
    case scanHome:
        return moveListWindow(view.list, ListMove::home).moved;
    case scanEnd:
        return moveListWindow(view.list, ListMove::end).moved;
    default:
        return false;
    }
}

}  // namespace

std::array<ColourPair, 11> previewColours(const SettingsRecord& record) {
    const bool fonts = isFontAttributeMode(record.displayMode);
    std::array<ColourPair, 11> colours{};
    // Components count from 1 and the stored colours from 0, so slot k takes entry k - 1. Slot 0
    // keeps its default value.
    for (std::size_t k = 1; k <= 10; ++k) {
        const std::uint8_t foreground = fonts ? monochromeSet.foreground[k - 1] : record.foreground[k - 1];
        const std::uint8_t background = fonts ? monochromeSet.background[k - 1] : record.background[k - 1];
        // Keeps the values inside a text attribute's 16 foreground and 8 background colours; a
        // background of 9 becomes 1.
        colours[k] =
            ColourPair{static_cast<std::uint8_t>(foreground & 15), static_cast<std::uint8_t>(background & 7)};
    }
    return colours;
}

MenuPreview loadMenuPreview(std::string_view name) {
    MenuPreview preview;
    preview.colours = previewColours(settings);
    const std::uint8_t letter = settings.menuHotkeyLetter;
    // A letter that cannot be shown appears as "Alt-?", so the status line never receives a
    // control character.
    preview.hotkey = std::string("Alt-") + (letter > ' ' && letter < 127 ? static_cast<char>(letter) : '?');

    const std::string prefix = dataDirectory + std::string(name);
    std::vector<HeadingRecord> headings;
    // Either file may be missing. Its list then stays empty, and the drawing code copes with no
    // headings or no items.
    if (FileExists(prefix + ".HGS")) headings = readHeadings(prefix + ".HGS");
    std::vector<ItemRecord> items;
    if (FileExists(prefix + ".MNU")) {
        RecordFile file;
        openRecordFile(file, prefix + ".MNU", sizeof(ItemRecord));
        // The vector must have its full size before the read, which writes straight into its
        // storage.
        items.resize(recordCount(file));
        readRecords(file, 0, items.size(), items.data());
        closeRecordFile(file);
    }

    for (const HeadingRecord& record : headings)
        preview.headings.push_back(
            PreviewHeading{.text = record.text.str(), .column = record.column, .shortcut = record.shortcut});
    // Each item under its heading, in file order; positions[k] is record k's place there.
    std::vector<int> positions(items.size(), -1);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const int heading = items[k].heading - 'A';
        // A record with an unknown letter is left out of the pull-downs and keeps position -1, but
        // stays in items for the checks to count.
        if (heading < 0 || heading >= static_cast<int>(preview.headings.size())) continue;
        std::vector<PreviewItem>& list = preview.headings[static_cast<std::size_t>(heading)].items;
        PreviewItem item{.displayText = pullDownText(items[k].text.view()),
                         .shortcut = items[k].shortcut,
                         .macro = items[k].macro.str()};
        for (std::size_t line = 0; line < 5; ++line)
            item.referenceBox[line] = items[k].referenceBox[line].str();
        // Taken before the push, when the list's size is the place the new item will have.
        positions[k] = static_cast<int>(list.size());
        list.push_back(std::move(item));
    }
    for (PreviewHeading& heading : preview.headings) {
        std::size_t longest = 0;
        // Two passes are needed: the padding depends on the longest text, known only after all the
        // heading's items have been measured. The columns are computed from the length without
        // padding.
        for (const PreviewItem& item : heading.items) longest = std::max(longest, item.displayText.size());
        for (PreviewItem& item : heading.items) padPullDownText(item.displayText, longest);
        const PullDownColumns columns = pullDownColumns(heading.column, longest);
        heading.left = columns.left;
        heading.right = columns.right;
    }
    // Runs once the lists are complete, since it sets marks through positions in items that must
    // already be in place.
    notePreviewProblems(preview, headings, items, positions);
    findCodeLabels(preview, items);
    return preview;
}

void previewMenuSet(std::string_view name) {
    PreviewView view;
    view.preview = loadMenuPreview(name);
    // Must follow the load: it sizes the list for the first heading, and copes with a set that has
    // none.
    openHeading(view, 0);
    // One window over the whole screen keeps what was there.
    WindowHandle screenWindow =
        CreateWindow(1, 1, screenColumns, screenRows, 12, 13, documentForeground, documentBackground,
                     borderDouble, documentForeground, documentBackground);
    showHidden(screenWindow);
    drawPreview(view);

    PointerArea area;
    for (;;) {
        const PollEvent event = pollInput(&area);
        // The pointer is followed before the event's kind is handled, and its result is kept, so a
        // change made here is drawn even if the click or key adds none.
        bool changed = event.pointed && pointAt(view, event.column, event.row);
        bool leave = false;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            // clickAt stands to the left of || on purpose: the other way round, it would be
            // skipped whenever pointing had already changed something.
            changed = clickAt(view, event.column, event.row) || changed;
            break;
        case PollKind::right:
            // Waits for the button to come up, so the press that closed the preview is over before
            // the caller goes on.
            MouseWaitRelease();
            leave = true;
            break;
        case PollKind::key:
            if (event.key.character == keyEsc)
                leave = true;
            else
                changed = pressKey(view, event.key) || changed;
            break;
        }
        // A break inside the switch leaves just the switch, so the flag carries the decision out
        // to the loop.
        if (leave) break;
        if (changed) drawPreview(view);
    }
    destroyHidden(screenWindow);
}

void runPreviewSequence(int argc, const char* const* argv) {
    // argc is tested before argv[2] is read, and a missing argument becomes an empty name that
    // goes through the same checks.
    const std::string typed = EditString(argc > 2 && argv[2] != nullptr ? argv[2] : "", editUpper);
    if (!isMenuSetName(typed) && !isOwnMenuSet(typed)) {
        WriteStandardError("vlset: \"" + typed +
                           "\" is no menu set name (1 to 8 characters, no directory)\n");
        // The exit codes tell the cases apart: 2 for an unusable name, 1 for a set that was not
        // found, 0 after the preview.
        EndProgram(2);
    }
    const std::string name = fileNameWithoutBlanks(typed);
    runStartupWithoutWriting();
    // One of the two files is enough, because loadMenuPreview treats a missing one as empty.
    if (!FileExists(dataDirectory + name + ".HGS") && !FileExists(dataDirectory + name + ".MNU")) {
        const std::string where =
            dataDirectory.empty() ? "the current directory" : displayName(dataDirectory);
        WriteStandardError("vlset: no menu set " + name + " (" + name + ".HGS, " + name + ".MNU) in " +
                           where + "\n");
        EndProgram(1);
    }
    // The screen is touched only after the checks, so an error message appears on the user's
    // screen as it was.
    ClearScreen(colourLightGrey, colourBlack);
    SetCursorVisible(cursorOff);
    MouseReset();
    MouseShow();
    previewMenuSet(name);
    // Undoes the setup before the program ends: pointer hidden, screen blank, cursor at the top
    // left and visible again.
    MouseHide();
    ClearScreen(colourLightGrey, colourBlack);
    MoveCursor(1, 1);
    SetCursorVisible(cursorOn);
    EndProgram(0);
}
