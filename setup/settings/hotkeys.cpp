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

// Row 1 is the menu hotkey and any other row the repeat key; they stand on screen rows 6 and 7.
// The label ends in two blanks at columns 75 and 76, and the letter is written over the first, so
// the label has to come first.
void drawHotkey(int row, bool highlighted) {
    const ScreenComponent colours = highlighted ? componentWindowHighlighter : componentWindowInterior;
    const bool menuKey = row == 1;
    writeInPair(48, row + 5, colours, hotkeyLabel(menuKey ? "Velmora:" : "Repeat Key:"));
    const char letter = static_cast<char>(menuKey ? settings.menuHotkeyLetter : settings.repeatHotkeyLetter);
    writeInPair(75, row + 5, colours, std::string(1, letter));
}

// The cursor follows the highlight.
void showMove(const RowChoice& choice, const RowStep& step) {
    // Without a move neither the rows nor the cursor change, so callers may pass every step they
    // get.
    if (!step.moved) return;
    drawHotkey(step.previousSelection, false);
    drawHotkey(choice.selection, true);
    MoveCursor(75, choice.selection + 5);
}

// Columns 48 to 76 are the 29 characters of the label: 23 for the name, 4 for "Alt-" and 2 blanks.
constexpr ScreenRect hotkeyRows{.left = 48, .top = 6, .right = 76, .bottom = 7};

// Only letters are commands of this screen; moving, accepting and cancelling come from the row
// choice as outcomes.
enum class HotkeyCommand { none, letter };
constexpr std::array hotkeyKeys{LegendPart<HotkeyCommand>{0, "", 0, anyLetterKey, HotkeyCommand::letter}};
constexpr std::array hotkeyHelpLines{
    CommandHelp<HotkeyCommand>{HotkeyCommand::letter, "the row's key becomes Alt and that letter"}};
constexpr CommandTable<HotkeyCommand> hotkeyCommands{.purpose = "",
                                                     .legend = {},
                                                     .parts = hotkeyKeys,
                                                     .areas = {},
                                                     .rightButton = HotkeyCommand::none,
                                                     .help = hotkeyHelpLines};

RowChoice hotkeyChoice() {
    RowChoice choice = rowChoiceOver(hotkeyRows, 1);
    choice.purpose = "Hotkeys: the menu hotkey and the repeat key, Alt and a letter.";
    choice.screenHelp = tableHelp(hotkeyCommands);
    return choice;
}

}  // namespace

TableHelp hotkeyHelp() { return rowChoiceHelp(hotkeyChoice()); }

// Takes either case and returns 0 for anything but A to Z, which editHotkeys uses as "no letter".
// For 'q' the letter becomes 'Q', index 16 in the table, and the result is 0x10.
std::uint8_t letterScanCode(std::uint8_t letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return letterScans[static_cast<std::size_t>(letter - 'A')];
}

// Returns 0 when the keys were accepted and saved, 1 when cancelled. Typed letters go straight
// into the global settings, since drawHotkey shows them from there.
std::uint8_t editHotkeys() {
    // The whole record is copied, but a cancel takes back only the four hotkey bytes.
    const SettingsRecord saved = settings;
    WindowHandle window = createComponentWindow(hotkeyRows);
    showHidden(window);
    writeInPair(58, 5, componentWindowShortcuts, " Hotkeys ");
    drawHotkey(1, false);
    drawHotkey(2, false);
    RowChoice choice = hotkeyChoice();
    drawHotkey(choice.selection, true);
    SetCursorVisible(cursorOn);

    RowOutcome outcome = RowOutcome::none;
    while (outcome != RowOutcome::accepted && outcome != RowOutcome::cancelled) {
        // showMove places the cursor only after a move, so the first turn needs this.
        MoveCursor(75, choice.selection + 5);
        const PollEvent event = pollRowChoice(choice);
        const RowStep step = stepRowChoice(choice, event);
        showMove(choice, step);
        outcome = step.outcome;
        const bool typedLetter =
            outcome == RowOutcome::key && commandForKey(hotkeyCommands, event.key) == HotkeyCommand::letter;
        const std::uint8_t scan = typedLetter ? letterScanCode(event.key.character) : 0;
        // A zero covers both a step that was no typed letter and a character without a scan code.
        // The continue goes to the loop's condition, so accepting and cancelling end the loop from
        // here.
        if (scan == 0) continue;
        const std::uint8_t letter = upperCharacter(event.key);
        // Letter and scan code are stored together, as they must describe the same key: the letter
        // is what the screen shows.
        if (choice.selection == 1) {
            settings.menuHotkeyLetter = letter;
            settings.menuHotkeyScan = scan;
        } else {
            settings.repeatHotkeyLetter = letter;
            settings.repeatHotkeyScan = scan;
        }
        // The new letter is drawn before the highlight leaves, so it is visible even if no move
        // follows.
        drawHotkey(choice.selection, true);
        // Then on to the other row, as Down does.
        showMove(choice, moveRowChoice(choice, RowMove::next));
    }
    const bool accepted = outcome == RowOutcome::accepted;
    SetCursorVisible(cursorOff);
    if (accepted) {
        saveSettingsFile({hotkeysField});
    } else {
        settings.menuHotkeyScan = saved.menuHotkeyScan;
        settings.repeatHotkeyScan = saved.repeatHotkeyScan;
        settings.menuHotkeyLetter = saved.menuHotkeyLetter;
        settings.repeatHotkeyLetter = saved.repeatHotkeyLetter;
    }
    destroyHidden(window);
    return accepted ? 0 : 1;
}
