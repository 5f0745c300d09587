// B_PREVIEW: the current menu set as the resident menu program pops it up.
#include "setup/preview/preview.h"

#include "datafiles/checks.h"
#include "dos/dos.h"
#include "setup/kit/kit.h"
#include "setup/menuengine.h"
#include "setup/startup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace {

// The screen's rows: the bar and the line of half blocks under it, the
// pull-down from row 2, the reference box, the action, the problems and the
// word processor's status line.
constexpr int barRow = 1, underBarRow = 2, firstItemRow = 3;
// The frame leaves rows 17 to 21 for the five reference box lines, and columns 3 to 78, 76
// characters, for their text.
constexpr int boxTop = 16, boxBottom = 22, boxLeft = 2, boxRight = 79;
constexpr int actionRow = 23, problemRow = 24, statusRow = 25;
constexpr int documentForeground = colourLightGrey, documentBackground = colourBlack;
// Shift-Tab arrives as character 0 with the Tab key's scan code, whereas plain Tab is matched by
// its character.
constexpr std::uint8_t scanShiftTab = 15;

// Columns come from the file: only what lies on the screen is drawn.
void writeIn(const MenuPreview& preview, int column, int row, ScreenComponent component,
             std::string_view text) {
    // The text is written at piece.column rather than column, since a text that begins left of the
    // screen loses its front and starts further right. The component serves directly as the index
    // into the colours.
    const RowPiece piece = pieceOnRow(column, text);
    if (piece.text.empty()) return;
    const ColourPair& pair = preview.colours[component];
    WriteAt(piece.column, row, pair.foreground, pair.background, piece.text);
}

// For the rows that belong to the document and not to the menu: their colours are fixed and do not
// come from the settings.
void writePlain(int column, int row, std::string_view text) {
    const RowPiece piece = pieceOnRow(column, text);
    if (!piece.text.empty()) WriteAt(piece.column, row, documentForeground, documentBackground, piece.text);
}

// The item's shortcut letter in its display text, or 0.
std::uint8_t itemLetter(const PreviewItem& item) {
    // displayText begins with a blank, so a position counted from 1 in the item's own text is
    // already the right index: in " Save", shortcut 1 gives index 1, the S. An index equal to the
    // size is past the end and counts as no letter.
    if (item.shortcut == 0 || item.shortcut >= item.displayText.size()) return 0;
    return static_cast<std::uint8_t>(item.displayText[item.shortcut]);
}

std::uint8_t headingLetter(const PreviewHeading& heading) {
    // A heading's text has no blank in front, so here the position counted from 1 needs the - 1:
    // shortcut 2 in "File" is the i. That also makes a shortcut equal to the size valid, unlike in
    // itemLetter.
    if (heading.shortcut == 0 || heading.shortcut > heading.text.size()) return 0;
    return static_cast<std::uint8_t>(heading.text[heading.shortcut - 1u]);
}

bool sameLetter(std::uint8_t letter, std::uint8_t typed) {
    // The test against 0 keeps an item or heading without a shortcut from matching a key whose
    // character is 0. Both values are unsigned bytes, which toupper requires of its argument.
    return letter != 0 && std::toupper(letter) == std::toupper(typed);
}

// The size of a file that exists, whole records or not.
std::uintmax_t fileBytes(const std::string& dosPath) {
    if (!FileExists(dosPath)) return 0;
    std::error_code error;
    // With an error_code, file_size does not throw but returns the largest value of its type; that
    // would look like a huge file, so a failure counts as 0 bytes, like a missing file.
    const std::uintmax_t size = std::filesystem::file_size(resolveDosPath(dosPath).path, error);
    return error ? 0 : size;
}

// ---- Problems ---------------------------------------------------------------------

std::string headingName(const MenuPreview& preview, int letter) {
    // Items name their heading by a letter, A for the first, so C is index 2. A letter beyond the
    // headings on the bar is shown as itself.
    const int index = letter - 'A';
    if (index >= 0 && index < static_cast<int>(preview.headings.size()))
        return preview.headings[static_cast<std::size_t>(index)].text;
    return std::string(1, static_cast<char>(letter));
}

std::string letterShown(int letter) {
    // Blanks, control characters and codes from 127 up would be unreadable on the problem line, so
    // they appear as numbers: 32 becomes "code 32".
    if (letter > 32 && letter < 127) return std::string(1, static_cast<char>(letter));
    return "code " + std::to_string(letter);
}

std::string fieldShown(RecordField field) {
    switch (field) {
    case RecordField::heading:
        return "text";
    case RecordField::description:
        return "description";
    case RecordField::action:
        return "action";
    case RecordField::referenceBoxLine:
        return "reference box line";
    case RecordField::none:
        break;
    }
    return "field";
}

// Here p.length is the number of bytes left over after the last whole record, while in lengthText
// it is the length byte of a field. With 7 left over: "MAIN.MNU ends in 7 bytes of no whole
// record".
std::string partialText(const std::string& file, const MenuProblem& p) {
    return file + " ends in " + std::to_string(p.length) + (p.length == 1 ? " byte" : " bytes") +
           " of no whole record";
}

