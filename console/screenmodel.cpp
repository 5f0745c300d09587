// The screen model and the drawing operations on it.
#include "console/core.h"

#include "console/codepage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

// Keeps the text screen as an array of character and attribute cells with a cursor, and draws into
// it by fixed position, as box frames, or as teletype text that wraps and scrolls inside a text
// area. Drawing changes only this model; the cells show once something passes it to devicePresent,
// as pumpInput does before it waits for input. The text area and a pending line wrap live beside
// the model and last from one WriteText to the next, so a reset has to cover them too. The rest
// answers which display adapter to report, from VLADAPTER or else from the device, and starts,
// ends and resets the console.
ScreenModel screen;

// The background takes the high four bits, the foreground the low four: 7 on 1 gives 0x17. Higher
// bits of either colour are cut off, so they cannot spill into the other half.
std::uint8_t makeAttribute(int foreground, int background) {
    return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

void WriteString(int column, int row, std::string_view text, int foreground, int background) {
    // Linear like video memory: past column 80 the next row, past the last
    // cell nothing.
    const std::uint8_t attribute = makeAttribute(foreground, background);
    // Positions count from 1, offsets from 0: row 2, column 5 is 80 + 4 = 84.
    long offset = static_cast<long>(row - 1) * screenColumns + (column - 1);
    for (unsigned char c : text) {
        if (offset >= static_cast<long>(screen.cells.size())) break;
        // Text that starts before the first cell loses only its leading characters, since the
        // offset still advances. The whole cell is replaced, so a mark from MarkShortcut must be
        // set after the text is written.
        if (offset >= 0) screen.cells[static_cast<std::size_t>(offset)] = Cell{c, attribute};
        ++offset;
    }
    screen.drawn = true;
}

// Adds the mark and its second attribute to cells already drawn; their character and normal
// attribute stay. Like WriteString it runs on linearly into the next row.
void MarkShortcut(int column, int row, int length, int markedForeground, int markedBackground) {
    const std::uint8_t marked = makeAttribute(markedForeground, markedBackground);
    long offset = static_cast<long>(row - 1) * screenColumns + (column - 1);
    for (int i = 0; i < length; ++i, ++offset) {
        if (offset >= static_cast<long>(screen.cells.size())) break;
        if (offset < 0) continue;
        Cell& cell = screen.cells[static_cast<std::size_t>(offset)];
        cell.shortcut = true;
        cell.marked = marked;
    }
}

// Clears the full screen whatever the text area is, and leaves the cursor and a pending wrap as
// they were.
void ClearScreen(int foreground, int background) {
    screen.cells.fill(Cell{' ', makeAttribute(foreground, background)});
    screen.drawn = true;
}

// After the last column of the text area the line wraps only when more text
// follows, so a line exactly as wide as the area followed by CR LF leaves no
// blank line. Moving the cursor forgets it.
static bool wrapPending = false;

// Clamps to the screen, not to the text area; WriteText itself brings back a cursor that lies
// outside the area.
void MoveCursor(int column, int row) {
    wrapPending = false;
    screen.cursorColumn = std::clamp(column, 1, screenColumns);
    screen.cursorRow = std::clamp(row, 1, screenRows);
}

void SetCursorVisible(int how) {
    if (how == cursorOff) screen.cursorVisible = false;
    if (how == cursorOn) screen.cursorVisible = true;
}

// ---- Boxes -----------------------------------------------------------------

namespace {

constexpr std::uint8_t horizontalLine[2] = {0xC4, 0xCD};  // ─ ═
constexpr std::uint8_t verticalLine[2] = {0xB3, 0xBA};    // │ ║
// Corners indexed [horizontal double][vertical double].
constexpr std::uint8_t cornerTopLeft[2][2] = {{0xDA, 0xD6}, {0xD5, 0xC9}};      // ┌╓ ╒╔
constexpr std::uint8_t cornerTopRight[2][2] = {{0xBF, 0xB7}, {0xB8, 0xBB}};     // ┐╖ ╕╗
constexpr std::uint8_t cornerBottomLeft[2][2] = {{0xC0, 0xD3}, {0xD4, 0xC8}};   // └╙ ╘╚
constexpr std::uint8_t cornerBottomRight[2][2] = {{0xD9, 0xBD}, {0xBE, 0xBC}};  // ┘╜ ╛╝

// Cells off the screen are dropped, so a frame that is partly outside is clipped and does not run
// on into the next row as WriteString does.
void putCell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
    cellAt(column, row) = Cell{character, attribute};
}

}  // namespace

