/*
 * Runs the library editor: it shows a library's entries in a list window beside a reference box
 * window and loops on input until the user saves or discards. runLibraryEditor takes hold of the
 * library's file, reads it into the shared libraryEditor, then turns keys and clicks into a
 * LegendCommand through editorCommands and passes it to run, whose Leaving result decides whether
 * the loop goes on. The draw, mark and move functions work on libraryEditor.list, so code that
 * changes the list calls them afterwards to bring the screen up to date.
 */
#include "setup/library/library.h"

#include "dos/dos.h"
#include "setup/kit/find.h"
#include "setup/picker.h"
#include "setup/state.h"
#include "setup/libraryfile.h"

#include <array>
#include <string>

// Shared by the main loop and the entry edits: the list with its cursor, the library's name and
// the files held for it. Name and held files must change together, since saving derives its path
// from the name.
LibraryEditor libraryEditor;

void resetLibraryEditor() {
    releaseLibraryList(libraryEditor.list);
    libraryEditor.currentLibraryName.clear();
    libraryEditor.held.clear();
}

namespace {

constexpr int titleRow = 5;

// save is only a request: saveAndRelease can refuse it, and the main loop then goes back to stay.
enum class Leaving { stay, save, discard };

enum class LegendCommand {
    none,
    insert,
    remove,
    library,
    referenceBox,
    macro,
    done,
    leave,
    editText,
    move,
    select,
    scrollUp,
    scrollDown,
    find,  // the list's find (setup/kit/find.h) takes its key first
};
// Parts with column 0 and empty text only bind a key. The six movement keys share one command, so
// run needs the key itself to tell them apart.
constexpr std::array legend{
    LegendPart<LegendCommand>{9, "Ins-Insert", 3, {0, scanIns}, LegendCommand::insert},
    LegendPart<LegendCommand>{22, "Del-Delete", 3, {0, scanDel}, LegendCommand::remove},
    LegendPart<LegendCommand>{35, "Library", 1, {'L', 0}, LegendCommand::library},
    LegendPart<LegendCommand>{45, "Reference Box", 1, {'R', 0}, LegendCommand::referenceBox},
    LegendPart<LegendCommand>{61, "Macro", 1, {'M', 0}, LegendCommand::macro},
    LegendPart<LegendCommand>{69, "Done", 1, {'D', 0}, LegendCommand::done},
    LegendPart<LegendCommand>{0, "", 0, {keyEnter, 0}, LegendCommand::editText},
    LegendPart<LegendCommand>{0, "", 0, {keyEsc, 0}, LegendCommand::leave},
    LegendPart<LegendCommand>{0, "", 0, {0, scanUp}, LegendCommand::move},
    LegendPart<LegendCommand>{0, "", 0, {0, scanDown}, LegendCommand::move},
    LegendPart<LegendCommand>{0, "", 0, {0, scanPgUp}, LegendCommand::move},
    LegendPart<LegendCommand>{0, "", 0, {0, scanPgDn}, LegendCommand::move},
    LegendPart<LegendCommand>{0, "", 0, {0, scanHome}, LegendCommand::move},
    LegendPart<LegendCommand>{0, "", 0, {0, scanEnd}, LegendCommand::move},
    LegendPart<LegendCommand>{0, "", 0, {keyCtrlF, 0}, LegendCommand::find},
};
// The two border areas are one row high and lie directly outside the list, so a click there
// scrolls and does not select.
constexpr std::array areas{
    ClickArea<LegendCommand>{
        {libraryLeft, libraryTop, libraryRight, libraryBottomRow}, "an entry", LegendCommand::select},
    ClickArea<LegendCommand>{{libraryLeft, libraryTop - 1, libraryRight, libraryTop - 1},
                             "the border above",
                             LegendCommand::scrollUp},
    ClickArea<LegendCommand>{{libraryLeft, libraryBottomRow + 1, libraryRight, libraryBottomRow + 1},
                             "the border below",
                             LegendCommand::scrollDown},
};
constexpr std::array help{
    CommandHelp<LegendCommand>{LegendCommand::move, "move in the list"},
    CommandHelp<LegendCommand>{LegendCommand::find, "find an entry by how it begins"},
    CommandHelp<LegendCommand>{LegendCommand::select, "highlight it"},
    CommandHelp<LegendCommand>{LegendCommand::scrollUp, "scroll up one row"},
    CommandHelp<LegendCommand>{LegendCommand::scrollDown, "scroll down one row"},
    CommandHelp<LegendCommand>{LegendCommand::editText, "edit the description"},
    CommandHelp<LegendCommand>{LegendCommand::insert, "insert a new entry after the highlighted one"},
    CommandHelp<LegendCommand>{LegendCommand::remove, "delete the highlighted entry"},
    CommandHelp<LegendCommand>{LegendCommand::macro, "edit its macro file name"},
    CommandHelp<LegendCommand>{LegendCommand::referenceBox, "edit its reference box"},
    CommandHelp<LegendCommand>{LegendCommand::library, "choose another library"},
    CommandHelp<LegendCommand>{LegendCommand::done, "Done: save the library and leave"},
    CommandHelp<LegendCommand>{LegendCommand::leave, "leave without saving"},
};
constexpr CommandTable<LegendCommand> editorCommands{
    .purpose = "The library editor: a library's entries, macros and reference boxes.",
    .legend = libraryLegendStyle,
    .parts = legend,
    .areas = areas,
    .rightButton = LegendCommand::leave,
    .help = help,
};

std::string libraryPath() { return libraryFilePath(libraryEditor.currentLibraryName); }

void drawTitle() {
    // The title is centred on column 40 by the length of the edited name; the 11 counts " Library:
    // " and the closing space. For "WP5", n is 3 and the title starts at 40 - 14 / 2 = 33.
    const std::string name = EditString(libraryEditor.currentLibraryName, editLeading | editTrailing);
    const int n = static_cast<int>(name.size());
    writeInPair(40 - (n + 11) / 2, titleRow, componentWindowShortcuts,
                " Library: " + libraryEditor.currentLibraryName + " ");
}

void blankReferenceBox() {
    for (int row = referenceTop; row <= referenceBottom; ++row)
        writeInPair(referenceLeft, row, componentWindowInterior, std::string(referenceLineWidth, ' '));
}

// Keys and clicks alike; the waits for the release do nothing after a key.
Leaving run(LegendCommand command, const Key& key) {
    LibraryList& list = libraryEditor.list;
    switch (command) {
    case LegendCommand::none:
        break;
    case LegendCommand::insert:
        insertEntry();
        break;
    case LegendCommand::remove:
        waitForRelease();
        deleteEntry();
        break;
    case LegendCommand::library:
        chooseLibrary();
        break;
    case LegendCommand::referenceBox:
        editReferenceBox();
        break;
    case LegendCommand::macro:
        editMacroName();
        break;
    case LegendCommand::done:
        return Leaving::save;
    case LegendCommand::leave:
        return Leaving::discard;
    case LegendCommand::editText:
        editEntryText();
        break;
    case LegendCommand::move:
        // The command says only that the list should move; the key decides how. A key that
        // listMoveForKey does not take changes nothing.
        if (ListMove move; listMoveForKey(key, true, move)) moveEditorCursor(move);
        break;
    case LegendCommand::select: {
        if (libraryCount(list) == 0) break;
        // On the row where the button came up.
        const int row = waitForRelease().row;
        // The mark comes off before the move and goes on after it, because markEditorCursor works
        // from the list's current cursor. The row passed is 0-based: a release on libraryTop gives
        // 0.
        markEditorCursor(false);
        moveLibraryList(list, ListMove::row, row - libraryTop);
        markEditorCursor(true);
        drawEditorReferenceBox();
        break;
    }
    case LegendCommand::scrollUp:
        moveEditorCursor(ListMove::borderAbove);
        break;
    case LegendCommand::scrollDown:
        moveEditorCursor(ListMove::borderBelow);
        break;
    // The main loop offers each key to findInLibraryList before looking up a command, so nothing
    // is left to do here.
    case LegendCommand::find:
        break;
    }
    return Leaving::stay;
}

// Done: false when the file changed meanwhile and the user keeps the editor.
bool saveAndRelease() {
    if (libraryCount(libraryEditor.list) == 0) return true;  // an existing file keeps its contents
    // The question comes before any write, so a refusal leaves both file and list as they were.
    // The list may be released only after saveLibrary, which writes from it.
    if (!mayReplaceAll(libraryEditor.held)) return false;
    WindowHandle message = showPleaseWait(9);
    saveLibrary();
    releaseLibraryList(libraryEditor.list);
    destroyHidden(message);
    return true;
}

}  // namespace