// For a heading text with length byte 20 and capacity 15 this gives "text length byte 20 > 15"
// after the name in what.
std::string lengthText(const std::string& what, const MenuProblem& p) {
    return what + ": " + fieldShown(p.field) + " length byte " + std::to_string(p.length) + " > " +
           std::to_string(p.capacity);
}

// A text as a problem names it: without the blanks and zeros around it.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    // A text of blanks alone is already empty here, so nothing is found; substr with npos as its
    // start would throw.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Every problem the checks find, in their order, each marked where it is:
// beside its heading, in its item's padding, or (for items under no
// heading) after the last heading; the list names them all.
void notePreviewProblems(MenuPreview& preview, std::string_view name,
                         const std::vector<HeadingRecord>& headings, std::uintmax_t headingBytes,
                         const std::vector<ItemRecord>& items, std::uintmax_t itemBytes, int headingCount,
                         const std::vector<int>& positions) {
    // The headings on the bar can be fewer than the records in the file, while problems carry
    // record numbers. onBar tells whether there is a PreviewHeading to mark.
    const int count = static_cast<int>(preview.headings.size());
    auto onBar = [&](std::size_t heading) { return static_cast<int>(heading) < count; };
    auto add = [&](std::string text, int heading, int item) {
        preview.problems.push_back(PreviewProblem{std::move(text), heading, item});
    };
    for (const MenuProblem& p : headingProblems(headings, headingBytes)) {
        // A problem about a record that is not on the bar gets -1. It is still listed, but
        // stepping to it opens no heading.
        const int at = onBar(p.index) ? static_cast<int>(p.index) : -1;
        // Leftover bytes at the end of the file belong to no heading, so that kind leaves the
        // marks alone.
        if (at >= 0 && p.kind != MenuProblemKind::partialRecord)
            preview.headings[static_cast<std::size_t>(at)].marked = true;
        switch (p.kind) {
        case MenuProblemKind::partialRecord:
            add(partialText(std::string(name) + ".HGS", p), -1, -1);
            break;
        case MenuProblemKind::lengthAboveCapacity:
            // The name comes from the file's records and not from preview.headings, because the
            // record may be past the end of the bar. The number shown counts from 1.
            add(lengthText("heading " + std::to_string(p.index + 1) + " \"" +
                               trimmed(headings[p.index].text.str()) + "\"",
                           p),
                at, -1);
            break;
        case MenuProblemKind::moreThan25Headings:
            add(std::to_string(headings.size()) + " headings: the bar holds the first 25", -1, -1);
            break;
        case MenuProblemKind::headingShortcutTwice:
            // Both headings get a mark, the one at p.index above and the other one here, but the
            // problem opens just the one at p.index.
            preview.headings[p.other].marked = true;
            add("shortcut " + letterShown(p.shortcut) + " twice on the bar: " +
                    preview.headings[p.other].text + " and " + preview.headings[p.index].text,
                at, -1);
            break;
        case MenuProblemKind::headingPastColumn80:
            add(preview.headings[p.index].text + " ends at column " + std::to_string(p.column), at, -1);
            break;
        case MenuProblemKind::headingOverlapsNext:
            add(preview.headings[p.index].text + " overlaps " + preview.headings[p.other].text, at, -1);
            break;
        default:
            break;
        }
    }
    // An item by its text (cut, so that every problem's text fits on the
    // problem line), its heading and its place there.
    auto itemName = [&](std::size_t record) {
        // At most 20 characters and two dots, so with its quotes a name takes no more than 24
        // columns.
        std::string text = trimmed(items[record].text.str());
        if (text.size() > 20) text = text.substr(0, 20) + "..";
        return "\"" + text + "\"";
    };
    // Gives an index into preview.headings, or -1 when the letter is off the bar or the record got
    // no place in a pull-down. With three headings, B gives 1 and D gives -1.
    auto headingOf = [&](std::size_t record) {
        const int heading = items[record].heading - 'A';
        return heading >= 0 && heading < count && positions[record] >= 0 ? heading : -1;
    };
    auto mark = [&](std::size_t record) {
        const int heading = headingOf(record);
        // With no heading there is no row to mark, so a single flag stands for all such items;
        // drawBarMarks turns it into one mark.
        if (heading < 0) {
            preview.itemsWithoutHeading = true;
            return;
        }
        preview.headings[static_cast<std::size_t>(heading)]
            .items[static_cast<std::size_t>(positions[record])]
            .marked = true;
    };
    // Heading and item are either both set or both -1, so stepProblem never gets an item position
    // without the heading it counts in.
    auto addAt = [&](std::string text, std::size_t record) {
        const int heading = headingOf(record);
        add(std::move(text), heading, heading < 0 ? -1 : positions[record]);
    };
    std::map<int, int> perHeading;
    // Counted over the whole file by the raw heading letter, so the message for too many items can
    // give the full number and not just the limit.
    for (const ItemRecord& item : items) ++perHeading[item.heading];
    for (const MenuProblem& p : menuItemProblems(items, headingCount, itemBytes)) {
        switch (p.kind) {
        case MenuProblemKind::partialRecord:
            add(partialText(std::string(name) + ".MNU", p), -1, -1);
            break;
        case MenuProblemKind::lengthAboveCapacity:
            mark(p.index);
            addAt(lengthText(itemName(p.index), p), p.index);
            break;
        case MenuProblemKind::itemWithoutHeading:
            mark(p.index);
            add(itemName(p.index) + " is under " + letterShown(p.letter) + ", which has no heading", -1, -1);
            break;
        case MenuProblemKind::moreThan20Items:
            // Marks each item of this letter from the reported one to the end of the file. The
            // letter is tested every time because items of different headings may be mixed in the
            // file.
            for (std::size_t k = p.index; k < items.size(); ++k)
                if (items[k].heading == p.letter) mark(k);
            addAt(std::to_string(perHeading[p.letter]) + " items under " + headingName(preview, p.letter) +
                      " (20 at most)",
                  p.index);
            break;
        case MenuProblemKind::itemShortcutTwice:
            // Both items of the pair are marked, while the text and the place to open belong to
            // p.index.
            mark(p.index);
            mark(p.other);
            addAt("shortcut " + letterShown(p.shortcut) + " twice under " + headingName(preview, p.letter) +
                      ": " + itemName(p.index),
                  p.index);
            break;
        default:
            break;
        }
    }
}

