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

// An attribute's command is one more than its index in attributeBits.
enum class FontCommand { none, underline, strikeout, inverse, bold, done };
constexpr std::array fontKeys{
    LegendPart<FontCommand>{0, "", 0, {'U', 0}, FontCommand::underline},
    LegendPart<FontCommand>{0, "", 0, {'S', 0}, FontCommand::strikeout},
    LegendPart<FontCommand>{0, "", 0, {'I', 0}, FontCommand::inverse},
    LegendPart<FontCommand>{0, "", 0, {'B', 0}, FontCommand::bold},
    LegendPart<FontCommand>{0, "", 0, {'D', 0}, FontCommand::done},
};
// Done's row follows the number of fonts: the loop finds it itself.
constexpr std::array fontAreas{
    ClickArea<FontCommand>{{42, 7, 55, 7}, "Underline", FontCommand::underline},
    ClickArea<FontCommand>{{42, 8, 55, 8}, "Strikeout", FontCommand::strikeout},
    ClickArea<FontCommand>{{42, 9, 55, 9}, "Inverse", FontCommand::inverse},
    ClickArea<FontCommand>{{42, 10, 55, 10}, "Bold", FontCommand::bold},
    ClickArea<FontCommand>{{0, 0, 0, 0}, "Done", FontCommand::done},
};
constexpr std::array fontHelpLines{
    CommandHelp<FontCommand>{FontCommand::underline, "switch Underline"},
    CommandHelp<FontCommand>{FontCommand::strikeout, "switch Strikeout"},
    CommandHelp<FontCommand>{FontCommand::inverse, "switch Inverse"},
    CommandHelp<FontCommand>{FontCommand::bold, "switch Bold"},
    CommandHelp<FontCommand>{FontCommand::done, "Done: keep the font and attributes"},
};
constexpr CommandTable<FontCommand> fontCommands{.purpose = "",
                                                 .legend = {},
                                                 .parts = fontKeys,
                                                 .areas = fontAreas,
                                                 .rightButton = FontCommand::none,
                                                 .help = fontHelpLines};

// The pointer alone does nothing here, Enter is no key of this screen,
// and a click on a font only selects it.
RowChoice fontChoice(int fonts, int selection) {
    RowChoice choice =
        rowChoiceOver(ScreenRect{.left = 26, .top = 7, .right = 40, .bottom = fonts + 6}, selection);
    choice.followPointer = choice.clickAccepts = choice.enterAccepts = false;
    choice.purpose = "Fonts and attributes of a screen component in the Hercules font modes.";
    choice.screenHelp = tableHelp(fontCommands);
    return choice;
}

}  // namespace

TableHelp fontHelp() { return rowChoiceHelp(fontChoice(6, 1)); }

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

    RowChoice choice = fontChoice(fonts, startFont);
    RowOutcome outcome = RowOutcome::none;
    while (outcome != RowOutcome::accepted && outcome != RowOutcome::cancelled) {
        const PollEvent event = pollRowChoice(choice);
        const RowStep step = stepRowChoice(choice, event);
        outcome = step.outcome;
        FontCommand command = FontCommand::none;
        if (outcome == RowOutcome::click)
            command = step.column >= 44 && step.column <= 47 && step.row == doneRow
                          ? FontCommand::done
                          : commandAt(fontCommands, step.column, step.row);
        else if (outcome == RowOutcome::key)
            command = commandForKey(fontCommands, event.key);
        switch (command) {
        case FontCommand::none:
            break;
        case FontCommand::done:
            outcome = RowOutcome::accepted;
            break;
        case FontCommand::underline:
        case FontCommand::strikeout:
        case FontCommand::inverse:
        case FontCommand::bold:
            bits ^= attributeBits[static_cast<std::size_t>(command) - 1];
            drawFlags(bits);
            break;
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
