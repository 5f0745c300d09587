// C_HOTKEYS: the letters of the menu hotkey and the repeat key (Alt plus a letter).
#include "setup/settings/settings.h"

#include "setup/kit/kit.h"
#include "setup/state.h"

#include <array>

namespace {

// The PC keyboard's scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> letterScans{0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// "Alt-" in the label's characters 24 to 27, then two blanks.
std::string hotkeyLabel(std::string_view name) { return listLabel(name, 23) + "Alt-  "; }

void drawHotkey(int row, bool highlighted) {
    const ScreenComponent colours = highlighted ? componentWindowHighlighter : componentWindowInterior;
    const bool menuKey = row == 1;
    writeInPair(48, row + 5, colours, hotkeyLabel(menuKey ? "Velmora:" : "Repeat Key:"));
    const char letter = static_cast<char>(menuKey ? settings.menuHotkeyLetter : settings.repeatHotkeyLetter);
    writeInPair(75, row + 5, colours, std::string(1, letter));
}

}  // namespace

std::uint8_t letterScanCode(std::uint8_t letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return letterScans[static_cast<std::size_t>(letter - 'A')];
}

std::uint8_t editHotkeys() {
    const SettingsRecord saved = settings;
    WindowHandle window = createComponentWindow(48, 6, 76, 7);
    showHidden(window);
    writeInPair(58, 5, componentWindowShortcuts, " Hotkeys ");
    drawHotkey(1, false);
    drawHotkey(2, false);
    int selection = 1;
    drawHotkey(selection, true);
    SetCursorVisible(7);

    PointerArea area{.left = 48, .top = 6, .right = 76, .bottom = 7};
    bool accepted = false;
    for (bool done = false; !done;) {
        MoveCursor(75, selection + 5);
        const PollEvent event = pollInput(&area);
        if (event.pointed && event.row - 5 != selection) {
            drawHotkey(selection, false);
            selection = event.row - 5;
            drawHotkey(selection, true);
            MoveCursor(75, selection + 5);
        }
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
        case PollKind::right:
            MouseWaitRelease();
            accepted = event.kind == PollKind::left;
            done = true;
            break;
        case PollKind::key: {
            const std::uint8_t scan = letterScanCode(event.key.character);
            if (scan != 0) {
                const std::uint8_t letter = upperCharacter(event.key);
                if (selection == 1) {
                    settings.menuHotkeyLetter = letter;
                    settings.menuHotkeyScan = scan;
                } else {
                    settings.repeatHotkeyLetter = letter;
                    settings.repeatHotkeyScan = scan;
                }
                drawHotkey(selection, true);
            }
            if (scan != 0 || extendedScan(event.key) == scanDown || extendedScan(event.key) == scanUp) {
                drawHotkey(selection, false);
                selection = nextRow(selection, 2);
                drawHotkey(selection, true);
            } else if (event.key.character == keyEnter || event.key.character == keyEsc) {
                accepted = event.key.character == keyEnter;
                done = true;
            }
            break;
        }
        }
    }
    SetCursorVisible(6);
    if (accepted) {
        saveSettingsFile();
    } else {
        settings.menuHotkeyScan = saved.menuHotkeyScan;
        settings.repeatHotkeyScan = saved.repeatHotkeyScan;
        settings.menuHotkeyLetter = saved.menuHotkeyLetter;
        settings.repeatHotkeyLetter = saved.repeatHotkeyLetter;
    }
    destroyHidden(window);
    return accepted ? 0 : 1;
}