// ---- Actions ----------------------------------------------------------------------

// What an item does, as the mouse-button screen names the commands it knows:
// its built-in entries, and a built-in code by its entry in the library.
std::string actionText(const MenuPreview& preview, const std::string& macro) {
    // The built-in words are compared with blanks dropped. The label is looked up by the unedited
    // macro, because findCodeLabels uses that as its key. A code "|12" described as Cut reads
    // "Action: built-in code |12 (Cut)", and without a label just the code is shown.
    const std::string word = EditString(macro, editDropBlanks);
    if (word.empty()) return "Action: none (Undefined)";
    if (word == "ACTIVATE") return "Action: ACTIVATE (Velmora)";
    if (word == "REPEAT") return "Action: REPEAT (The Repeat Key)";
    if (word[0] != '|') return "Action: macro file " + word;
    const auto label = preview.codeLabels.find(macro);
    return "Action: built-in code " + macro +
           (label == preview.codeLabels.end() ? "" : " (" + label->second + ")");
}

// The descriptions of the set's built-in codes in the library the
// mouse-button screen opens, WP5: the first entry with the code names it.
void findCodeLabels(MenuPreview& preview, const std::vector<ItemRecord>& items) {
    // The codes in use are collected first, with empty descriptions, so that the library is read
    // just when there is something to look up. emplace leaves an existing key alone, so a code
    // used by several items is one entry.
    for (const ItemRecord& item : items)
        if (item.macro.length > 0 && item.macro.view()[0] == '|')
            preview.codeLabels.emplace(item.macro.str(), "");
    const std::string library = dataDirectory + "WP5.LIB";
    if (!preview.codeLabels.empty() && FileExists(library)) {
        for (const ItemNode& entry : readItemFile(library)) {
            const auto found = preview.codeLabels.find(entry.macro);
            // A description already found is kept, which makes the first entry with a usable text
            // win. Entries for codes that the set does not use are passed over.
            if (found != preview.codeLabels.end() && found->second.empty())
                found->second = EditString(entry.displayText, editLeading | editTrailing);
        }
    }
    // Codes left without a description are removed, because actionText takes a missing key to mean
    // that there is no name to show.
    std::erase_if(preview.codeLabels, [](const auto& label) { return label.second.empty(); });
}

// ---- Drawing --------------------------------------------------------------------------

struct PreviewView {
    // Once openHeading has run, current is a valid index whenever there are headings, and list
    // describes that heading's items. Code that changes current has to go through openHeading to
    // keep the two together.
    MenuPreview preview;
    int current = 0;  // heading, from 0
    ListWindow list;  // the current heading's pull-down
    std::string action;
    int problem = 0;  // the one the problem line shows
};

// Null stands for a set without headings, and callers test for it. The pointer leads into
// preview.headings, so it holds as long as that vector is not changed.
const PreviewHeading* currentHeading(const PreviewView& view) {
    if (view.preview.headings.empty()) return nullptr;
    return &view.preview.headings[static_cast<std::size_t>(view.current)];
}

// Each call starts the list again at the first item, also for the heading already open. With no
// headings the count is 0 and current stays a mere placeholder, so the call with 0 works for an
// empty set too.
void openHeading(PreviewView& view, int heading) {
    view.current = heading;
    const PreviewHeading* h = currentHeading(view);
    const int count = h == nullptr ? 0 : static_cast<int>(h->items.size());
    // The window is never taller than the list: 4 items give 4 rows or fewer, and a longer list is
    // held to previewPullDownRows and scrolls.
    view.list = listWindowAtStart(count, std::min(count, previewPullDownRows));
}

// The columns of row 1 that a heading's letters take.
int headingEnd(const PreviewHeading& h) { return h.column + static_cast<int>(h.text.size()) - 1; }

bool onHeadingLetters(const MenuPreview& p, int column) {
    // A heading with an empty text ends one column before it starts, so it covers no column.
    for (const PreviewHeading& h : p.headings)
        if (column >= h.column && column <= headingEnd(h)) return true;
    return false;
}

struct MarkPlace {
    int column, row;
};

