// The screen kit: what every screen of the Setup Utility does the same way.
// Polling the mouse and the keyboard, moving a highlight through a list
// window, writing in a component's colours, making windows, waiting after a
// message and asking yes or no.
//
// A screen's loop is one poll and one switch:
//
//     PointerArea area{.left = 18, .top = 5, .right = 29, .bottom = 19};
//     for (;;) {
//         PollEvent event = pollInput(&area);
//         if (event.pointed) ...           // the pointer moved onto area.row
//         switch (event.kind) {
//         case PollKind::idle: continue;
//         case PollKind::left: ...
//         case PollKind::right: ...
//         case PollKind::otherButtons: continue;
//         case PollKind::key: ... event.key ...
//         }
//     }
#pragma once

#include "console/console.h"
#include "console/field.h"
#include "console/help.h"
#include "datafiles/datafiles.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

// ---- Polling ----------------------------------------------------------------

enum class PollKind {
    idle,          // no button down and no key waiting
    left,          // only the left button is down
    right,         // only the right button is down
    otherButtons,  // both buttons, or the centre one
    key,           // no button down and a key was read
};

// An area of the screen over which a screen follows the pointer. Nothing is
// recorded at first, so the first poll with the pointer inside counts as a
// move onto it.
struct PointerArea {
    int left = 1, top = 1, right = screenColumns, bottom = screenRows;
    bool recorded = false;
    int column = 0, row = 0;  // the last position recorded inside the area
};

struct PollEvent {
    PollKind kind = PollKind::idle;
    Key key;         // PollKind::key only
    int column = 0;  // the pointer at the time of the poll
    int row = 0;
    bool pointed =
        false;  // the pointer moved to a new position inside the area, or the left button is down there
    bool wheel = false;  // the key is a notch of the mouse wheel
};

// MouseStatus (into the program-wide mouse state); when the pointer is at a
// new position inside the area, records it and says so; then, with no button
// down, PeekKey and, only when a key waits, ReadKey. With another button
// state than left or right alone, a key is read (the wait lasts until one is
// typed) when readKeyUnderOtherButtons is set, as the list screens do.
// A notch of the mouse wheel with no button down comes as the Up key (wheel
// up) or the Down key (wheel down), with wheel set; it is never a click.
// A move that no new mouse state brought (a list that opens under the
// resting pointer) comes back idle with pointed set before the keyboard is
// asked, so the screen draws it before the program waits for a key.
PollEvent pollInput(PointerArea* area = nullptr, bool readKeyUnderOtherButtons = false);

// pollInput until something happens (a button, a key or a wheel notch).
PollEvent waitForInput(PointerArea* area = nullptr, bool readKeyUnderOtherButtons = false);

// The poll's release event: waits until every button is up (at once when
// none is down) and says where the pointer was then. An action that waits
// for the release acts on this position, not on the press's.
struct ReleaseEvent {
    int column = 0;
    int row = 0;
};
ReleaseEvent waitForRelease();
// A button is down in the last mouse state.
bool buttonDown();

// The extended key's scan code, or 0 for a character key.
inline std::uint8_t extendedScan(const Key& key) { return key.character == 0 ? key.scan : 0; }
// A character key in upper case, or 0 for an extended key.
std::uint8_t upperCharacter(const Key& key);

// ---- List windows -------------------------------------------------------------

// A window of `height` rows onto a list of `count` entries, 0-based: entry
// `top` is shown on the first row, `cursor` is highlighted. The screen keeps
// its own entries; the kit only moves the positions and says what to draw.
struct ListWindow {
    int count = 0;
    int height = 1;
    int cursor = 0;
    int top = 0;
    int pageSize = 0;  // entries PgUp and PgDn move; 0: the height
};

enum class ListMove {
    home,
    end,
    up,
    down,
    pageUp,       // one page back, stopping at the first entry
    pageDown,     // one page on, stopping at the last entry
    row,          // the entry on window row `row` (0-based); past the last shown, the last shown
    borderAbove,  // a click on the border above: scroll back one entry and take it
    borderBelow,  // a click on the border below: scroll on one entry and take it
};

