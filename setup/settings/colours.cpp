// C_COLORS: the ten screen components of the resident program's menus, each
// edited in the colour grid with a live sample screen, or in fonts and
// attributes in the two Hercules font modes.
#include "setup/settings/settings.h"

#include "setup/kit/kit.h"
#include "setup/state.h"

#include <algorithm>
#include <array>

namespace {

// Components count from 1, and component + 7 puts them on rows 8 to 17, the same rows that
// componentRows lets the user choose from. The label is 31 characters wide, so a highlight fills
// columns 25 to 55 and a plain redraw covers it completely.
void drawComponent(int component, bool highlighted) {
    writeInPair(25, component + 7, highlighted ? componentWindowHighlighter : componentWindowInterior,
                listLabel(componentNames[static_cast<std::size_t>(component)], 31));
}

// ---- The sample screen ----------------------------------------------------------

struct SampleText {
    int column, row;
    // An empty text does not mean "draw nothing": drawSampleScreen draws the pull-down's box for
    // it and ignores column and row.
    std::string_view text;
    ScreenComponent component;
};

// A WordPerfect screen with the menu bar and an open pull-down; later rows
// cover earlier ones.
constexpr std::array<SampleText, 22> sampleTexts{{
    {10, 9, "Common File Block Print Font Doc Line", componentHeadings},
    {10, 9, "Common", componentHeadingHighlighter},
    {10, 9, "C", componentHeadingHighlighterShortcuts},
    {32, 10, "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF", componentHeadingBar},
    {17, 9, "F", componentHeadingShortcuts},
    {22, 9, "B", componentHeadingShortcuts},
    {28, 9, "P", componentHeadingShortcuts},
    {36, 9, "n", componentHeadingShortcuts},
    {39, 9, "D", componentHeadingShortcuts},
    {43, 9, "L", componentHeadingShortcuts},
    {0, 0, "", componentWindowFrame},  // the box of the pull-down
    {11, 11, " Cancel/Undelete    ", componentWindowHighlighter},
    {11, 12, " Reveal Codes       ", componentWindowInterior},
    {11, 13, " WordPerfect Help   ", componentWindowInterior},
    {11, 14, " Styles             ", componentWindowInterior},
    {11, 15, " Exit (WordPerfect) ", componentWindowInterior},
    {12, 11, "C", componentWindowShortcuts},
    {12, 12, "R", componentWindowShortcuts},
    {12, 13, "W", componentWindowShortcuts},
    {12, 14, "S", componentWindowShortcuts},
    {12, 15, "E", componentWindowShortcuts},
    {12, 11, "C", componentWindowHighlighterShortcuts},
}};

// In the colours of the record being edited, so that a change shows at once.
void drawSampleScreen() {
    // The pointer is hidden for the whole pass, so that no part is written underneath it; every
    // MouseHide here needs its MouseShow.
    MouseHide();
    for (const SampleText& part : sampleTexts) {
        // The colour arrays count from 0 and the components from 1, hence the subtraction.
        const int foreground = settings.foreground[part.component - 1u];
        const int background = settings.background[part.component - 1u];
        // The box has its place in the table's order: it goes down after the headings and before
        // the pull-down's entries, which would otherwise be at risk of being covered.
        if (part.text.empty()) {
            DrawBox(10, 10, 31, 16, borderDouble, foreground, background);
        } else {
            WriteAt(part.column, part.row, foreground, background, part.text);
        }
    }
    MouseShow();
}

// ---- The colour grid ---------------------------------------------------------------

void drawGrid(int rows, int row, int column) {
    // Each cell is a star and a blank, two columns wide. Cell (1, 1) stands at column 57, row 3,
    // and cell (16, 8) at column 71, row 18. The row less one is the foreground and the column
    // less one the background, so every cell shows the very pair it stands for.
    MouseHide();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 8; ++c) WriteAt(2 * c + 55, r + 2, r - 1, c - 1, "* ");
    }
    // The box comes last because its top and bottom edges cover the stars above and below the
    // chosen cell. For row 1, column 1 it runs from column 56, row 2 to column 58, row 4, around
    // the star at column 57, row 3.
    DrawBox(2 * column + 54, row + 1, 2 * column + 56, row + 3, borderSingle, colourWhite, colourBlack);
    MouseShow();
}

// Redrawing the grid does not remove an old box by itself: the cells cover columns 57 to 72 from
// row 3 on, while a box can reach column 56, row 2 and the row below the last cell. This blanks
// the neighbouring stars too, so drawGrid has to follow.
void eraseGridBox(int row, int column) {
    MouseHide();
    DrawBox(2 * column + 54, row + 1, 2 * column + 56, row + 3, borderBlank, colourWhite, colourBlack);
    MouseShow();
}

}  // namespace