// Beside a heading that ends at `end`: the first free column after it on
// the bar, else under its last letter on the screen, on the half blocks;
// never over a heading's letters or another mark.
MarkPlace markPlaceAfter(const MenuPreview& p, int end, std::vector<MarkPlace>& taken) {
    // taken holds the places given out during one drawing of the bar, so the marks of neighbouring
    // headings do not settle on the same column.
    auto free = [&](MarkPlace place) {
        for (const MarkPlace& t : taken)
            if (t.column == place.column && t.row == place.row) return false;
        return true;
    };
    // Two columns are tried. After a heading that ends at 9 these are 10 and 11; if letters or
    // marks take both, the mark goes to column 9 of the row below. The bounds keep the search on
    // the screen when a heading ends left of column 1 or past the last column.
    for (int column = std::max(end + 1, 1); column <= std::min(end + 2, screenColumns); ++column) {
        if (onHeadingLetters(p, column) || !free({column, barRow})) continue;
        taken.push_back({column, barRow});
        return taken.back();
    }
    // The clamp brings the end of a heading that lies off the screen back to the nearest edge.
    taken.push_back({std::clamp(end, 1, screenColumns), underBarRow});
    return taken.back();
}

// The bar as the colour screen's sample draws it: from the first heading to
// the end of the last in Headings colours, blanks between them included,
// with the line of half blocks (Heading Bar) under that; the rest of both
// rows is the document's. A heading is cut at the screen's edges.
void drawBar(const PreviewView& view) {
    const MenuPreview& p = view.preview;
    // These starting values cross over, so first <= last holds only when at least one heading has
    // letters on the screen; otherwise no bar is painted.
    int first = screenColumns + 1, last = 0;
    for (const PreviewHeading& h : p.headings) {
        if (h.text.empty() || h.column > screenColumns || headingEnd(h) < 1) continue;
        first = std::min(first, std::max(h.column, 1));
        last = std::max(last, std::min(headingEnd(h), screenColumns));
    }
    if (first <= last) {
        // The blank stretch is painted before the headings, which then write over it; the other
        // way round it would wipe them out.
        writeIn(p, first, barRow, componentHeadings,
                std::string(static_cast<std::size_t>(last - first + 1), ' '));
        writeIn(p, first, underBarRow, componentHeadingBar,
                std::string(static_cast<std::size_t>(last - first + 1), '\xDF'));
    }
    for (std::size_t k = 0; k < p.headings.size(); ++k) {
        const PreviewHeading& h = p.headings[k];
        const bool selected = static_cast<int>(k) == view.current;
        writeIn(p, h.column, barRow, selected ? componentHeadingHighlighter : componentHeadings, h.text);
        // The letter is written a second time over its own place in the text, in the shortcut
        // colour: for a heading at column 10 with shortcut 3 that is column 12.
        if (headingLetter(h) != 0)
            writeIn(p, h.column + h.shortcut - 1, barRow,
                    selected ? componentHeadingHighlighterShortcuts : componentHeadingShortcuts,
                    std::string(1, static_cast<char>(headingLetter(h))));
    }
}

// After the pull-down, so that neither hides one: each marked heading's
// mark, and one after the last heading for items under no heading.
void drawBarMarks(const PreviewView& view) {
    const MenuPreview& p = view.preview;
    std::vector<MarkPlace> taken;
    const std::string glyph(1, static_cast<char>(problemMark));
    auto draw = [&](MarkPlace place) {
        writeIn(p, place.column, place.row, place.row == barRow ? componentHeadings : componentHeadingBar,
                glyph);
    };
    // The furthest end is kept, because headings need not stand in column order in the file. With
    // no headings it stays 0, and the mark for stray items goes to column 1.
    int lastEnd = 0;
    for (const PreviewHeading& h : p.headings) {
        lastEnd = std::max(lastEnd, headingEnd(h));
        if (h.marked) draw(markPlaceAfter(p, headingEnd(h), taken));
    }
    if (p.itemsWithoutHeading) draw(markPlaceAfter(p, lastEnd, taken));
}

void drawPullDown(const PreviewView& view) {
    const PreviewHeading* h = currentHeading(view);
    // A heading without items shows no box at all, and the half blocks under the bar stay whole.
    if (h == nullptr || h->items.empty()) return;
    const MenuPreview& p = view.preview;
    const int rows = view.list.height;
    const ColourPair& frame = p.colours[componentWindowFrame];
    // The top border lies on the row of half blocks, so the items start right under it. Five
    // visible items fill rows 3 to 7 and the bottom border is on row 8.
    DrawBox(h->left - 1, underBarRow, h->right + 1, firstItemRow + rows, borderDouble, frame.foreground,
            frame.background);
    // Arrows on the borders show that items are hidden: up when the window does not start at the
    // first item, down when its last row is not the last item.
    if (view.list.top > 0) writeIn(p, h->right, underBarRow, componentWindowFrame, "\x18");
    if (listBottom(view.list) < view.list.count - 1)
        writeIn(p, h->right, firstItemRow + rows, componentWindowFrame, "\x19");
    for (int index = view.list.top; index <= listBottom(view.list); ++index) {
        const PreviewItem& item = h->items[static_cast<std::size_t>(index)];
        const int row = firstItemRow + index - view.list.top;
        const bool highlighted = index == view.list.cursor;
        const ScreenComponent text = highlighted ? componentWindowHighlighter : componentWindowInterior;
        writeIn(p, h->left, row, text, item.displayText);
        // There is no - 1 here, unlike on the bar, because the text begins with a blank: shortcut
        // 1 is the column right of h->left.
        if (const std::uint8_t letter = itemLetter(item); letter != 0)
            writeIn(p, h->left + item.shortcut, row,
                    highlighted ? componentWindowHighlighterShortcuts : componentWindowShortcuts,
                    std::string(1, static_cast<char>(letter)));
        if (item.marked) writeIn(p, h->right - 1, row, text, std::string(1, static_cast<char>(problemMark)));
    }
}

