// The library pane: the library's entries on the left and the loop that
// runs while the focus is there.
#include "setup/builder/builder.h"

#include "setup/kit/find.h"
#include "setup/picker.h"
#include "setup/state.h"
#include "setup/libraryfile.h"

namespace {

constexpr int paneLeft = 2;
// 6 + 14 - 1 = 19, so the frame lies on rows 5 and 20. leftButton tests those two as plain
// numbers, which have to change along with the constants.
constexpr int bottomRow = builderTopRow + builderRows - 1;

bool inRows(int row) { return row >= builderTopRow && row <= bottomRow; }

void moveLibrary(ListMove move, int row = 0) { showLibraryMove(menuBuilder.libraryList, move, row); }

// A click into the pane selects the row where the button is let go; off the
// pane's rows, the last entry shown.
void selectReleasedRow() {
    const int row = waitForRelease().row;
    moveLibrary(ListMove::row, inRows(row) ? row - builderTopRow : builderRows);
}

void tabToMenu() {
    if (menuBuilder.headingView.entries.empty()) return;
    waitForRelease();
    drawLegend(LegendFocus::menu);
    markLibraryCursor(false);
    runMenuPane();
    markLibraryCursor(true);
    drawLegend(LegendFocus::library);
}

void pickOtherLibrary() {
    waitForRelease();
    const std::string remembered = menuBuilder.currentLibraryName;
    const std::string chosen = pickLibrary(menuBuilder.currentLibraryName, false);
    menuBuilder.currentLibraryName = chosen.substr(0, 8);
    for (int row = builderTopRow; row <= bottomRow; ++row)
        writeInPair(paneLeft, row, componentWindowInterior, std::string(39, ' '));
    if (!chosen.empty()) readLibraryList(menuBuilder.libraryList, menuBuilder.currentLibraryName);
    drawLibraryPane();
    markLibraryCursor(true);
    if (chosen.empty()) menuBuilder.currentLibraryName = remembered;
    writeInPair(11, 5, componentWindowFrame, std::string(19, '\xCD'));
    drawLibraryTitle();
}

void pickOtherHeading() {
    waitForRelease();
    chooseHeading(menuBuilder.currentHeadingLetter, menuBuilder.currentHeadingName);
    // The longest title, of a 15-letter heading, runs from column 49 to 74.
    writeInPair(46, 5, componentWindowFrame, std::string(29, '\xCD'));
    drawHeadingTitle();
    buildHeadingView(menuBuilder.currentHeadingLetter);
    drawMenuPane();
}

enum class Action { nothing, done, leave };

// Keys and clicks alike; the waits for the release do nothing after a key.
Action run(LibraryPaneCommand command, const Key& key) {
    switch (command) {
    case LibraryPaneCommand::none:
        break;
    case LibraryPaneCommand::insert:
        addItem();  // while the button is held: refused as a duplicate
        break;
    case LibraryPaneCommand::remove:
        removeItemByLibraryEntry();
        break;
    case LibraryPaneCommand::window:
        waitForRelease();
        tabToMenu();
        break;
    case LibraryPaneCommand::library:
        pickOtherLibrary();
        break;
    case LibraryPaneCommand::heading:
        pickOtherHeading();
        break;
    case LibraryPaneCommand::done:
        return Action::done;
    case LibraryPaneCommand::leave:
        return Action::leave;
    case LibraryPaneCommand::move:
        if (ListMove move; listMoveForKey(key, true, move)) moveLibrary(move);
        break;
    case LibraryPaneCommand::select:
        selectReleasedRow();
        break;
    case LibraryPaneCommand::scrollUp:
        moveLibrary(ListMove::borderAbove);  // repeats while the button is held
        break;
    case LibraryPaneCommand::scrollDown:
        moveLibrary(ListMove::borderBelow);
        break;
    case LibraryPaneCommand::find:
        break;
    }
    return Action::nothing;
}

}  // namespace

void drawLibraryPane() { drawLibraryList(menuBuilder.libraryList); }

// Not a recursion: the two arguments select the overload that takes the list.
void markLibraryCursor(bool on) { markLibraryCursor(menuBuilder.libraryList, on); }

BuilderExit runLibraryPane() {
    // "/" is free here: the pane's letters are D, H and L.
    ListFind find{.field = findFieldBelow(menuBuilder.libraryList.place), .slash = true};
    for (;;) {
        markLibraryCursor(true);
        const PollEvent event = waitForInput();

        Action action = Action::nothing;
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            endFind(find);
            action = run(commandAt(libraryPaneCommands, event.column, event.row), event.key);
            break;
        case PollKind::right:
            endFind(find);
            action = run(libraryPaneCommands.rightButton, event.key);
            break;
        case PollKind::key:
            if (findInLibraryList(find, menuBuilder.libraryList, event.key).taken) break;
            if (isHelpKey(event.key))
                showCommandHelp(libraryPaneCommands);
            else
                action = run(commandForKey(libraryPaneCommands, event.key), event.key);
            break;
        }
        if (action == Action::done) return BuilderExit::done;
        if (action == Action::leave) return BuilderExit::leave;
    }
}