// The selection lives outside the loop, so the list opens again on the component just edited. Only
// leaving the list, which gives component 0, ends the command. The display mode decides the
// editor: the full grid, the short grid of 8 foregrounds, or the list of 6 or 12 fonts. Without an
// adapter the list simply returns.
void editColorsCommand() {
    int selection = 1;
    for (;;) {
        const int component = chooseScreenComponent(selection);
        if (component == 0) return;
        switch (static_cast<DisplayMode>(settings.displayMode)) {
        case modeEgaVgaNormal:
        case modeHerculesPlus:
        case modeCgaMcga:
        case modeStandardMonochrome:
        case modeStandardColor:
        case modeLcd:
            editScreenColors(component, false);
            break;
        case modeEgaVgaFont:
            editScreenColors(component, true);
            break;
        case modeHerculesSixFont:
            editFontAttributes(6, component);
            break;
        case modeHerculesTwelveFont:
            editFontAttributes(12, component);
            break;
        case modeNoAdapter:
            break;
        }
    }
}

namespace {

// Ten rows, 8 to 17, one for each component; drawComponent's row and width must agree with this
// rectangle.
constexpr ScreenRect componentRows{.left = 25, .top = 8, .right = 55, .bottom = 17};

RowChoice componentChoice(int selection) {
    RowChoice choice = rowChoiceOver(componentRows, selection);
    choice.purpose = "Screen Colors: the part of the screen whose colours to change.";
    return choice;
}

}  // namespace

// The help is made from the same RowChoice that the list runs on, so a change to that choice
// reaches both.
TableHelp screenComponentHelp() { return rowChoiceHelp(componentChoice(1)); }

// Returns the component, 1 to 10, or 0 when the user cancels. The selection is both input and
// output: it must name a row on entry, and it follows the highlight even when the list is
// cancelled. The window is gone before either return, so the editor that follows does not open
// over it.
int chooseScreenComponent(int& selection) {
    const ScreenRect rows = componentRows;
    WindowHandle window = createComponentWindow(rows);
    showHidden(window);
    writeInPair(32, 7, componentWindowShortcuts, "Screen Components");
    for (int component = 1; component <= 10; ++component) drawComponent(component, false);
    RowChoice choice = componentChoice(selection);
    drawComponent(choice.selection, true);

    for (;;) {
        // stepRowChoice moves choice.selection itself; the step carries the row that was left,
        // which is the one to draw plain again.
        const RowStep step = stepRowChoice(choice, pollRowChoice(choice));
        if (step.moved) {
            drawComponent(step.previousSelection, false);
            drawComponent(choice.selection, true);
        }
        selection = choice.selection;
        if (step.outcome == RowOutcome::accepted || step.outcome == RowOutcome::cancelled) {
            destroyHidden(window);
            return step.outcome == RowOutcome::accepted ? selection : 0;
        }
    }
}

namespace {

// Pick carries no position: the loop works out the cell from where the button was released.
enum class GridCommand { none, accept, cancel, right, left, down, up, pick };
constexpr std::array gridKeys{
    LegendPart<GridCommand>{0, "", 0, {0, scanRight}, GridCommand::right},
    LegendPart<GridCommand>{0, "", 0, {0, scanLeft}, GridCommand::left},
    LegendPart<GridCommand>{0, "", 0, {0, scanDown}, GridCommand::down},
    LegendPart<GridCommand>{0, "", 0, {0, scanUp}, GridCommand::up},
    LegendPart<GridCommand>{0, "", 0, {keyEnter, 0}, GridCommand::accept},
    LegendPart<GridCommand>{0, "", 0, {'D', 0}, GridCommand::accept},
    LegendPart<GridCommand>{0, "", 0, {keyEsc, 0}, GridCommand::cancel},
};
// The grid is shorter in the font modes: the loop finds the grid and Done.
constexpr std::array gridAreas{
    ClickArea<GridCommand>{{0, 0, 0, 0}, "a colour", GridCommand::pick},
    ClickArea<GridCommand>{{0, 0, 0, 0}, "Done", GridCommand::accept},
};
constexpr std::array gridHelp{
    CommandHelp<GridCommand>{GridCommand::right, "the next background (8 wraps to 1)"},
    CommandHelp<GridCommand>{GridCommand::left, "the previous background"},
    CommandHelp<GridCommand>{GridCommand::down, "the next foreground (the last wraps to the first)"},
    CommandHelp<GridCommand>{GridCommand::up, "the previous foreground"},
    CommandHelp<GridCommand>{GridCommand::pick, "take that foreground and background"},
    CommandHelp<GridCommand>{GridCommand::accept, "Done: keep the colours"},
    CommandHelp<GridCommand>{GridCommand::cancel, "the colours as they were"},
};
// The table serves both the help and the loop, which takes keys and the right button from it.
// Clicks are tested in the loop, as the areas hold no coordinates.
constexpr CommandTable<GridCommand> gridCommands{
    .purpose = "Screen Colors: a component's foreground (rows) and background (columns).",
    .legend = {},
    .parts = gridKeys,
    .areas = gridAreas,
    .rightButton = GridCommand::cancel,
    .help = gridHelp,
};

}  // namespace

TableHelp colourGridHelp() { return tableHelp(gridCommands); }