void drawReferenceBox(PreviewView& view) {
    const MenuPreview& p = view.preview;
    const ColourPair& frame = p.colours[componentWindowFrame];
    DrawBox(boxLeft, boxTop, boxRight, boxBottom, borderDouble, frame.foreground, frame.background);
    writeIn(p, boxLeft + 2, boxTop, componentWindowFrame, " Reference Box ");
    const PreviewHeading* h = currentHeading(view);
    // No headings and an open heading without items both end in a null item, so the five lines are
    // written blank and the cursor is not used as an index.
    const PreviewItem* item =
        h == nullptr || h->items.empty() ? nullptr : &h->items[static_cast<std::size_t>(view.list.cursor)];
    for (int line = 0; line < 5; ++line) {
        std::string text =
            item == nullptr ? std::string() : item->referenceBox[static_cast<std::size_t>(line)];
        // resize fills a short line and cuts a long one to the 76 interior columns, so the colour
        // covers the whole line and the right border is not overwritten.
        text.resize(static_cast<std::size_t>(boxRight - boxLeft - 1), ' ');
        writeIn(p, boxLeft + 1, boxTop + 1 + line, componentWindowInterior, text);
    }
    std::string action;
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

// One problem at a time, with its number among them; Tab (or a click on
// the line) steps to the next, Shift-Tab back.
constexpr std::string_view nextProblemHint = "Tab: next ";

void drawProblemLine(const PreviewView& view) {
    const std::vector<PreviewProblem>& problems = view.preview.problems;
    // With no problems, view.problem points at nothing, so this case has to leave before the text
    // is looked up.
    if (problems.empty()) {
        writePlain(1, problemRow, " No problems found.");
        return;
    }
    std::string line = " " + std::string(1, static_cast<char>(problemMark)) + " ";
    if (problems.size() > 1)
        line += std::to_string(view.problem + 1) + "/" + std::to_string(problems.size()) + " ";
    line += problems[static_cast<std::size_t>(view.problem)].text;
    // The hint is added only if a blank can stand between it and the text. It takes 10 columns, so
    // on a screen of 80 a line of up to 69 characters still gets it, at columns 71 to 80.
    if (problems.size() > 1 && line.size() + 1 + nextProblemHint.size() <= screenColumns) {
        line.resize(screenColumns - nextProblemHint.size(), ' ');
        line += nextProblemHint;
    }
    writePlain(1, problemRow, line);
}

// Paints the whole screen anew each time, so no part has to know what was there before. The
// pointer is hidden meanwhile, since the mouse driver would otherwise put back old characters
// where it stood. Later parts cover earlier ones: the document's blanks, then the bar, the
// pull-down and the box.
void drawPreview(PreviewView& view) {
    MouseHide();
    for (int row = barRow; row <= statusRow; ++row) writePlain(1, row, std::string(screenColumns, ' '));
    drawBar(view);
    drawPullDown(view);
    drawReferenceBox(view);
    drawBarMarks(view);
    drawProblemLine(view);
    writePlain(1, statusRow, view.preview.hotkey + " opens this menu");
    constexpr std::string_view position = "Doc 1 Pg 1 Ln 1\" Pos 1\"";
    // Puts the last character on the last column: the text has 23, so on 80 columns it starts at
    // 80 - 23 + 1 = 58.
    writePlain(screenColumns - static_cast<int>(position.size()) + 1, statusRow, position);
    MouseShow();
}

// ---- Moving ----------------------------------------------------------------------------

// The problem `step` on from the one shown, and what it is about opened.
bool stepProblem(PreviewView& view, int step) {
    const int count = static_cast<int>(view.preview.problems.size());
    if (count == 0) return false;
    // In C++ the remainder of a negative number is negative, hence the added count. From problem 0
    // of 5, a step of -1 gives -1, then 4, the last one. A count of 0 has been turned away above,
    // as it cannot divide.
    view.problem = ((view.problem + step) % count + count) % count;
    const PreviewProblem& problem = view.preview.problems[static_cast<std::size_t>(view.problem)];
    // A problem that concerns the file as a whole, or an item under no heading, leaves the open
    // pull-down as it is.
    if (problem.heading >= 0) {
        openHeading(view, problem.heading);
        if (problem.item >= 0) {
            // openHeading has just put the window at the top, so the cursor may now lie below the
            // visible rows until settleListWindow brings the window along.
            view.list.cursor = problem.item;
            settleListWindow(view.list);
        }
    }
    return true;
}

// The heading whose text spans the column on the bar, or -1.
int headingAt(const PreviewView& view, int column) {
    // Where two headings overlap, the first in file order is the one returned.
    for (std::size_t k = 0; k < view.preview.headings.size(); ++k) {
        const PreviewHeading& h = view.preview.headings[k];
        if (column >= h.column && column < h.column + static_cast<int>(h.text.size()))
            return static_cast<int>(k);
    }
    return -1;
}

// The pull-down's item row under the pointer (from 0), or -1.
int itemRowAt(const PreviewView& view, int column, int row) {
    const PreviewHeading* h = currentHeading(view);
    if (h == nullptr || h->items.empty() || column < h->left || column > h->right) return -1;
    // This is a row of the visible window and not an index into items. Screen row 5 gives 2,
    // whatever the list has scrolled to; ListMove::row expects it in that form.
    const int index = row - firstItemRow;
    return index >= 0 && index < view.list.height ? index : -1;
}

// Returns whether something changed, so that a resting pointer does not cause a redraw. Pointing
// at the heading already open must do nothing, because openHeading would throw its cursor back to
// the first item.
bool pointAt(PreviewView& view, int column, int row) {
    if (row == barRow) {
        const int heading = headingAt(view, column);
        if (heading < 0 || heading == view.current) return false;
        openHeading(view, heading);
        return true;
    }
    const int index = itemRowAt(view, column, row);
    return index >= 0 && moveListWindow(view.list, ListMove::row, index).moved;
}

bool clickAt(PreviewView& view, int column, int row) {
    if (row == problemRow) {
        // One press steps one problem: without the wait, a button still held would step again on
        // the next poll.
        waitForRelease();
        return stepProblem(view, 1);
    }
    const PreviewHeading* h = currentHeading(view);
    // The range is one column wider on each side than the interior, so the corners of the frame
    // scroll as well.
    if (h != nullptr && !h->items.empty() && column >= h->left - 1 && column <= h->right + 1) {
        // The borders scroll, and go on scrolling while the button is held.
        if (row == underBarRow) return moveListWindow(view.list, ListMove::borderAbove).scrolled;
        if (row == firstItemRow + view.list.height)
            return moveListWindow(view.list, ListMove::borderBelow).scrolled;
    }
    // Away from the borders, the place where the button comes up counts and not where it went
    // down, so the user can press, slide to an item and let go.
    const ReleaseEvent release = waitForRelease();
    return pointAt(view, release.column, release.row);
}

// The open pull-down is searched before the bar, so a letter that both use goes to the item. If
// two items share a letter, the first one is chosen.
bool typeLetter(PreviewView& view, std::uint8_t typed) {
    if (const PreviewHeading* h = currentHeading(view)) {
        for (std::size_t k = 0; k < h->items.size(); ++k) {
            if (sameLetter(itemLetter(h->items[k]), typed)) {
                view.list.cursor = static_cast<int>(k);
                settleListWindow(view.list);
                return true;
            }
        }
    }
    // Reached when no item of the open pull-down has the letter, or when nothing is open.
    for (std::size_t k = 0; k < view.preview.headings.size(); ++k) {
        if (sameLetter(headingLetter(view.preview.headings[k]), typed)) {
            openHeading(view, static_cast<int>(k));
            return true;
        }
    }
    return false;
}

enum class PreviewCommand {
    none,
    nextProblem,
    previousProblem,
    letter,
    left,
    right,
    up,
    down,
    home,
    end,
    leave,
    point,
};
constexpr std::array previewKeys{
    LegendPart<PreviewCommand>{0, "", 0, {0, scanLeft}, PreviewCommand::left},
    LegendPart<PreviewCommand>{0, "", 0, {0, scanRight}, PreviewCommand::right},
    LegendPart<PreviewCommand>{0, "", 0, {0, scanUp}, PreviewCommand::up},
    LegendPart<PreviewCommand>{0, "", 0, {0, scanDown}, PreviewCommand::down},
    LegendPart<PreviewCommand>{0, "", 0, {0, scanHome}, PreviewCommand::home},
    LegendPart<PreviewCommand>{0, "", 0, {0, scanEnd}, PreviewCommand::end},
    LegendPart<PreviewCommand>{0, "", 0, {keyTab, 0}, PreviewCommand::nextProblem},
    LegendPart<PreviewCommand>{0, "", 0, {0, scanShiftTab}, PreviewCommand::previousProblem},
    LegendPart<PreviewCommand>{0, "", 0, {keyEsc, 0}, PreviewCommand::leave},
    LegendPart<PreviewCommand>{0, "", 0, anyLetterKey, PreviewCommand::letter},
};
// clickAt finds the places, which move with the pull-down shown.
constexpr std::array previewAreas{
    ClickArea<PreviewCommand>{{0, 0, 0, 0}, "a heading or an item", PreviewCommand::point},
    ClickArea<PreviewCommand>{{0, 0, 0, 0}, "the problem line", PreviewCommand::nextProblem},
};
constexpr std::array previewHelp{
    CommandHelp<PreviewCommand>{PreviewCommand::left, "the pull-down of the heading to the left"},
    CommandHelp<PreviewCommand>{PreviewCommand::right, "the pull-down of the heading to the right"},
    CommandHelp<PreviewCommand>{PreviewCommand::up, "the item above (from the first, the last)"},
    CommandHelp<PreviewCommand>{PreviewCommand::down, "the item below (from the last, the first)"},
    CommandHelp<PreviewCommand>{PreviewCommand::home, "the first item"},
    CommandHelp<PreviewCommand>{PreviewCommand::end, "the last item"},
    CommandHelp<PreviewCommand>{PreviewCommand::letter, "the item with that shortcut letter"},
    CommandHelp<PreviewCommand>{PreviewCommand::point, "show it"},
    CommandHelp<PreviewCommand>{PreviewCommand::nextProblem, "the next problem"},
    CommandHelp<PreviewCommand>{PreviewCommand::previousProblem, "the problem before"},
    CommandHelp<PreviewCommand>{PreviewCommand::leave, "leave the preview"},
};
constexpr CommandTable<PreviewCommand> previewCommands{
    .purpose = "Preview Menu Set: the set as the word processor shows it, read only.",
    .legend = {},
    .parts = previewKeys,
    .areas = previewAreas,
    .rightButton = PreviewCommand::leave,
    .help = previewHelp,
};

// Returns whether the screen has to be drawn again. previewMenuSet handles the help key and the
// leave command before it calls this.
bool pressKey(PreviewView& view, const Key& key) {
    const int headings = static_cast<int>(view.preview.headings.size());
    // For an empty list this is -1, which the cursor does not match.
    const int last = view.list.count - 1;
    switch (commandForKey(previewCommands, key)) {
    case PreviewCommand::none:
        // Other characters are tried as item letters too.
        return key.character > ' ' && typeLetter(view, key.character);
    case PreviewCommand::letter:
        return typeLetter(view, key.character);
    case PreviewCommand::nextProblem:
        return stepProblem(view, 1);
    case PreviewCommand::previousProblem:
        return stepProblem(view, -1);
    case PreviewCommand::left:
    case PreviewCommand::right:
        // There is nothing to cycle through without headings, and openHeading would leave current
        // outside the vector.
        if (headings == 0) return false;
        // The cycle functions count from 1 and current counts from 0, hence + 1 going in and - 1
        // coming out: the third heading is current 2 and is passed as 3. Left and Right share this
        // case, so the scan code tells them apart.
        openHeading(view, (key.scan == scanRight ? nextInCycle(view.current + 1, headings)
                                                 : previousInCycle(view.current + 1, headings)) -
                              1);
        return true;
    case PreviewCommand::up:
        // The wrap is made here, by asking for the other end of the list when the cursor is
        // already on the first item; Down does the same on the last.
        return moveListWindow(view.list, view.list.cursor == 0 ? ListMove::end : ListMove::up).moved;
    case PreviewCommand::down:
        return moveListWindow(view.list, view.list.cursor == last ? ListMove::home : ListMove::down).moved;
    case PreviewCommand::home:
        return moveListWindow(view.list, ListMove::home).moved;
    case PreviewCommand::end:
        return moveListWindow(view.list, ListMove::end).moved;
    // Neither gets work here: leaving is decided in the loop, and point is a mouse command that no
    // key in the table carries.
    case PreviewCommand::leave:
    case PreviewCommand::point:
        return false;
    }
    return false;
}

}  // namespace