TableHelp libraryEditorHelp() { return tableHelp(editorCommands); }

void drawEditorLegend() { drawLegend(libraryLegendStyle, legend); }

void drawEditorList() { drawLibraryList(libraryEditor.list); }

void markEditorCursor(bool on) { markLibraryCursor(libraryEditor.list, on); }

void drawEditorReferenceBox() {
    const LibraryEntry* entry = libraryCursorEntry(libraryEditor.list);
    // With no entry under the cursor, the box must be emptied here, or the last entry's lines
    // would stay on the screen.
    if (entry == nullptr) {
        blankReferenceBox();
        return;
    }
    // Blanked out to the box's width: nothing of the entry shown before stays.
    int row = referenceTop;
    for (const std::string& line : referenceLines(*entry))
        writeInPair(referenceLeft, row++, componentWindowInterior, line);
}

void blankEditorList() {
    for (int row = libraryTop; row <= libraryBottomRow; ++row)
        writeInPair(libraryLeft, row, componentWindowInterior, std::string(entryTextWidth, ' '));
}

void moveEditorCursor(ListMove move, int row) {
    const ListChange change = showLibraryMove(libraryEditor.list, move, row);
    // The reference box depends only on the cursor's entry, so it is left alone when the list
    // neither moved nor scrolled.
    if (change.moved || change.scrolled) drawEditorReferenceBox();
}

