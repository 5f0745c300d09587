// C_MOUSE: the command of each of the seven mouse button combinations, taken
// from a command library headed by three built-in entries.
#include "setup/settings/settings.h"

#include "dos/dos.h"
#include "setup/kit/find.h"
#include "setup/kit/kit.h"
#include "setup/kit/librarylist.h"
#include "setup/picker.h"
#include "setup/state.h"
#include "setup/libraryfile.h"

#include <array>

namespace {

// The number of rows in combinationRows, 5 to 11, has to match this count.
constexpr int combinationCount = 7;
// Combinations count from 1 to 7 and index the names directly, without subtracting one; the
// settings' arrays, in contrast, are indexed from 0 in assignMouseCommand.
void drawCombination(int combination, bool highlighted) {
    writeInPair(48, combination + 4, highlighted ? componentWindowHighlighter : componentWindowInterior,
                listLabel(mouseCombinationNames[static_cast<std::size_t>(combination)], 19));
}

// Every row is drawn plain first and the chosen one again on top, so this also serves to rebuild
// the window after the library window has been open.
void drawCombinationWindow(int selection) {
    writeInPair(51, 4, componentWindowShortcuts, "Mouse Button");
    for (int k = 1; k <= combinationCount; ++k) drawCombination(k, false);
    drawCombination(selection, true);
}

// ---- The library window -------------------------------------------------------------

constexpr int listTop = 12, listRows = 7, listColumn = 41, hintRow = 22;

// The name is the library shown in the title and loaded by loadLibrary. The list must be given
// back with releaseLibraryList when the window is done with.
struct LibraryWindow {
    std::string name;
    LibraryList list{.place = {.column = listColumn, .topRow = listTop, .rows = listRows, .pageSize = 14}};
};

// Builds an entry that the list can treat like one read from a library. The text gets a leading
// blank and is brought to exactly 36 characters, padded or cut; assignMouseCommand trims the
// blanks off again when it stores the description.
LibraryEntry builtInEntry(std::string_view description, std::string_view macro) {
    LibraryEntry entry;
    std::string text = std::string(" ").append(description);
    text.resize(36, ' ');
    entry.displayText.assign(text);
    entry.macro.assign(macro);
    entry.heading = '*';
    return entry;
}

// Put at the head of the list whenever the library file exists.
const std::array<LibraryEntry, 3> builtInEntries{builtInEntry("Velmora", "ACTIVATE"),
                                                 builtInEntry("The Repeat Key", "REPEAT"),
                                                 builtInEntry("Undefined", "")};

// Every record, however many the library holds.
void loadLibrary(LibraryWindow& library) { readLibraryList(library.list, library.name, builtInEntries); }

// The inner call is the overload for a bare LibraryList, not this function again. The cursor is
// marked after the rows, since drawing them afterwards could cover it.
void drawLibraryList(const LibraryWindow& library) {
    drawLibraryList(library.list);
    markLibraryCursor(library.list, true);
}

// The title is the name plus 11 characters, centred over the 41 columns from 40 to 80, which
// leaves 30 less the name's length to halve. "WP5" gives (30 - 3) / 2 = 13, so the title starts at
// column 53 and ends at 66. Blanks around the name do not count towards its length.
void drawLibraryTitle(const std::string& name) {
    const int length = static_cast<int>(EditString(name, editLeading | editTrailing).size());
    writeInPair(40 + (30 - length) / 2, listTop - 1, componentWindowShortcuts, " Library: " + name + " ");
}

// The list's find (setup/kit/find.h) takes its keys first.
enum class MouseLibraryCommand { none, choose, chooseRow, cancel, library, move, scrollUp, scrollDown, find };
// The two find keys are listed although the loop does nothing for their command: findInLibraryList
// is offered each key before this table is searched.
constexpr std::array mouseLibraryKeys{
    LegendPart<MouseLibraryCommand>{0, "", 0, {keyEnter, 0}, MouseLibraryCommand::choose},
    LegendPart<MouseLibraryCommand>{0, "", 0, {keyEsc, 0}, MouseLibraryCommand::cancel},
    LegendPart<MouseLibraryCommand>{0, "", 0, {'L', 0}, MouseLibraryCommand::library},
    LegendPart<MouseLibraryCommand>{0, "", 0, {0, scanUp}, MouseLibraryCommand::move},
    LegendPart<MouseLibraryCommand>{0, "", 0, {0, scanDown}, MouseLibraryCommand::move},
    LegendPart<MouseLibraryCommand>{0, "", 0, {0, scanPgUp}, MouseLibraryCommand::move},
    LegendPart<MouseLibraryCommand>{0, "", 0, {0, scanPgDn}, MouseLibraryCommand::move},
    LegendPart<MouseLibraryCommand>{0, "", 0, {0, scanHome}, MouseLibraryCommand::move},
    LegendPart<MouseLibraryCommand>{0, "", 0, {0, scanEnd}, MouseLibraryCommand::move},
    LegendPart<MouseLibraryCommand>{0, "", 0, {keyCtrlF, 0}, MouseLibraryCommand::find},
    LegendPart<MouseLibraryCommand>{0, "", 0, {'/', 0}, MouseLibraryCommand::find},
};
// The entries take rows 12 to 18. The scroll areas are the frame's row 11 above and the divider's
// row 19 below, and reach one column further on both sides than the entries do.
constexpr std::array mouseLibraryAreas{
    ClickArea<MouseLibraryCommand>{
        {41, listTop, 79, listTop + listRows - 1}, "an entry", MouseLibraryCommand::chooseRow},
    ClickArea<MouseLibraryCommand>{
        {40, listTop - 1, 80, listTop - 1}, "the border above", MouseLibraryCommand::scrollUp},
    ClickArea<MouseLibraryCommand>{{40, listTop + listRows, 80, listTop + listRows},
                                   "the border below",
                                   MouseLibraryCommand::scrollDown},
};
constexpr std::array mouseLibraryHelp{
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::move, "move in the library"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::choose,
                                     "give the combination the highlighted entry"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::chooseRow, "give the combination that entry"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::scrollUp, "scroll up one row"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::scrollDown, "scroll down one row"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::find, "find an entry by how it begins"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::library, "choose another library"},
    CommandHelp<MouseLibraryCommand>{MouseLibraryCommand::cancel, "back to the combinations, unchanged"},
};
constexpr CommandTable<MouseLibraryCommand> mouseLibraryCommands{
    .purpose = "Mouse Buttons: the library entry the combination gives.",
    .legend = {},
    .parts = mouseLibraryKeys,
    .areas = mouseLibraryAreas,
    .rightButton = MouseLibraryCommand::cancel,
    .help = mouseLibraryHelp,
};