void drawFrame(int left, int top, int right, int bottom, int style, std::uint8_t attribute, bool hasLeft,
               bool hasTop, bool hasRight, bool hasBottom) {
    // Below 16 the style is four bits that make a side double: 1 left, 2 top, 4 right, 8 bottom.
    // Style 10 has double top and bottom with single sides, so its top left corner is
    // cornerTopLeft[1][0], 0xD5. From 16 on, the low byte is the character for the entire frame.
    const bool fill = style >= 16;
    const auto fillChar = static_cast<std::uint8_t>(style & 0xFF);
    const int l = (style & 1) ? 1 : 0, t = (style & 2) ? 1 : 0, r = (style & 4) ? 1 : 0,
              b = (style & 8) ? 1 : 0;
    // A side without its neighbour runs through to the end of the frame.
    for (int c = hasLeft ? left + 1 : left; c <= (hasRight ? right - 1 : right); ++c) {
        if (hasTop) putCell(c, top, fill ? fillChar : horizontalLine[t], attribute);
        if (hasBottom) putCell(c, bottom, fill ? fillChar : horizontalLine[b], attribute);
    }
    for (int rw = hasTop ? top + 1 : top; rw <= (hasBottom ? bottom - 1 : bottom); ++rw) {
        if (hasLeft) putCell(left, rw, fill ? fillChar : verticalLine[l], attribute);
        if (hasRight) putCell(right, rw, fill ? fillChar : verticalLine[r], attribute);
    }
    // A corner needs both of its sides. In a frame one column wide the right corners overwrite the
    // left ones, and in one a single row high the bottom corners overwrite the top ones.
    if (hasTop && hasLeft) putCell(left, top, fill ? fillChar : cornerTopLeft[t][l], attribute);
    if (hasTop && hasRight) putCell(right, top, fill ? fillChar : cornerTopRight[t][r], attribute);
    if (hasBottom && hasLeft) putCell(left, bottom, fill ? fillChar : cornerBottomLeft[b][l], attribute);
    if (hasBottom && hasRight) putCell(right, bottom, fill ? fillChar : cornerBottomRight[b][r], attribute);
    screen.drawn = true;
}

// Draws the border only; what is inside stays. Reversed edges draw nothing.
void DrawBox(int left, int top, int right, int bottom, int style, int foreground, int background) {
    if (right < left || bottom < top) return;
    drawFrame(left, top, right, bottom, style, makeAttribute(foreground, background), true, true, true, true);
}

// ---- Teletype output --------------------------------------------------------

namespace {

struct TextArea {
    int left = 1, top = 1, right = screenColumns, bottom = screenRows;
};
TextArea textArea;

// Rows are copied from the top down, so each source row is read before it is overwritten. An area
// of one row is just blanked.
void scrollTextArea(std::uint8_t attribute) {
    for (int row = textArea.top; row < textArea.bottom; ++row)
        for (int column = textArea.left; column <= textArea.right; ++column)
            cellAt(column, row) = cellAt(column, row + 1);
    for (int column = textArea.left; column <= textArea.right; ++column)
        cellAt(column, textArea.bottom) = Cell{' ', attribute};
}

// Keeps the column, so a bare LF goes straight down. On the last row the cursor stays and the
// contents move up.
void newLine(std::uint8_t attribute) {
    if (screen.cursorRow < textArea.bottom) {
        ++screen.cursorRow;
    } else {
        scrollTextArea(attribute);
    }
}

}  // namespace

void resetTextArea() {
    textArea = TextArea{};
    wrapPending = false;
}

void SetTextArea(int left, int top, int right, int bottom) {
    left = std::clamp(left, 1, screenColumns);
    right = std::clamp(right, 1, screenColumns);
    top = std::clamp(top, 1, screenRows);
    bottom = std::clamp(bottom, 1, screenRows);
    // Clamping comes first, so columns 90 to 100 become the single column 80 and are accepted.
    // Only a reversed area is refused, and then the old area and cursor remain.
    if (right < left || bottom < top) return;
    textArea = TextArea{left, top, right, bottom};
    MoveCursor(left, top);
}

void WriteText(std::string_view text, int foreground, int background) {
    const std::uint8_t attribute = makeAttribute(foreground, background);
    // A cursor left outside the area starts at its top left.
    if (screen.cursorColumn < textArea.left || screen.cursorColumn > textArea.right ||
        screen.cursorRow < textArea.top || screen.cursorRow > textArea.bottom) {
        screen.cursorColumn = textArea.left;
        screen.cursorRow = textArea.top;
    }
    bool wrap = wrapPending;
    for (unsigned char c : text) {
        // CR and the bell do not trigger the wrap. After 80 characters in a full-width area the
        // cursor still stands on column 80; CR cancels the wrap and the LF after it moves down
        // just once.
        if (wrap && c != '\r' && c != 7) {
            wrap = false;
            if (c == '\b') continue;  // back onto the last column
            screen.cursorColumn = textArea.left;
            newLine(attribute);
            if (c == '\n') continue;  // the wrap was the line break
        }
        switch (c) {
        case '\r':
            wrap = false;
            screen.cursorColumn = textArea.left;
            break;
        case '\n':
            newLine(attribute);
            break;
        case '\b':
            if (screen.cursorColumn > textArea.left) --screen.cursorColumn;
            break;
        case 7:
            deviceBell();
            break;
        default:
            // Other control bytes, tab included, are stored as characters and advance the cursor.
            cellAt(screen.cursorColumn, screen.cursorRow) = Cell{c, attribute};
            if (screen.cursorColumn < textArea.right) {
                ++screen.cursorColumn;
            } else {
                wrap = true;
            }
            break;
        }
    }
    // Carried over so that a line split between two calls wraps just as it would in one.
    wrapPending = wrap;
    screen.drawn = true;
}

