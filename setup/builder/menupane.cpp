// The menu pane: the current heading's items on the right, each with its
// shortcut letter picked out, and the loop that runs while the focus is
// there.
#include "setup/builder/builder.h"

#include "setup/kit/find.h"
#include "setup/state.h"

namespace {

constexpr int paneLeft = 42, paneRight = 79;
constexpr int bottomRow = builderTopRow + builderRows - 1;

bool inRows(int row) { return row >= builderTopRow && row <= bottomRow; }
bool within(int value, int from, int to) { return value >= from && value <= to; }

void drawViewEntry(int index, bool highlighted) {
    const ViewEntry& entry = menuBuilder.headingView.entries[static_cast<std::size_t>(index)];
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
    std::vector<std::string_view> texts;
    for (const ViewEntry& entry : view.entries) texts.push_back(entry.viewText);
    const FindResult found = findInTexts(find, texts, key, view.window.cursor);
    if (found.moved) {
        const int previous = view.window.cursor;
        if (moveListWindowTo(view.window, found.cursor).scrolled)
            drawMenuPane();
        else
            drawViewEntry(previous, false);
        markViewCursor(true);
    }
    return found.taken;
}

void deleteEntry(bool& focusBack) {
    removeViewEntry();
    focusBack = menuBuilder.headingView.entries.empty();
}

}  // namespace

void drawMenuPane() {
    for (int row = builderTopRow; row <= bottomRow; ++row)
        writeInPair(paneLeft, row, componentWindowInterior, std::string(38, ' '));
    if (menuBuilder.headingView.entries.empty()) return;
    const int bottom = listBottom(menuBuilder.headingView.window);
    for (int k = menuBuilder.headingView.window.top; k <= bottom; ++k) drawViewEntry(k, false);
}

void markViewCursor(bool on) {
    if (menuBuilder.headingView.entries.empty()) return;
    drawViewEntry(menuBuilder.headingView.window.cursor, on);
}

void runMenuPane() {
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
            endFind(find);
            // Acts where the button is let go.
            MouseWaitRelease();
            const int column = static_cast<int>(mouse.column), row = static_cast<int>(mouse.row);
            const MenuPaneCommand command = legendCommandAt(builderLegend, menuPaneLegend, column, row);
            if (within(column, 2, 41) && inRows(row))
                focusBack = true;
            else if (command == MenuPaneCommand::remove)
                deleteEntry(focusBack);
            else if (command == MenuPaneCommand::window)
                focusBack = true;
            else if (command == MenuPaneCommand::shortcut)
                chooseItemShortcut();
            else if (within(column, paneLeft, paneRight) && inRows(row))
                moveView(ListMove::row, row - builderTopRow);
            else if (row == 5 && column >= paneLeft)
                moveView(ListMove::borderAbove);
            else if (row == 20 && column >= paneLeft)
                moveView(ListMove::borderBelow);
            break;
        }
        case PollKind::right:
            endFind(find);
            focusBack = true;
            break;
        case PollKind::key: {
            const Key& key = event.key;
            if (findInView(find, key)) break;
            ListMove move;
            if (key.character != 0) {
                const std::uint8_t character = upperCharacter(key);
                if (character == 'S')
                    chooseItemShortcut();
                else if (character == keyTab || character == keyEsc)
                    focusBack = true;
            } else if (key.scan == scanLeft) {
                focusBack = true;
            } else if (key.scan == scanDel) {
                deleteEntry(focusBack);
            } else if (listMoveForKey(key, true, move)) {
                moveView(move);
            }
            break;
        }
        }
    }
    MouseWaitRelease();
    markViewCursor(false);
}