// Leaving the picker without a choice keeps the name and the loaded list. The window is redrawn in
// either case.
void changeLibrary(LibraryWindow& library) {
    waitForRelease();
    const std::string chosen = pickLibrary(library.name, false);
    // The rows are blanked first because a library with fewer than seven entries may leave some of
    // them unwritten.
    for (int row = listTop; row < listTop + listRows; ++row)
        writeInPair(listColumn, row, componentWindowInterior, std::string(39, ' '));
    if (!chosen.empty()) {
        library.name = chosen;
        loadLibrary(library);
    }
    // The border line goes down before the title: a shorter name would otherwise leave the ends of
    // the old, longer title standing.
    writeInPair(41, listTop - 1, componentWindowFrame, std::string(38, '\xCD'));
    drawLibraryTitle(library.name);
    drawLibraryList(library);
}

}  // namespace

// Gives combination 1 to 7 an entry of a library, or leaves it as it was on cancel. Keys and
// clicks become commands, the commands move the list or end the loop, and only after the loop is
// the entry under the list's cursor copied to the settings and saved.
void assignMouseCommand(int combination) {
    const std::size_t slot = static_cast<std::size_t>(combination - 1);
    LibraryWindow library;
    // Each call begins with this library, whichever one was chosen the time before.
    library.name = "WP5";
    WindowHandle window = createComponentWindow(41, 12, 79, 20);
    showHidden(window);
    drawLibraryTitle(library.name);
    // Row 19 divides the window: the seven list rows are above it, and row 20 below shows what the
    // combination gives now.
    writeInPair(40, 19, componentWindowFrame, "\xCC");
    writeInPair(80, 19, componentWindowFrame, "\xB9");
    writeInPair(41, 19, componentWindowInterior, std::string(39, '\xCD'));
    // An empty description is shown as "Undefined"; the stored text itself stays empty.
    const std::string description = settings.mouseDescription[slot].str();
    writeInPair(42, 20, componentWindowInterior, description.empty() ? "Undefined" : description);
    writeInPair(45, hintRow, componentHeadings, "(Press L to change the Library)");
    writeShortcutInPair(52, hintRow, componentHeadingShortcuts, componentHeadings, "L");
    loadLibrary(library);
    drawLibraryList(library);

    // "/" is free here: the list's only letter is L.
    ListFind find{.field = findFieldBelow(library.list.place), .slash = true};
    bool chosen = false;
    for (bool done = false; !done;) {
        const PollEvent event = pollInput();
        LibraryList& list = library.list;
        MouseLibraryCommand command = MouseLibraryCommand::none;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        // A click ends a find in progress before its own command is looked up, so the two do not
        // overlap.
        case PollKind::left:
            endFind(find);
            command = commandAt(mouseLibraryCommands, event.column, event.row);
            break;
        case PollKind::right:
            endFind(find);
            command = mouseLibraryCommands.rightButton;
            break;
        case PollKind::key:
            // A key the find has taken must go no further: the break leaves the command at none,
            // so a typed L does not also open the library picker.
            if (findInLibraryList(find, list, event.key).taken) break;
            if (isHelpKey(event.key)) showCommandHelp(mouseLibraryCommands);
            command = commandForKey(mouseLibraryCommands, event.key);
            break;
        }
        switch (command) {
        case MouseLibraryCommand::none:
            break;
        case MouseLibraryCommand::choose:
            // The built-in entries are there only when the library file exists, so the list can be
            // empty. Enter then leaves the window open, and chosen stays false.
            done = chosen = libraryCount(list) != 0;
            break;
        case MouseLibraryCommand::chooseRow: {
            // The press selected the command, but the row of release selects the entry. A release
            // on row 14 asks for list row 14 - 12 = 2, the third one shown.
            const int releasedRow = waitForRelease().row;
            // Nothing to take from an empty list.
            if (libraryCount(list) == 0) break;
            showLibraryMove(list, ListMove::row, releasedRow - listTop);
            done = chosen = true;
            break;
        }
        case MouseLibraryCommand::cancel:
            waitForRelease();
            done = true;
            break;
        case MouseLibraryCommand::library:
            changeLibrary(library);
            break;
        case MouseLibraryCommand::move:
            // The move is used only when listMoveForKey reports that it has set one.
            if (ListMove move; listMoveForKey(event.key, true, move)) showLibraryMove(list, move);
            break;
        case MouseLibraryCommand::scrollUp:
            showLibraryMove(list, ListMove::borderAbove);
            break;
        case MouseLibraryCommand::find:
            break;
        case MouseLibraryCommand::scrollDown:
            showLibraryMove(list, ListMove::borderBelow);
            break;
        }
    }

    waitForRelease();
    if (chosen) {
        // Both ways of setting chosen have checked that the list is not empty, so there is an
        // entry under the cursor. The reference points into the list, so everything needed is
        // copied before releaseLibraryList.
        const LibraryEntry& entry = *libraryCursorEntry(library.list);
        // The macro may be empty, as it is for the built-in "Undefined" entry, which is how a
        // combination loses its command.
        settings.mouseCommand[slot].assign(entry.macro.view());
        // The blanks around the display text are dropped: the built-in " Velmora" with its padding
        // is stored as "Velmora".
        settings.mouseDescription[slot].assign(
            EditString(entry.displayText.view(), editLeading | editTrailing));
        saveSettingsFile({mouseCommandField(combination), mouseDescriptionField(combination)});
    }
    releaseLibraryList(library.list);
    destroyHidden(window);
    // The hint is below the window and is not removed with it. These 37 blanks cover columns 40 to
    // 76, and the hint takes 45 to 75.
    writePlain(40, hintRow, std::string(37, ' '));
}

