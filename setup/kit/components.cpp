/*
 * Puts text and windows on the screen in the colours of a named component, looked up in colourPair
 * at the moment of drawing, so a changed colour set shows from the next draw on. The text helpers
 * end in writeInPair or writePlain, and the ones for columns read from a file cut the text to the
 * row first. Windows are made hidden, then shown and destroyed with the mouse pointer off.
 */
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <algorithm>
#include <string>

void writeInPair(int column, int row, ScreenComponent component, std::string_view text) {
    const ColourPair& colours = colourPair[component];
    WriteAt(column, row, colours.foreground, colours.background, text);
}

void writePlain(int column, int row, std::string_view text, PlainColour colour) {
    WriteAt(column, row, colour == PlainColour::white ? colourWhite : colourLightGrey, colourBlack, text);
}

void blankPlainRow(int row) { writePlain(1, row, std::string(screenColumns, ' ')); }

void writeShortcutInPair(int column, int row, ScreenComponent letter, ScreenComponent marked,
                         std::string_view text) {
    // The text goes down first because MarkShortcut is handed only a position and a length, not
    // the characters.
    writeInPair(column, row, letter, text);
    const ColourPair& colours = colourPair[marked];
    MarkShortcut(column, row, static_cast<int>(text.size()), colours.foreground, colours.background);
}

// Clips to columns 1 to 80 without copying, so the piece is a view that lasts only as long as the
// caller's text. Six letters at column -2 cover -2 to 3: first is 1, last is 3, and the final
// three letters remain. Empty text gives last = column - 1, hence an empty piece.
RowPiece pieceOnRow(int column, std::string_view text) {
    const long first = std::max(1L, static_cast<long>(column));
    const long last = std::min(static_cast<long>(screenColumns), column + static_cast<long>(text.size()) - 1);
    if (first > last) return RowPiece{};
    return RowPiece{static_cast<int>(first), text.substr(static_cast<std::size_t>(first - column),
                                                         static_cast<std::size_t>(last - first + 1))};
}

void writeOnRowInPair(int column, int row, ScreenComponent component, std::string_view text) {
    const RowPiece piece = pieceOnRow(column, text);
    if (!piece.text.empty()) writeInPair(piece.column, row, component, piece.text);
}

void writeShortcutOnRowInPair(int column, int row, ScreenComponent letter, ScreenComponent marked,
                              std::string_view text) {
    const RowPiece piece = pieceOnRow(column, text);
    if (!piece.text.empty()) writeShortcutInPair(piece.column, row, letter, marked, piece.text);
}

namespace {

constexpr int cursorTop = 12, cursorBottom = 13;

}  // namespace

WindowHandle createFramedWindow(int left, int top, int right, int bottom, int foreground, int background) {
    const ColourPair& frame = colourPair[componentWindowFrame];
    return CreateWindow(left, top, right, bottom, cursorTop, cursorBottom, foreground, background,
                        borderDouble, frame.foreground, frame.background);
}

WindowHandle createComponentWindow(int left, int top, int right, int bottom, ScreenComponent text) {
    const ColourPair& interior = colourPair[text];
    return createFramedWindow(left, top, right, bottom, interior.foreground, interior.background);
}

WindowHandle showPleaseWait(int row) {
    // Cursor lines 7 to 0: this window is never typed in.
    constexpr int left = 33, right = 48, messageCursorTop = 7, messageCursorBottom = 0;
    const ColourPair& interior = colourPair[componentWindowInterior];
    const ColourPair& frame = colourPair[componentWindowFrame];
    WindowHandle window =
        CreateWindow(left, row, right, row, messageCursorTop, messageCursorBottom, interior.foreground,
                     interior.background, borderDouble, frame.foreground, frame.background);
    // The window is shown before its text is written at screen coordinates. The message is 16
    // characters with its blanks, exactly columns 33 to 48.
    showHidden(window);
    writeInPair(left, row, componentWindowShortcuts, " Please Wait... ");
    return window;
}

FieldEditor fieldInPair(ScreenComponent component, int column, int row, int width) {
    const ColourPair& colours = colourPair[component];
    return typedOverField(column, row, width, colours.foreground, colours.background);
}

void showHidden(WindowHandle window) {
    MouseHide();
    ShowWindow(window);
    MouseShow();
}

void hideCurrentHidden() {
    MouseHide();
    HideCurrentWindow();
    MouseShow();
}

void destroyHidden(WindowHandle& window) {
    MouseHide();
    DestroyWindow(window);
    MouseShow();
}

// Blanks the whole row, so it has to run before any part of the legend is drawn.
void fillLegendRow(const LegendStyle& style) {
    writeInPair(1, style.row, style.text, std::string(screenColumns, ' '));
}

void drawLegendPart(const LegendStyle& style, int column, std::string_view text, int shortcutLength) {
    // The whole part is drawn in the text colours, then its first shortcutLength characters are
    // written over in the shortcut colours. For "F1 Help" and a length of 2 only "F1" changes. A
    // length past the end of the text just takes all of it.
    writeInPair(column, style.row, style.text, text);
    writeShortcutInPair(column, style.row, style.shortcut, style.text,
                        text.substr(0, static_cast<std::size_t>(shortcutLength)));
}