std::array<ColourPair, 11> previewColours(const SettingsRecord& record) {
    // In a font attribute mode the record's own colours are set aside and the fixed monochrome set
    // is used for all ten components.
    const bool fonts = isFontAttributeMode(record.displayMode);
    std::array<ColourPair, 11> colours{};
    // Entry 0 stays unused so that component numbers 1 to 10 can index the result directly; the
    // record's arrays start at 0, hence k - 1.
    for (std::size_t k = 1; k <= 10; ++k) {
        const std::uint8_t foreground = fonts ? monochromeSet.foreground[k - 1] : record.foreground[k - 1];
        const std::uint8_t background = fonts ? monochromeSet.background[k - 1] : record.background[k - 1];
        // A text attribute has four bits for the foreground and three for the background, so other
        // bits in the file are dropped: foreground 31 becomes 15 and background 9 becomes 1.
        colours[k] =
            ColourPair{static_cast<std::uint8_t>(foreground & 15), static_cast<std::uint8_t>(background & 7)};
    }
    return colours;
}

MenuPreview loadMenuPreview(std::string_view name) {
    MenuPreview preview;
    // The global settings are used as they stand, so they must have been read before a preview is
    // loaded.
    preview.colours = previewColours(settings);
    const std::uint8_t letter = settings.menuHotkeyLetter;
    preview.hotkey = std::string("Alt-") + (letter > ' ' && letter < 127 ? static_cast<char>(letter) : '?');

    const std::string prefix = dataDirectory + std::string(name);
    std::vector<HeadingRecord> headings;
    // -1 says that there is no headings file, which the item checks can tell apart from a file
    // with 0 headings.
    int headingCount = -1;
    if (FileExists(prefix + ".HGS")) {
        headings = readHeadings(prefix + ".HGS");
        headingCount = static_cast<int>(headings.size());
    }
    std::vector<ItemRecord> items;
    if (FileExists(prefix + ".MNU")) {
        RecordFile file;
        openRecordFile(file, prefix + ".MNU", sizeof(ItemRecord));
        // The vector gets its full size before the read, because readRecords fills memory that
        // must already be there.
        items.resize(recordCount(file));
        readRecords(file, 0, items.size(), items.data());
        closeRecordFile(file);
    }

    // The bar holds 25; the rest the resident program never reads.
    for (std::size_t k = 0; k < headings.size() && k < std::size_t{maxBarHeadings}; ++k) {
        const HeadingRecord& record = headings[k];
        preview.headings.push_back(
            PreviewHeading{.text = record.text.str(), .column = record.column, .shortcut = record.shortcut});
    }
    // Each item under its heading, in file order; positions[k] is record k's place there.
    std::vector<int> positions(items.size(), -1);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const int heading = items[k].heading - 'A';
        // Such an item is left out of the pull-downs and keeps position -1, by which
        // notePreviewProblems recognises it.
        if (heading < 0 || heading >= static_cast<int>(preview.headings.size())) continue;
        std::vector<PreviewItem>& list = preview.headings[static_cast<std::size_t>(heading)].items;
        PreviewItem item{.displayText = pullDownText(items[k].text.view()),
                         .shortcut = items[k].shortcut,
                         .macro = items[k].macro.str()};
        for (std::size_t line = 0; line < 5; ++line)
            item.referenceBox[line] = items[k].referenceBox[line].str();
        // Taken before the push_back, when the size is still the index that the new item will get.
        positions[k] = static_cast<int>(list.size());
        list.push_back(std::move(item));
    }
    for (PreviewHeading& heading : preview.headings) {
        // Two passes are needed, as no text can be padded before the longest is known. With texts
        // of 5 and 9 characters both are filled to 13. The lengths include the leading blank.
        std::size_t longest = 0;
        for (const PreviewItem& item : heading.items) longest = std::max(longest, item.displayText.size());
        for (PreviewItem& item : heading.items) padPullDownText(item.displayText, longest);
        // A heading at column 0 is cut at the edge; its box starts at column 1.
        const PullDownColumns columns = pullDownColumns(std::max(heading.column, 1), longest);
        heading.left = columns.left;
        heading.right = columns.right;
    }
    // Comes after the items are in place, since it marks them by their positions. The byte sizes
    // are passed because the records alone do not show leftover bytes at the end of a file.
    notePreviewProblems(preview, name, headings, fileBytes(prefix + ".HGS"), items,
                        fileBytes(prefix + ".MNU"), headingCount, positions);
    findCodeLabels(preview, items);
    return preview;
}