struct ListChange {
    bool moved = false;     // the cursor changed: unmark previousCursor, mark cursor
    bool scrolled = false;  // top changed: draw the whole window, then mark cursor
    int previousCursor = 0;
};

// The last entry shown: top advanced at most height - 1 times.
int listBottom(const ListWindow& list);
// A fresh window at the head of a list of count entries.
ListWindow listWindowAtStart(int count, int height);
// Keeps the positions inside the list after it grew or shrank: the cursor on
// the last entry at most, top never past the cursor, the cursor shown.
void settleListWindow(ListWindow& list);
// After a delete: the first entry to show so that the window stays full
// while the list has entries enough to fill it (near the end it moves back).
int topKeepingWindowFull(int top, int count, int height);
// Does nothing with an empty list.
ListChange moveListWindow(ListWindow& list, ListMove move, int row = 0);
// The movement an extended key asks for (Home, End, Up, Down and, with
// pages, PgUp and PgDn); false for any other key.
bool listMoveForKey(const Key& key, bool withPages, ListMove& move);

// ---- Help (F1) ---------------------------------------------------------------------

// The help of a table in plain rows: one per command, its keys first, then
// one per click area; the commands in the order of their help lines.
struct TableHelp {
    std::string_view purpose;
    std::vector<HelpLine> lines;
    std::vector<std::string> keys;  // the name of every key in the table
    int commandsWithoutHelp = 0;    // a command some key or click gives that has no help line
};

// ---- Row choices ----------------------------------------------------------------

// A rectangle of the screen, columns and rows inclusive.
struct ScreenRect {
    int left = 1, top = 1, right = screenColumns, bottom = screenRows;
};

// The pointer area over a rectangle.
inline PointerArea pointerAreaOver(const ScreenRect& rect) {
    return PointerArea{.left = rect.left, .top = rect.top, .right = rect.right, .bottom = rect.bottom};
}

// Wrapping steps through positions 1..count: after the last the first,
// before the first the last.
inline int nextInCycle(int position, int count) { return position >= count ? 1 : position + 1; }
inline int previousInCycle(int position, int count) { return position <= 1 ? count : position - 1; }

// A choice of `count` rows, 1-based, shown on the screen rows `firstRow`
// onwards between columns `left` and `right`: the highlight moves and wraps
// at the ends, Enter or a left click accepts, Esc or a right click cancels.
// The screen keeps its own rows and draws them; the kit only moves
// `selection` and says what happened.
struct RowChoice {
    int count = 1;
    int firstRow = 1;
    int left = 1, right = screenColumns;
    int selection = 1;
    bool followPointer = true;  // the pointer moving over a row selects it
    bool clickAccepts = true;   // off: a click selects the row it is let go on
    bool enterAccepts = true;   // off: Enter is the screen's key
    PointerArea area;           // kept by pollRowChoice
    // What F1 shows: the purpose, the choice's own keys and clicks, then
    // those of the screen's table (its RowOutcome::key and click commands).
    std::string_view purpose;
    TableHelp screenHelp;
};

enum class RowOutcome {
    none,       // nothing for the screen beyond drawing a move
    accepted,   // Enter, or the left button let go
    cancelled,  // Esc, or the right button let go
    click,      // clickAccepts off: the left button let go off the rows (at the step's column, row)
    key,        // a key the choice does not use: the event's key is the screen's
};

struct RowStep {
    RowOutcome outcome = RowOutcome::none;
    bool selected = false;  // a row was taken, perhaps the one already selected
    bool moved = false;     // draw previousSelection plain, then selection highlighted
    int previousSelection = 0;
    int column = 0, row = 0;  // where the left button was let go
};

enum class RowMove { next, previous, row };

// What F1 shows over the choice: its own keys and clicks, then the screen's.
TableHelp rowChoiceHelp(const RowChoice& choice);
// One row per screen row of rect, selection on the given row (1 when it has none).
RowChoice rowChoiceOver(const ScreenRect& rect, int selection);
// pollInput over the rows when the choice follows the pointer.
PollEvent pollRowChoice(RowChoice& choice);
// What one polled event does: the pointer over a row, then the button or the
// key. A left or right button is let go (waitForRelease) before it counts.
RowStep stepRowChoice(RowChoice& choice, const PollEvent& event);
// A move the screen asks for itself; row is 1-based and kept inside the rows.
RowStep moveRowChoice(RowChoice& choice, RowMove move, int row = 0);

