/*
 * Wraps the screen library's writes and windows so that colours come from colourPair by component,
 * and windows appear and vanish with the mouse pointer hidden.
 */
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <string>

void writeInPair(int column, int row, ScreenComponent component, std::string_view text) {
    const ColourPair& colours = colourPair[component];
    WriteAt(column, row, colours.foreground, colours.background, text);
}

WindowHandle createComponentWindow(int left, int top, int right, int bottom, ScreenComponent text) {
    constexpr int cursorTop = 12, cursorBottom = 13, doubleBorder = 15;
    const ColourPair& interior = colourPair[text];
    // The frame's colours do not follow the text argument; only the interior's do.
    const ColourPair& frame = colourPair[componentWindowFrame];
    return CreateWindow(left, top, right, bottom, cursorTop, cursorBottom, interior.foreground,
                        interior.background, doubleBorder, frame.foreground, frame.background);
}

void showHidden(WindowHandle window) {
    MouseHide();
    ShowWindow(window);
    MouseShow();
}

void destroyHidden(WindowHandle& window) {
    MouseHide();
    DestroyWindow(window);
    MouseShow();
}

void fillLegendRow(const LegendStyle& style) {
    writeInPair(1, style.row, style.text, std::string(screenColumns, ' '));
}

void drawLegendPart(const LegendStyle& style, int column, std::string_view text, int shortcutLength) {
    writeInPair(column, style.row, style.text, text);
    // The shortcut goes over the text just written, so it must come second: "Ins-Insert" with
    // length 3 recolours "Ins".
    writeInPair(column, style.row, style.shortcut, text.substr(0, static_cast<std::size_t>(shortcutLength)));
}
