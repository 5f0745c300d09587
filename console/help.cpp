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
    {scanAltP, "Alt-P"}, {scanAltD, "Alt-D"}, {scanAltN, "Alt-N"},
};

// Any key or click; what it was does not matter.
void takeOneInput() {
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        if (mouse.buttons != 0) {
            MouseWaitRelease();
            return;
        }
        if (mouse.wheel != 0) return;
        Key waiting;
        if (PeekKey(waiting)) {
            ReadKey();
            return;
        }
    }
}

}  // namespace

std::string keyName(const Key& key) {
    if (key.character == 0) {
        for (const NamedScan& named : namedScans)
            if (named.scan == key.scan) return std::string(named.name);
        if (key.scan >= scanF1 && key.scan < scanF1 + 10) return "F" + std::to_string(key.scan - scanF1 + 1);
        return "scan " + std::to_string(key.scan);
    }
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
    std::size_t keysWidth = 0, whatWidth = 0;
    for (const HelpLine& line : lines) {
        keysWidth = std::max(keysWidth, line.keys.size());
        whatWidth = std::max(whatWidth, line.what.size());
    }
    const int width =
        std::min(widest, static_cast<int>(std::max(purpose.size(), keysWidth + 2 + whatWidth)) + 2);
    const int shown = std::min(static_cast<int>(lines.size()), tallest - 2);
    const int height = shown + 2;
    const int left = (screenColumns - width) / 2 + 1, top = (screenRows - height) / 2 + 1;
    const int right = left + width - 1, bottom = top + height - 1;

    const ScreenModel before = screen;
    // Cursor lines 7 to 0: nothing is typed here.
    WindowHandle window =
        CreateWindow(left, top, right, bottom, 7, 0, colours.textForeground, colours.textBackground,
                     borderDouble, colours.frameForeground, colours.frameBackground);
    MouseHide();
    ShowWindow(window);
    SetCursorVisible(cursorOff);
    const auto put = [&](int column, int row, std::string_view text, int foreground, int background) {
        const int room = right - column + 1;
        if (room > 0)
            WriteString(column, row, text.substr(0, static_cast<std::size_t>(room)), foreground, background);
    };
    put(left + 1, top, purpose, colours.textForeground, colours.textBackground);
    for (int i = 0; i < shown; ++i) {
        const HelpLine& line = lines[static_cast<std::size_t>(i)];
        const int row = top + 2 + i;
        put(left + 1, row, line.keys, colours.keyForeground, colours.keyBackground);
        put(left + 3 + static_cast<int>(keysWidth), row, line.what, colours.textForeground,
            colours.textBackground);
    }
    MouseShow();

    takeOneInput();

    MouseHide();
    DestroyWindow(window);
    MouseShow();
    MoveCursor(before.cursorColumn, before.cursorRow);
    SetCursorVisible(before.cursorVisible ? cursorOn : cursorOff);
}