// ---- Colours and windows ---------------------------------------------------------

// WriteAt in the colours of one screen component (pair k for component k).
void writeInPair(int column, int row, ScreenComponent component, std::string_view text);
// What lies outside the ten components, the same in every colour set: the
// bare screen beneath the windows in its own light grey on black (a row
// blanked where a legend or a prompt was), and its white on black (the
// title line, the notice that there are no headings).
enum class PlainColour { grey, white };
void writePlain(int column, int row, std::string_view text, PlainColour colour = PlainColour::grey);
void blankPlainRow(int row);
// A shortcut letter (or a legend's key) in its component over text in the
// marked component: where the terminal would show the two alike, the letter
// is underlined as well.
void writeShortcutInPair(int column, int row, ScreenComponent letter, ScreenComponent marked,
                         std::string_view text);

// The part of a text written from `column` that lies on the screen: what
// would fall left of column 1 or right of column 80 is dropped. WriteAt runs
// on into the next row as video memory does, and a column read from a file
// may lie anywhere.
struct RowPiece {
    int column = 1;
    std::string_view text;  // empty when nothing of the text is on the screen
};
RowPiece pieceOnRow(int column, std::string_view text);
// writeInPair and writeShortcutInPair at a column read from a file: only the
// piece on the screen is drawn, nothing on a neighbouring row.
void writeOnRowInPair(int column, int row, ScreenComponent component, std::string_view text);
void writeShortcutOnRowInPair(int column, int row, ScreenComponent letter, ScreenComponent marked,
                              std::string_view text);

// A window with the usual cursor lines whose double-line border is drawn in
// the window frame's colours and whose interior is foreground on background.
// Not yet shown: see showHidden.
WindowHandle createFramedWindow(int left, int top, int right, int bottom, int foreground, int background);

// A window whose interior is drawn in `text`'s colours and whose double-line
// border is drawn in the window frame's, with the usual cursor lines. Not yet
// shown: see showHidden.
WindowHandle createComponentWindow(int left, int top, int right, int bottom,
                                   ScreenComponent text = componentWindowInterior);
// The same over a rectangle: its interior.
inline WindowHandle createComponentWindow(const ScreenRect& interior,
                                          ScreenComponent text = componentWindowInterior) {
    return createComponentWindow(interior.left, interior.top, interior.right, interior.bottom, text);
}

// A field typed over whole (console/field.h) in the colours of a component.
FieldEditor fieldInPair(ScreenComponent component, int column, int row, int width);

// Windows are shown and destroyed while the mouse pointer is hidden.
void showHidden(WindowHandle window);
void hideCurrentHidden();  // HideCurrentWindow
void destroyHidden(WindowHandle& window);

// The one-row " Please Wait... " window over columns 33 to 48 of row, shown
// while a file is written; the caller destroys it.
WindowHandle showPleaseWait(int row);

// ---- Command tables -----------------------------------------------------------------

// One row of a screen's command table, as a status line's item: its text
// at a column of the legend's row (the first shortcutLength characters, the
// key's name, in the shortcut colours), the key that gives the same command,
// and the command. Drawing, clicks, keys and the help all come from the same
// rows, so a part that moves takes its click area along and a key cannot be
// added without its help line. A row with no text is a key only.
template <typename Command>
struct LegendPart {
    int column;
    std::string_view text;
    int shortcutLength;
    Key key;             // Key{}: no key; a character key is compared in upper case
    Command command;     // Command::none: a part that is only shown
    int clickExtra = 0;  // columns after the text that count as the part
};

// A place the left button gives a command at, besides the legend. A rect
// with left 0 is one whose place the screen works out itself (its size is
// the user's); the row is still there for the help.
template <typename Command>
struct ClickArea {
    ScreenRect rect;
    std::string_view name;  // as the help names it: "an entry"
    Command command;
};

