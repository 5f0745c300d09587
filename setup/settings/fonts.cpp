// The fonts and attributes of a screen component in the two Hercules font
// modes: the font number goes to the component's foreground byte, the
// attribute bits to its background byte.
#include "setup/settings/settings.h"

#include "setup/kit/kit.h"
#include "setup/state.h"

#include <array>

namespace {

// Underline, Strikeout, Inverse and Bold on rows 7 to 10.
constexpr std::array<std::uint8_t, 4> attributeBits{1, 2, 4, 8};

std::string_view fontName(int fonts, int font) {
    const std::size_t index = static_cast<std::size_t>(font - 1);
    return fonts == 6 ? sixFontNames[index] : twelveFontNames[index];
}

void drawFont(int fonts, int font, bool highlighted) {
    writeInPair(26, font + 6, highlighted ? componentWindowHighlighter : componentWindowInterior,
                listLabel(fontName(fonts, font), 15));
}

void drawFlags(std::uint8_t bits) {
    for (std::size_t i = 0; i < attributeBits.size(); ++i)
        writeInPair(43, static_cast<int>(i) + 7, componentWindowInterior,
                    (bits & attributeBits[i]) != 0 ? "*" : " ");
}

// The stored number of a font (1..fonts).
std::uint8_t fontNumber(int fonts, int font) {
    return static_cast<std::uint8_t>(fonts == 6 ? 2 * (font - 1) : font - 1);
}

// The font (1..fonts) a stored number stands for, 0 when it stands for none.
int fontFromNumber(int fonts, std::uint8_t number) {
    if (fonts == 6) return number % 2 == 0 && number <= 10 ? number / 2 + 1 : 0;
    return number <= 11 ? number + 1 : 0;
}

}  // namespace

void editFontAttributes(int fonts, int component) {
    const int lastRow = fonts + 7;
    WindowHandle window = createComponentWindow(26, 6, 55, lastRow);
    showHidden(window);
    for (int row = 6; row <= lastRow; ++row) writeInPair(41, row, componentWindowFrame, "\xBA");
    writeInPair(41, 5, componentWindowFrame, "\xCB");
    writeInPair(41, lastRow + 1, componentWindowFrame, "\xCA");
    writeInPair(31, 5, componentWindowShortcuts, "Fonts");
    writeInPair(44, 5, componentWindowShortcuts, "Attributes");
    for (std::size_t i = 0; i < attributeNames.size(); ++i) {
        const int row = static_cast<int>(i) + 7;
        writeInPair(44, row, componentWindowInterior, attributeNames[i]);
        writeShortcutInPair(44, row, componentWindowShortcuts, componentWindowInterior,
                            attributeNames[i].substr(0, 1));
    }
    const int doneRow = fonts + 6;
    writeInPair(44, doneRow, componentWindowInterior, "Done");
    writeShortcutInPair(44, doneRow, componentWindowShortcuts, componentWindowInterior, "D");

    // Bytes that stand for no font or no set of attributes show as the first
    // font and no flags; Done stores what the screen shows.
    const std::size_t index = static_cast<std::size_t>(component - 1);
    const int storedFont = fontFromNumber(fonts, settings.foreground[index]);
    const int startFont = storedFont != 0 ? storedFont : 1;
    std::uint8_t bits = settings.background[index] <= 15 ? settings.background[index] : 0;

    for (int f = 1; f <= fonts; ++f) drawFont(fonts, f, false);
    drawFlags(bits);
    drawFont(fonts, startFont, true);

    // The pointer alone does nothing here, Enter is no key of this screen,
    // and a click on a font only selects it.
    RowChoice choice =
        rowChoiceOver(ScreenRect{.left = 26, .top = 7, .right = 40, .bottom = fonts + 6}, startFont);
    choice.followPointer = choice.clickAccepts = choice.enterAccepts = false;
    RowOutcome outcome = RowOutcome::none;
    while (outcome != RowOutcome::accepted && outcome != RowOutcome::cancelled) {
        const PollEvent event = pollRowChoice(choice);
        const RowStep step = stepRowChoice(choice, event);
        outcome = step.outcome;
        int flag = -1;  // 0..3: the attribute to switch
        if (outcome == RowOutcome::click) {
            const int column = step.column, row = step.row;
            if (column >= 42 && column <= 55 && row >= 7 && row <= 10)
                flag = row - 7;
            else if (column >= 44 && column <= 47 && row == doneRow)
                outcome = RowOutcome::accepted;
        } else if (outcome == RowOutcome::key) {
            switch (upperCharacter(event.key)) {
            case 'D':
                outcome = RowOutcome::accepted;
                break;
            case 'U':
                flag = 0;
                break;
            case 'S':
                flag = 1;
                break;
            case 'I':
                flag = 2;
                break;
            case 'B':
                flag = 3;
                break;
            default:
                break;
            }
        }
        if (flag >= 0) {
            bits ^= attributeBits[static_cast<std::size_t>(flag)];
            drawFlags(bits);
        }
        if (step.moved) {
            drawFont(fonts, step.previousSelection, false);
            drawFont(fonts, choice.selection, true);
        }
    }
    const int font = choice.selection;
    const bool accepted = outcome == RowOutcome::accepted;
    if (accepted) {
        settings.foreground[index] = fontNumber(fonts, font);
        settings.background[index] = bits;
        saveSettingsFile({foregroundField(component), backgroundField(component)});
    }
    destroyHidden(window);
}
