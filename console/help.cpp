/*
 * Turns keys into the names a user reads and shows a help window until one input arrives.
 * showHelpWindow first places every key name and description in rows and columns relative to the
 * window, then derives the window's size from them, and last draws the pieces clipped to it.
 * takeOneInput keeps the window open and uses up the input that ends it. The text cursor's state
 * is saved before the window is created and set again once it is destroyed.
 */
#include "console/help.h"

#include "console/core.h"

#include <algorithm>

namespace {

struct NamedScan {
    std::uint8_t scan;
    std::string_view name;
};

constexpr NamedScan namedScans[] = {
    {scanHome, "Home"},  {scanUp, "Up"},      {scanPgUp, "PgUp"},  {scanLeft, "Left"}, {scanRight, "Right"},
    {scanEnd, "End"},    {scanDown, "Down"},  {scanPgDn, "PgDn"},  {scanIns, "Ins"},   {scanDel, "Del"},
    {scanAltP, "Alt-P"}, {scanAltD, "Alt-D"}, {scanAltN, "Alt-N"}, {15, "Shift-Tab"},
};

// Any key or click; what it was does not matter.
void takeOneInput() {
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        if (mouse.buttons != 0) {
            // Without this wait the screen underneath would still find the button down.
            MouseWaitRelease();
            return;
        }
        if (mouse.wheel != 0) return;
        Key waiting;
        // PeekKey only looks, so the loop can go on polling the mouse; ReadKey then removes the
        // key.
        if (PeekKey(waiting)) {
            ReadKey();
            return;
        }
    }
}

}  // namespace

std::string keyName(const Key& key) {
    // The class keys share character 0 with the extended keys, so their scan codes are tested
    // first; otherwise anyLetterKey would come out as "scan 254".
    if (key.character == 0) {
        if (key.scan == anyLetterKey.scan) return "Letter";
        if (key.scan == anyDigitKey.scan) return "Digit";
        if (key.scan == anyCharacterKey.scan) return "Character";
        for (const NamedScan& named : namedScans)
            if (named.scan == key.scan) return std::string(named.name);
        if (key.scan >= scanF1 && key.scan < scanF1 + 10) return "F" + std::to_string(key.scan - scanF1 + 1);
        return "scan " + std::to_string(key.scan);
    }
    // These come before the Ctrl range because some lie inside it: Tab is 9 and would read
    // "Ctrl-I".
    switch (key.character) {
    case keyEnter:
        return "Enter";
    case keyEsc:
        return "Esc";
    case keyTab:
        return "Tab";
    case keyBackspace:
        return "Backspace";
    case ' ':
        return "Space";
    default:
        break;
    }
    if (key.character >= 1 && key.character <= 26)
        return std::string("Ctrl-") + static_cast<char>('A' + key.character - 1);
    const char character = static_cast<char>(key.character);
    return std::string(
        1, character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character);
}

void showHelpWindow(std::string_view purpose, const std::vector<HelpLine>& lines,
                    const HelpColours& colours) {
    constexpr int widest = screenColumns - 4, tallest = screenRows - 4;
    // A key column of at most 22: longer key names push their text along,
    // or down a row where it would not fit.
    int keysWidth = 0;
    for (const HelpLine& line : lines) keysWidth = std::max(keysWidth, static_cast<int>(line.keys.size()));
    keysWidth = std::min(keysWidth, 22);
    // With keysWidth 10, "Enter" has its text at column 12, while a key name of 30 characters
    // moves it to 32.
    const auto textColumn = [&](const HelpLine& line) {
        return std::max(keysWidth, static_cast<int>(line.keys.size())) + 2;
    };
    int inside = static_cast<int>(purpose.size());
    for (const HelpLine& line : lines)
        inside = std::max(inside, textColumn(line) + static_cast<int>(line.what.size()));
    inside = std::min(inside, widest - 2);
    struct Placed {
        int row;  // from 0 under the purpose's blank line
        int column;
        std::string_view text;
        bool key;
    };
    // The pieces hold views into lines, which must stay unchanged until they are drawn.
    std::vector<Placed> placed;
    int row = 0;
    for (const HelpLine& line : lines) {
        placed.push_back(Placed{row, 0, line.keys, true});
        // Example: inside is 74, the text column 12 and the text 70 long. That needs 82, so the
        // text goes down a row and starts at keysWidth + 2. The column's test below repeats this
        // one, so row and column agree.
        if (textColumn(line) + static_cast<int>(line.what.size()) > inside) ++row;
        const int column =
            textColumn(line) + static_cast<int>(line.what.size()) > inside ? keysWidth + 2 : textColumn(line);
        placed.push_back(Placed{row, column, line.what, false});
        ++row;
    }
    // The 2 added are the purpose and its blank line; the cap keeps room for them within tallest.
    const int height = std::min(row, tallest - 2) + 2;
    const int width = inside + 2;
    // Centred: on 80 columns a width of 76 gives left 3 and right 78.
    const int left = (screenColumns - width) / 2 + 1, top = (screenRows - height) / 2 + 1;
    const int right = left + width - 1, bottom = top + height - 1;

    // Read before the window is shown and the cursor switched off, as both would be lost by then.
    const int cursorColumn = screen.cursorColumn, cursorRow = screen.cursorRow;
    const bool cursorVisible = screen.cursorVisible;
    // Cursor lines 7 to 0: nothing is typed here.
    WindowHandle window =
        CreateWindow(left, top, right, bottom, 7, 0, colours.textForeground, colours.textBackground,
                     borderDouble, colours.frameForeground, colours.frameBackground);
    MouseHide();
    ShowWindow(window);
    SetCursorVisible(cursorOff);
    const auto put = [&](int column, int line, std::string_view text, int foreground, int background) {
        // A piece starting past the right edge has no room and is skipped; a negative room cast to
        // size_t would be a huge length and cut nothing. Rows below bottom are dropped.
        const int room = right - column + 1;
        if (room > 0 && line <= bottom)
            WriteString(column, line, text.substr(0, static_cast<std::size_t>(room)), foreground, background);
    };
    put(left + 1, top, purpose, colours.textForeground, colours.textBackground);
    for (const Placed& piece : placed) {
        put(left + 1 + piece.column, top + 2 + piece.row, piece.text,
            piece.key ? colours.keyForeground : colours.textForeground,
            piece.key ? colours.keyBackground : colours.textBackground);
    }
    MouseShow();

    takeOneInput();

    MouseHide();
    DestroyWindow(window);
    MouseShow();
    MoveCursor(cursorColumn, cursorRow);
    SetCursorVisible(cursorVisible ? cursorOn : cursorOff);
}