template <typename Command>
struct CommandHelp {
    Command command;
    std::string_view text;
};

struct LegendStyle {
    int row;
    ScreenComponent text, shortcut;
    bool fillRow;  // the whole row blank in the text colours first
};

// What a screen does with each key and click, and what F1 says about it.
template <typename Command>
struct CommandTable {
    std::string_view purpose;  // one line: what the screen is for
    LegendStyle legend;
    std::span<const LegendPart<Command>> parts;
    std::span<const ClickArea<Command>> areas;
    Command rightButton;  // the right button alone, let go
    std::span<const CommandHelp<Command>> help;
    bool legendClicks = true;  // off: the legend only names the keys
};

void fillLegendRow(const LegendStyle& style);
void drawLegendPart(const LegendStyle& style, int column, std::string_view text, int shortcutLength);

template <typename Command>
void drawLegend(const LegendStyle& style, std::span<const LegendPart<Command>> parts) {
    if (style.fillRow) fillLegendRow(style);
    for (const LegendPart<Command>& part : parts)
        if (!part.text.empty()) drawLegendPart(style, part.column, part.text, part.shortcutLength);
}
template <typename Command, std::size_t count>
void drawLegend(const LegendStyle& style, const std::array<LegendPart<Command>, count>& parts) {
    drawLegend(style, std::span<const LegendPart<Command>>(parts));
}

// The command of the part at (column, row), Command::none off the parts.
template <typename Command>
Command legendCommandAt(const LegendStyle& style, std::span<const LegendPart<Command>> parts, int column,
                        int row) {
    if (row != style.row) return Command::none;
    for (const LegendPart<Command>& part : parts) {
        const int end = part.column + static_cast<int>(part.text.size()) + part.clickExtra;
        if (!part.text.empty() && column >= part.column && column < end) return part.command;
    }
    return Command::none;
}
template <typename Command, std::size_t count>
Command legendCommandAt(const LegendStyle& style, const std::array<LegendPart<Command>, count>& parts,
                        int column, int row) {
    return legendCommandAt(style, std::span<const LegendPart<Command>>(parts), column, row);
}

inline bool keyMatches(const Key& wanted, const Key& key) {
    if (wanted.character == 0 && wanted.scan == 0) return false;
    if (wanted.character == 0 && wanted.scan == anyLetterKey.scan)
        return upperCharacter(key) >= 'A' && upperCharacter(key) <= 'Z';
    if (wanted.character == 0 && wanted.scan == anyDigitKey.scan)
        return key.character >= '0' && key.character <= '9';
    if (wanted.character == 0 && wanted.scan == anyCharacterKey.scan) return key.character != 0;
    if (wanted.character != 0) return key.character != 0 && upperCharacter(key) == wanted.character;
    return key.character == 0 && key.scan == wanted.scan;
}

// The command a key gives, Command::none for a key the table does not hold.
template <typename Command>
Command commandForKey(const CommandTable<Command>& table, const Key& key) {
    for (const LegendPart<Command>& part : table.parts)
        if (keyMatches(part.key, key)) return part.command;
    return Command::none;
}

// The command of a left click at (column, row): the click areas in their
// order, then the legend.
template <typename Command>
Command commandAt(const CommandTable<Command>& table, int column, int row) {
    for (const ClickArea<Command>& area : table.areas) {
        const ScreenRect& r = area.rect;
        if (r.left != 0 && column >= r.left && column <= r.right && row >= r.top && row <= r.bottom)
            return area.command;
    }
    return table.legendClicks ? legendCommandAt(table.legend, table.parts, column, row) : Command::none;
}

// ---- Help from a command table --------------------------------------------------------

TableHelp tableHelpFrom(std::string_view purpose, const std::vector<std::pair<int, std::string_view>>& help,
                        const std::vector<std::pair<int, Key>>& keys,
                        const std::vector<std::pair<int, std::string>>& clicks, bool legendClicks);

