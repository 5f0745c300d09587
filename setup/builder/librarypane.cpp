// The library pane: the library's entries on the left and the loop that
// runs while the focus is there.
#include "setup/builder/builder.h"

#include "setup/kit/find.h"
#include "setup/picker.h"
#include "setup/state.h"

namespace {

constexpr int paneLeft = 2, paneRight = 40, menuLeft = 42, menuRight = 79;
constexpr int bottomRow = builderTopRow + builderRows - 1;

bool inRows(int row) { return row >= builderTopRow && row <= bottomRow; }
bool within(int value, int from, int to) { return value >= from && value <= to; }

void moveLibrary(ListMove move, int row = 0) { showLibraryMove(menuBuilder.libraryList, move, row); }

// A click into the pane selects the row where the button is let go; off the
// pane's rows, the last entry shown.
void selectReleasedRow() {
    MouseWaitRelease();
    const int row = static_cast<int>(mouse.row);
    moveLibrary(ListMove::row, inRows(row) ? row - builderTopRow : builderRows);
}

void tabToMenu() {
    if (menuBuilder.headingView.entries.empty()) return;
    MouseWaitRelease();
    drawLegend(LegendFocus::menu);
    markLibraryCursor(false);
    runMenuPane();
    markLibraryCursor(true);
    drawLegend(LegendFocus::library);
}

void pickOtherLibrary() {
    MouseWaitRelease();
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
    MouseWaitRelease();
    chooseHeading(menuBuilder.currentHeadingLetter, menuBuilder.currentHeadingName);
    // The longest title, of a 15-letter heading, runs from column 49 to 74.
    writeInPair(46, 5, componentWindowFrame, std::string(29, '\xCD'));
    drawHeadingTitle();
    buildHeadingView(menuBuilder.currentHeadingLetter);
    drawMenuPane();
}

enum class Action { nothing, done, leave };

Action leftButton(int column, int row) {
    if (within(column, paneLeft, paneRight) && inRows(row)) {
        selectReleasedRow();
    } else if (within(column, menuLeft, menuRight) && inRows(row)) {
        MouseWaitRelease();
        tabToMenu();
    } else if (const LibraryPaneCommand command =
                   legendCommandAt(builderLegend, libraryPaneLegend, column, row);
               command != LibraryPaneCommand::none) {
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
            MouseWaitRelease();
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
        }
    } else if (row == 5 && within(column, 1, 40)) {
        moveLibrary(ListMove::borderAbove);  // repeats while the button is held
    } else if (row == 20 && within(column, 1, 40)) {
        moveLibrary(ListMove::borderBelow);
    }
    return Action::nothing;
}

Action keyAction(const Key& key) {
    if (key.character != 0) {
        switch (upperCharacter(key)) {
        case keyTab:
            tabToMenu();
            break;
        case keyEnter:
            addItem();
            break;
        case keyEsc:
            return Action::leave;
        case 'D':
            return Action::done;
        case 'H':
            pickOtherHeading();
            break;
        case 'L':
            pickOtherLibrary();
            break;
        default:
            break;
        }
        return Action::nothing;
    }
    ListMove move;
    if (key.scan == scanRight)
        tabToMenu();
    else if (key.scan == scanIns)
        addItem();
    else if (key.scan == scanDel)
        removeItemByLibraryEntry();
    else if (listMoveForKey(key, true, move))
        moveLibrary(move);
    return Action::nothing;
}

}  // namespace

void drawLibraryPane() { drawLibraryList(menuBuilder.libraryList); }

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
            action = leftButton(event.column, event.row);
            break;
        case PollKind::right:
            endFind(find);
            action = Action::leave;
            break;
        case PollKind::key:
            if (findInLibraryList(find, menuBuilder.libraryList, event.key).taken) break;
            action = keyAction(event.key);
            break;
        }
        if (action == Action::done) return BuilderExit::done;
        if (action == Action::leave) return BuilderExit::leave;
    }
}