// The edit works directly on the global settings, because the sample screen reads its colours from
// there. The arrays copied first are what a cancel puts back; the settings file is written only
// after Done.
void editScreenColors(int component, bool fontMode) {
    const std::array<std::uint8_t, 10> savedForeground = settings.foreground;
    const std::array<std::uint8_t, 10> savedBackground = settings.background;
    // The window ends one row below the last cell to leave room for the box: 16 rows end on 18 and
    // the window on 19, 8 rows end on 10 and the window on 11. Done stands two rows further down,
    // on 21 or 13.
    const int lastWindowRow = fontMode ? 11 : 19;
    const int rows = fontMode ? 8 : 16;
    const int doneRow = lastWindowRow + 2;

    WindowHandle grid = createFramedWindow(55, 2, 73, lastWindowRow, colourLightGrey, colourBlack);
    WindowHandle sample = createFramedWindow(7, 8, 49, 17, colourBlack, colourBlack);
    showHidden(grid);
    showHidden(sample);
    writeInPair(58, 1, componentWindowShortcuts, "Screen Colors");
    writeInPair(22, 7, componentWindowShortcuts, "Sample Screen");
    writeInPair(63, doneRow, componentHeadings, "Done");
    writeShortcutInPair(63, doneRow, componentHeadingShortcuts, componentHeadings, "D");

    const std::size_t index = static_cast<std::size_t>(component - 1);
    // A foreground beyond the grid starts on the last row. In a font mode a stored 12 would be row
    // 13, becomes row 8, and is written back as 7 on the first turn of the loop.
    int row = std::min(settings.foreground[index] + 1, rows);
    // A background without a column starts on the first one and is kept
    // until the user moves along the row.
    bool keepBackground = settings.background[index] > 7;
    int column = keepBackground ? 1 : settings.background[index] + 1;
    drawGrid(rows, row, column);
    drawSampleScreen();

    bool accepted = false;
    for (bool done = false; !done;) {
        // The position is stored at the top of each turn, before the wait for input. A move is
        // therefore in the settings before the next command is read, and Done finds them up to
        // date.
        settings.foreground[index] = static_cast<std::uint8_t>(row - 1);
        // A stored background of 12, for example, has no column and stays 12 here until the user
        // changes column.
        if (!keepBackground) settings.background[index] = static_cast<std::uint8_t>(column - 1);
        drawSampleScreen();

        const PollEvent event = pollInput();
        int newRow = row, newColumn = column;
        bool moveBox = false;
        GridCommand command = GridCommand::none;
        ReleaseEvent release;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            // The place of release counts, not that of the press, so the user can still slide to
            // another cell.
            release = waitForRelease();
            // Columns 57 to 72 and the rows from 3 to the one above the window's last are exactly
            // the cells, so a pick cannot give a row or column outside the grid.
            if (release.column >= 57 && release.column <= 72 && release.row >= 3 &&
                release.row <= lastWindowRow - 1)
                command = GridCommand::pick;
            else if (release.row == doneRow && release.column >= 63 && release.column <= 66)
                command = GridCommand::accept;
            break;
        case PollKind::right:
            waitForRelease();
            command = gridCommands.rightButton;
            break;
        case PollKind::key:
            if (isHelpKey(event.key)) showCommandHelp(gridCommands);
            command = commandForKey(gridCommands, event.key);
            break;
        }
        switch (command) {
        case GridCommand::none:
            break;
        case GridCommand::accept:
            done = accepted = true;
            break;
        case GridCommand::cancel:
            done = true;
            break;
        case GridCommand::right:
            newColumn = nextInCycle(column, 8);
            moveBox = true;
            break;
        case GridCommand::left:
            newColumn = previousInCycle(column, 8);
            moveBox = true;
            break;
        case GridCommand::down:
            newRow = nextInCycle(row, rows);
            moveBox = true;
            break;
        case GridCommand::up:
            newRow = previousInCycle(row, rows);
            moveBox = true;
            break;
        case GridCommand::pick:
            // A release on row 5, column 60 gives row 3 and column (60 - 55) / 2 = 2, that is
            // foreground 2 on background 1. Both characters of a cell give the same column: 59 and
            // 60 are both 2.
            newRow = release.row - 2;
            newColumn = (release.column - 55) / 2;
            moveBox = true;
            break;
        }
        if (moveBox) {
            // Up and Down leave the column alone, so they change the foreground without giving up
            // a kept background.
            if (newColumn != column) keepBackground = false;
            // The old position is needed to erase the box, so this comes before row and column
            // change.
            eraseGridBox(row, column);
            row = newRow;
            column = newColumn;
            drawGrid(rows, row, column);
        }
    }

    // Only the two fields of this component are named for saving; no other component is edited
    // here.
    if (accepted) saveSettingsFile({foregroundField(component), backgroundField(component)});
    destroyHidden(sample);
    destroyHidden(grid);
    if (!accepted) {
        settings.foreground = savedForeground;
        settings.background = savedBackground;
    }
    // Done stands below the grid's frame, so destroying the windows does not remove it.
    writePlain(63, doneRow, "    ");
}