TableHelp previewHelp() { return tableHelp(previewCommands); }

void previewMenuSet(std::string_view name) {
    PreviewView view;
    view.preview = loadMenuPreview(name);
    // Needs the loaded headings and has to come before the first drawing, which reads view.list.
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
        bool changed = event.pointed && pointAt(view, event.column, event.row);
        bool leave = false;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            // clickAt stands to the left of || so that it runs even when the pointer has already
            // changed something.
            changed = clickAt(view, event.column, event.row) || changed;
            break;
        case PollKind::right:
            // Waits so that the press that closes the preview is not taken up by the screen
            // underneath.
            waitForRelease();
            leave = previewCommands.rightButton == PreviewCommand::leave;
            break;
        case PollKind::key:
            if (isHelpKey(event.key))
                showCommandHelp(previewCommands);
            else if (commandForKey(previewCommands, event.key) == PreviewCommand::leave)
                leave = true;
            else
                changed = pressKey(view, event.key) || changed;
            break;
        }
        // A break inside the switch ends just the switch, so leaving the loop goes through this
        // flag. It is tested before the redraw, as a closing screen needs none.
        if (leave) break;
        if (changed) drawPreview(view);
    }
    destroyHidden(screenWindow);
}

void runPreviewSequence(int argc, const char* const* argv) {
    const std::string typed = EditString(argc > 2 && argv[2] != nullptr ? argv[2] : "", editUpper);
    // The name is checked before startup and before it is joined to the data directory.
    // isOwnMenuSet is a second way in for names that isMenuSetName turns down.
    if (!isMenuSetName(typed) && !isOwnMenuSet(typed)) {
        WriteStandardError("vlset: \"" + typed +
                           "\" is no menu set name (1 to 8 characters, no directory)\n");
        // Exit code 2 means an unusable name and 1 below means that no such set was found; the
        // code after each relies on EndProgram not coming back.
        EndProgram(2);
    }
    const std::string name = fileNameWithoutBlanks(typed);
    runStartupWithoutWriting();
    // One of the two files is enough to go on: loadMenuPreview treats the other as empty, and the
    // checks then report what does not fit together.
    if (!FileExists(dataDirectory + name + ".HGS") && !FileExists(dataDirectory + name + ".MNU")) {
        const std::string where =
            dataDirectory.empty() ? "the current directory" : displayName(dataDirectory);
        WriteStandardError("vlset: no menu set " + name + " (" + name + ".HGS, " + name + ".MNU) in " +
                           where + "\n");
        EndProgram(1);
    }
    ClearScreen(colourLightGrey, colourBlack);
    SetCursorVisible(cursorOff);
    MouseReset();
    MouseShow();
    previewMenuSet(name);
    // The pointer goes before the screen is cleared, and the text cursor is put at the top left
    // before it is made visible again for the command line.
    MouseHide();
    ClearScreen(colourLightGrey, colourBlack);
    MoveCursor(1, 1);
    SetCursorVisible(cursorOn);
    EndProgram(0);
}