// Printed text carries names from files and the environment: their bytes go
// out as glyphs, never as controls for the user's terminal.
void WriteStandardOutput(std::string_view text) { deviceWriteStandardOutput(printableText(text)); }
void WriteStandardError(std::string_view text) { deviceWriteStandardError(printableText(text)); }
// The line end is added after the conversion, so it goes out as a real line feed.
void WriteStandardOutputLine(std::string_view text) { deviceWriteStandardOutput(printableLine(text) + "\n"); }
void WriteStandardErrorLine(std::string_view text) { deviceWriteStandardError(printableLine(text) + "\n"); }

// ---- Adapters and video state -------------------------------------------------

namespace {

// VLADAPTER lists the adapters to report, for terminals detected wrongly.
// unknown gets the first word that is no adapter name (as typed).
bool adaptersFromEnvironment(AdapterFlags& flags, std::string* unknown = nullptr) {
    const char* value = std::getenv("VLADAPTER");
    // Unset and empty both return false, which sends the callers to the device for an answer.
    if (value == nullptr || *value == '\0') return false;
    flags = AdapterFlags{};
    std::string word, typed;
    // The added comma ends the last word like the others, so the loop needs no extra step after
    // it.
    const std::string list = std::string(value) + ",";
    for (char ch : list) {
        if (ch != ',') {
            // Blanks are dropped wherever they stand, even inside a word.
            if (ch != ' ' && ch != '\t') {
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                typed += ch;
            }
            continue;
        }
        if (word == "HERCULES")
            flags.hercules = true;
        else if (word == "MDA")
            flags.mda = true;
        else if (word == "CGA")
            flags.cga = true;
        else if (word == "MCGA")
            flags.mcga = true;
        else if (word == "EGA")
            flags.ega = true;
        else if (word == "VGA")
            flags.vga = true;
        else if (!word.empty() && word != "NONE" && unknown != nullptr && unknown->empty())
            *unknown = typed;
        word.clear();
        typed.clear();
    }
    return true;
}

// False when no flag is set, which is why GetVideoState handles an empty list itself.
bool onlyMonochrome(const AdapterFlags& f) {
    return (f.hercules || f.mda) && !(f.cga || f.mcga || f.ega || f.vga);
}

}  // namespace

std::string unknownAdapterWord() {
    AdapterFlags flags;
    std::string unknown;
    adaptersFromEnvironment(flags, &unknown);
    return unknown;
}

AdapterFlags AdapterPresence() {
    AdapterFlags flags;
    // A list of only NONE or unknown words still counts as an answer: no adapter is reported and
    // the device is not asked.
    if (adaptersFromEnvironment(flags)) return flags;
    if (deviceMonochrome()) {
        flags.mda = true;
    } else {
        flags.ega = true;
        flags.vga = true;
    }
    return flags;
}

VideoState GetVideoState() {
    AdapterFlags flags;
    bool monochrome = false;
    if (adaptersFromEnvironment(flags)) {
        // A list without a known adapter does not say whether there is colour, so the device
        // decides. "MDA" alone gives kind 1 and mode 7, while "MDA,VGA" counts as colour and gives
        // 2 and 3.
        const bool none = !(flags.hercules || flags.mda || flags.cga || flags.mcga || flags.ega || flags.vga);
        monochrome = none ? deviceMonochrome() : onlyMonochrome(flags);
    } else {
        monochrome = deviceMonochrome();
    }
    VideoState state;
    state.kind = monochrome ? 1 : 2;
    state.mode = monochrome ? 7 : 3;
    return state;
}

// ---- Start and end ------------------------------------------------------------

void InitConsole() {
    resetTextArea();
    screen.cursorTop = 12;
    screen.cursorBottom = 13;
}

void ShutdownConsole() { deviceShutdown(screen); }

bool TerminalPresent() { return deviceHasTerminal(); }

void ShutdownConsoleBlank() {
    // The device is shown a blank screen; the model keeps what was drawn.
    ScreenModel blank;
    blank.drawn = screen.drawn;  // a screen never drawn is not started just to be left
    if (blank.drawn) devicePresent(blank);
    deviceShutdown(blank);
}

void ResetConsole() {
    screen = ScreenModel{};
    resetWindows();
    // The text area lies outside ScreenModel, so a new model alone would leave later WriteText
    // calls confined to the old area.
    resetTextArea();
    inputQueue.clear();
    driver = DriverState{};
    mouse = MouseState{};
    // Polls counted before the reset must not make PeekKey or MouseStatus take the next caller for
    // a loop that asks only one device.
    peeksSinceMouseStatus = 0;
    statusesSinceKeyboard = 0;
    mouseStateUnanswered = false;
}
