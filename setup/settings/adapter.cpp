// C_ADAPTER: the display adapter and mode, with the colour table that suits it.
#include "setup/settings/settings.h"

#include "setup/kit/kit.h"
#include "setup/state.h"

#include <array>

namespace {

// The tick follows settings.displayMode, not the highlight, so it stays on the stored mode while
// the user moves about.
void drawMode(int mode, bool highlighted) {
    const ScreenComponent colours = highlighted ? componentWindowHighlighter : componentWindowInterior;
    // Modes count from 1 and modeRows starts at row 6: mode 1 lands on row 6, mode 9 on row 14,
    // the last.
    const int row = mode + 5;
    writeInPair(48, row, colours, listLabel(displayModeNames[static_cast<std::size_t>(mode)], 29));
    // The tick's three cells, 77 to 79, follow the 29 columns that start at 48.
    writeInPair(77, row, colours, mode == settings.displayMode ? std::string{' ', checkMark, ' '} : "   ");
}

constexpr ScreenRect modeRows{.left = 48, .top = 6, .right = 79, .bottom = 14};

RowChoice modeChoice(int selection) {
    RowChoice choice = rowChoiceOver(modeRows, selection);
    choice.purpose = "Adapter & Display Mode: the display the word processor uses.";
    return choice;
}

}  // namespace

TableHelp displayModeHelp() { return rowChoiceHelp(modeChoice(1)); }

// Returns 0 when a mode was accepted and 1 when the user cancelled, which leaves the settings as
// they were.
std::uint8_t chooseDisplayMode() {
    WindowHandle window = createComponentWindow(modeRows);
    showHidden(window);
    writeInPair(52, 5, componentWindowShortcuts, " Adapter & Display Mode ");
    for (int mode = 1; mode <= displayModeCount; ++mode) drawMode(mode, false);
    // A stored mode without a row (0 when no adapter was recognised) starts
    // on the first one, so that only a listed mode can be accepted.
    RowChoice choice = modeChoice(settings.displayMode);
    drawMode(choice.selection, true);

    RowOutcome outcome = RowOutcome::none;
    while (outcome != RowOutcome::accepted && outcome != RowOutcome::cancelled) {
        const RowStep step = stepRowChoice(choice, pollRowChoice(choice));
        // Only the two rows involved are redrawn, the old one losing its highlight first.
        if (step.moved) {
            drawMode(step.previousSelection, false);
            drawMode(choice.selection, true);
        }
        outcome = step.outcome;
    }
    const bool accepted = outcome == RowOutcome::accepted;
    if (accepted) {
        // Rows and modes share their numbering, so the selection converts without an offset.
        const auto mode = static_cast<DisplayMode>(choice.selection);
        settings.displayMode = mode;
        const ColourTable& table = colourTableFor(mode);
        // Accepting replaces both colour tables whole, even if the mode chosen is the one already
        // stored, so colours set by hand are lost.
        settings.foreground = table.foreground;
        settings.background = table.background;
        saveSettingsFile({displayModeField, allColoursField});
    }
    destroyHidden(window);
    return accepted ? 0 : 1;
}