template <typename Command>
TableHelp tableHelp(const CommandTable<Command>& table) {
    std::vector<std::pair<int, std::string_view>> help;
    std::vector<std::pair<int, std::string>> clicks;
    std::vector<std::pair<int, Key>> keys;
    bool legendClicks = false;
    for (const CommandHelp<Command>& line : table.help)
        help.emplace_back(static_cast<int>(line.command), line.text);
    for (const LegendPart<Command>& part : table.parts) {
        if (part.key.character != 0 || part.key.scan != 0)
            keys.emplace_back(static_cast<int>(part.command), part.key);
        if (table.legendClicks && !part.text.empty() && part.command != Command::none) {
            legendClicks = true;
            if (part.key.character == 0 && part.key.scan == 0)
                clicks.emplace_back(static_cast<int>(part.command), "click " + std::string(part.text));
        }
    }
    for (const ClickArea<Command>& area : table.areas)
        clicks.emplace_back(static_cast<int>(area.command), "click " + std::string(area.name));
    if (table.rightButton != Command::none)
        clicks.emplace_back(static_cast<int>(table.rightButton), "right button");
    return tableHelpFrom(table.purpose, help, keys, clicks, legendClicks);
}

// The help window in the screen's colours (Window Frame, Window Interior,
// Window Shortcuts for the keys); any key or click closes it and is taken.
void showTableHelp(const TableHelp& help);
// Window Frame, Window Interior and Window Shortcuts, as the help is drawn.
HelpColours screenHelpColours();
// A field's keys (console/field.h) as a table's help.
TableHelp fieldHelp(std::string_view purpose, const FieldEditor& field);
// The lines and keys of more after those of help: a screen's own keys
// after those of the field or the choice it runs.
void appendHelp(TableHelp& help, const TableHelp& more);
template <typename Command>
void showCommandHelp(const CommandTable<Command>& table) {
    showTableHelp(tableHelp(table));
}

// ---- Choosing a letter of a text ----------------------------------------------------

// The arrows step through the letters, Enter takes the one shown, Esc or the
// right button keeps the old one, a click picks a letter. The screen's own
// table says what each does there and where its letters lie.
enum class LetterCommand { none, accept, cancel, right, left, pick };
inline constexpr std::array letterChoiceKeys{
    LegendPart<LetterCommand>{0, "", 0, {0, scanRight}, LetterCommand::right},
    LegendPart<LetterCommand>{0, "", 0, {0, scanLeft}, LetterCommand::left},
    LegendPart<LetterCommand>{0, "", 0, {keyEnter, 0}, LetterCommand::accept},
    LegendPart<LetterCommand>{0, "", 0, {keyEsc, 0}, LetterCommand::cancel},
};

// The command of one event of a letter choice; F1 shows the table's help. A
// left press waits to be let go and gives pick with release where it was:
// the caller turns one off its letters into none.
LetterCommand letterCommandFor(const CommandTable<LetterCommand>& table, const PollEvent& event,
                               ReleaseEvent& release);

// ---- Messages and prompts -----------------------------------------------------------

// Waits until a mouse button is down or a key is waiting. With discardKey the
// waiting keys are flushed and the program waits for the button to be let go
// again, so that the press that ended the wait acts on nothing else.
void waitForMessage(bool discardKey);

// Waits for Y or N (either case; Esc and the right button mean N), or a left
// click on the Y or the N at (yesColumn, row) or (noColumn, row). Keys typed
// meanwhile are flushed, so none reaches the screen behind.
// With a purpose, F1 shows these keys and clicks under it.
bool askYesNo(int row, int yesColumn, int noColumn, std::string_view purpose = {});
TableHelp yesNoHelp(std::string_view purpose);

// Before a screen opens a menu set: what killed runs left half done in its
// directory is finished. A pair of this set that cannot be finished yet (a
// read-only disk) is said to be half replaced, and the message waits.
void settleMenuSet(std::string_view directory, std::string_view menuSet);

// ---- A press that ended a message wait ------------------------------------------

// pollInput for loops whose message waits (waitForMessage without discarding)
// end on a press that the loop then acts on: while the last mouse status still
// shows the left or the right button alone, that state is the event, without
// asking the mouse again, so that the press is not lost. The caller lets the
// button go (waitForRelease) before it polls again.
PollEvent pollInputKeepingPress(PointerArea* area = nullptr);
