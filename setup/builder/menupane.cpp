// The menu pane: the current heading's items on the right, each with its
// shortcut letter picked out, and the loop that runs while the focus is
// there.
#include "setup/builder/builder.h"

#include "setup/kit/find.h"
#include "setup/state.h"

namespace {

// Paints the entries of menuBuilder.headingView and handles input until the focus goes back to the
// library pane. runMenuPane turns each event into a MenuPaneCommand and hands it to run, whose
// result of true ends the loop. The cursor and scroll position live in headingView.window: a move
// changes the window first, then repaints either the whole pane or just the row the cursor left,
// and markViewCursor highlights the new row last.
constexpr int paneLeft = 42, paneRight = 79;
constexpr int bottomRow = builderTopRow + builderRows - 1;

void drawViewEntry(int index, bool highlighted) {
    const ViewEntry& entry = menuBuilder.headingView.entries[static_cast<std::size_t>(index)];
    // With the window's top at 5, entry 7 lands on the third row of the pane. Nothing is clipped
    // here, so the index must lie inside the window.
    const int row = builderTopRow + index - menuBuilder.headingView.window.top;
    writeInPair(paneLeft, row, highlighted ? componentWindowHighlighter : componentWindowInterior,
                entry.viewText);
    // A shortcut past the text (from a file made elsewhere) picks out nothing.
    if (entry.shortcut != 0 && entry.shortcut < entry.viewText.size())
        writeShortcutInPair(paneLeft + entry.shortcut, row,
                            highlighted ? componentWindowHighlighterShortcuts : componentWindowShortcuts,
                            highlighted ? componentWindowHighlighter : componentWindowInterior,
                            entry.viewText.substr(entry.shortcut, 1));
}

// Without a scroll only the row the cursor left needs repainting. After a scroll all rows are
// drawn plain, so the highlight has to come last in both cases.
void moveView(ListMove move, int row = 0) {
    const ListChange change = moveListWindow(menuBuilder.headingView.window, move, row);
    if (change.scrolled)
        drawMenuPane();
    else if (change.moved)
        drawViewEntry(change.previousCursor, false);
    markViewCursor(true);
}

// Ctrl-F finds an item by how it begins.
bool findInView(ListFind& find, const Key& key) {
    HeadingView& view = menuBuilder.headingView;
    // These are views into the entries' own texts, good only while the entries stay unchanged, so
    // they are gathered anew for each key.
    std::vector<std::string_view> texts;
    for (const ViewEntry& entry : view.entries) texts.push_back(entry.viewText);
    const FindResult found = findInTexts(find, texts, key, view.window.cursor);
    if (found.moved) {
        // Taken before the window moves, since the row to repaint plain is the one the cursor is
        // leaving.
        const int previous = view.window.cursor;
        if (moveListWindowTo(view.window, found.cursor).scrolled)
            drawMenuPane();
        else
            drawViewEntry(previous, false);
        markViewCursor(true);
    }
    // True when the find used up the key, even if the cursor stayed where it was; the loop then
    // must not look the key up as a command.
    return found.taken;
}

void deleteEntry(bool& focusBack) {
    removeViewEntry();
    // An emptied view has no cursor left to work with, so the focus is given up.
    focusBack = menuBuilder.headingView.entries.empty();
}

}  // namespace

void drawMenuPane() {
    // The 38 blanks cover columns 42 to 79. Every row is wiped, so that a list grown shorter
    // leaves no old lines below it.
    for (int row = builderTopRow; row <= bottomRow; ++row)
        writeInPair(paneLeft, row, componentWindowInterior, std::string(38, ' '));
    if (menuBuilder.headingView.entries.empty()) return;
    const int bottom = listBottom(menuBuilder.headingView.window);
    for (int k = menuBuilder.headingView.window.top; k <= bottom; ++k) drawViewEntry(k, false);
}

// Turns the highlight of the cursor's row on or off, and does nothing for an empty view, whose
// cursor names no entry.
void markViewCursor(bool on) {
    if (menuBuilder.headingView.entries.empty()) return;
    drawViewEntry(menuBuilder.headingView.window.cursor, on);
}

namespace {

// Keys and clicks alike; true: the focus goes back to the library pane.
bool run(MenuPaneCommand command, const Key& key, int row) {
    switch (command) {
    case MenuPaneCommand::none:
        break;
    case MenuPaneCommand::remove: {
        bool focusBack = false;
        deleteEntry(focusBack);
        return focusBack;
    }
    case MenuPaneCommand::window:
        return true;
    case MenuPaneCommand::shortcut:
        chooseItemShortcut();
        break;
    case MenuPaneCommand::move:
        if (ListMove move; listMoveForKey(key, true, move)) moveView(move);
        break;
    case MenuPaneCommand::select:
        // Screen row builderTopRow + 3 becomes row 3 of the window, counted from 0.
        moveView(ListMove::row, row - builderTopRow);
        break;
    case MenuPaneCommand::scrollUp:
        moveView(ListMove::borderAbove);
        break;
    case MenuPaneCommand::scrollDown:
        moveView(ListMove::borderBelow);
        break;
    case MenuPaneCommand::find:  // the view's find takes Ctrl-F first
        break;
    }
    return false;
}

}  // namespace

void runMenuPane() {
    // The find field takes the row just below the pane and its full width, 79 - 42 + 1 = 38
    // columns.
    ListFind find{.field = {.column = paneLeft, .row = bottomRow + 1, .width = paneRight - paneLeft + 1}};
    bool focusBack = false;
    while (!focusBack) {
        markViewCursor(true);
        const PollEvent event = waitForInput();

        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left: {
            // A click closes a find in progress before its own command runs.
            endFind(find);
            // Acts where the button is let go.
            const ReleaseEvent release = waitForRelease();
            focusBack = run(commandAt(menuPaneCommands, release.column, release.row), event.key, release.row);
            break;
        }
        case PollKind::right:
            endFind(find);
            focusBack = run(menuPaneCommands.rightButton, event.key, event.row);
            break;
        case PollKind::key:
            // The find sees each key first, so letters typed into it do not set off pane commands.
            if (findInView(find, event.key)) break;
            if (isHelpKey(event.key))
                showCommandHelp(menuPaneCommands);
            else
                focusBack = run(commandForKey(menuPaneCommands, event.key), event.key, event.row);
            break;
        }
    }
    // The right button acts on the press, so it may still be down here. It must be up before the
    // other pane reads input.
    waitForRelease();
    markViewCursor(false);
}