namespace {

constexpr ScreenRect combinationRows{.left = 48, .top = 5, .right = 66, .bottom = 11};

RowChoice combinationChoice() {
    RowChoice choice = rowChoiceOver(combinationRows, 1);
    choice.purpose = "Mouse Buttons: the combination to give a command of a library.";
    return choice;
}

}  // namespace

TableHelp mouseLibraryHelp() { return tableHelp(mouseLibraryCommands); }

TableHelp mouseCombinationHelp() { return rowChoiceHelp(combinationChoice()); }

// Cancelling is the only way out, so the result is 1 even after assignments; those have already
// been saved one by one in assignMouseCommand.
std::uint8_t editMouseButtons() {
    const ScreenRect rows = combinationRows;
    WindowHandle window = createComponentWindow(rows);
    showHidden(window);
    RowChoice choice = combinationChoice();
    drawCombinationWindow(choice.selection);

    for (;;) {
        const RowStep step = stepRowChoice(choice, pollRowChoice(choice));
        if (step.moved) {
            drawCombination(step.previousSelection, false);
            drawCombination(choice.selection, true);
        }
        if (step.outcome == RowOutcome::cancelled) {
            destroyHidden(window);
            return 1;
        }
        if (step.outcome == RowOutcome::accepted) {
            // This window is hidden before the library window opens and shown again after that one
            // is destroyed. The choice itself is kept, so the combination just assigned is
            // highlighted again and the user can go on to the next.
            hideCurrentHidden();
            assignMouseCommand(choice.selection);
            showHidden(window);
            drawCombinationWindow(choice.selection);
        }
    }
}