void loadLibrary(std::string_view name) { readLibraryList(libraryEditor.list, name); }

// The path comes from the current name at the moment of saving, so after chooseLibrary it is the
// newly chosen library that is written.
void saveLibrary() { writeLibraryEntries(libraryPath(), libraryEditor.list.entries); }

void chooseLibrary() {
    waitForRelease();
    const std::string chosen = pickLibrary(libraryEditor.currentLibraryName, true);
    // The blanked areas are redrawn below on every path, including a cancelled choice.
    blankEditorList();
    blankReferenceBox();
    // Cancelled, or held by another program: the library and its unsaved
    // changes stay. The same library again is read again under its lock.
    HeldFiles held;
    if (!chosen.empty() && chosen == libraryEditor.currentLibraryName) {
        for (HeldFile& file : libraryEditor.held) rememberFile(file);
        loadLibrary(chosen);
    } else if (!chosen.empty() && holdFiles(held, {libraryFilePath(chosen)})) {
        libraryEditor.held = std::move(held);
        libraryEditor.currentLibraryName = chosen;
        loadLibrary(chosen);
    }
    // Restores the frame over columns 21 to 58 before the title is drawn, since a shorter name
    // would otherwise leave the ends of a longer one standing.
    writeInPair(21, titleRow, componentWindowFrame, std::string(38, '\xCD'));
    drawTitle();
    drawEditorList();
    markEditorCursor(true);
    drawEditorReferenceBox();
}

// Returns 1 when the library's file cannot be held, before any window is opened, and 0 after a
// normal run, whether saved or discarded.
std::uint8_t runLibraryEditor() {
    releaseLibraryList(libraryEditor.list);
    libraryEditor.currentLibraryName = "WP5";
    // Declared before holdFiles, so that its destructor runs on the early return as well as at the
    // end.
    const ReleasedOnLeaving release{libraryEditor.held};
    if (!holdFiles(libraryEditor.held, {libraryPath()})) return 1;
    WindowHandle referenceWindow = createComponentWindow(2, referenceTop, 79, referenceBottom);
    WindowHandle listWindow = createComponentWindow(libraryLeft, libraryTop, libraryRight, libraryBottomRow);
    showHidden(listWindow);
    showHidden(referenceWindow);
    drawTitle();
    drawEditorLegend();
    loadLibrary(libraryEditor.currentLibraryName);
    drawEditorList();
    markEditorCursor(true);
    drawEditorReferenceBox();

    // Ctrl-F only: Enter and the letters are the editor's.
    ListFind find{.field = findFieldBelow(libraryEditor.list.place)};
    Leaving leaving = Leaving::stay;
    while (leaving == Leaving::stay) {
        const PollEvent event = pollInput();
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            endFind(find);
            leaving = run(commandAt(editorCommands, event.column, event.row), event.key);
            break;
        case PollKind::right:
            endFind(find);
            leaving = run(editorCommands.rightButton, event.key);
            break;
        case PollKind::key:
            // The find sees a key before help and the commands do. A key it takes goes no further,
            // so a letter typed into a find does not also start the command bound to it.
            if (const FindResult found = findInLibraryList(find, libraryEditor.list, event.key);
                found.taken) {
                if (found.moved) drawEditorReferenceBox();
                break;
            }
            if (isHelpKey(event.key))
                showCommandHelp(editorCommands);
            else
                leaving = run(commandForKey(editorCommands, event.key), event.key);
            break;
        }
        // Asked whether to replace a file changed meanwhile, and told not to.
        if (leaving == Leaving::save && !saveAndRelease()) leaving = Leaving::stay;
    }

    if (leaving == Leaving::discard) {
        waitForRelease();
        releaseLibraryList(libraryEditor.list);
    }
    destroyHidden(referenceWindow);
    destroyHidden(listWindow);
    blankPlainRow(libraryLegendRow);
    return 0;
}
