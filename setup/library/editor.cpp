#include "setup/library/library.h"

#include "dos/dos.h"
#include "setup/kit/find.h"
#include "setup/picker.h"
#include "setup/state.h"

#include <array>
#include <string>

LibraryEditor libraryEditor;

void resetLibraryEditor() {
    releaseLibraryList(libraryEditor.list);
    libraryEditor.currentLibraryName.clear();
    libraryEditor.held.clear();
}

namespace {

constexpr int titleRow = 5;

enum class Leaving { stay, save, discard };

enum class LegendCommand { none, insert, remove, library, referenceBox, macro, done };
constexpr std::array legend{
    LegendPart<LegendCommand>{9, "Ins-Insert", 3, LegendCommand::insert},
    LegendPart<LegendCommand>{22, "Del-Delete", 3, LegendCommand::remove},
    LegendPart<LegendCommand>{35, "Library", 1, LegendCommand::library},
    LegendPart<LegendCommand>{45, "Reference Box", 1, LegendCommand::referenceBox},
    LegendPart<LegendCommand>{61, "Macro", 1, LegendCommand::macro},
    LegendPart<LegendCommand>{69, "Done", 1, LegendCommand::done},
};

std::string libraryPath(std::string_view name) { return dataDirectory + std::string(name) + ".LIB"; }
std::string libraryPath() { return libraryPath(libraryEditor.currentLibraryName); }

void drawTitle() {
    const std::string name = EditString(libraryEditor.currentLibraryName, editLeading | editTrailing);
    const int n = static_cast<int>(name.size());
    writeInPair(40 - (n + 11) / 2, titleRow, componentWindowShortcuts,
                " Library: " + libraryEditor.currentLibraryName + " ");
}

void blankReferenceBox() {
    for (int row = referenceTop; row <= referenceBottom; ++row)
        writeInPair(referenceLeft, row, componentWindowInterior, std::string(referenceLineWidth, ' '));
}

// The list window's click map. Only the left button acts here.
Leaving leftClick(int column, int row) {
    LibraryList& list = libraryEditor.list;
    const bool overList = column >= libraryLeft && column <= libraryRight;
    if (overList && row >= libraryTop && row <= libraryBottomRow) {
        if (libraryCount(list) == 0) return Leaving::stay;
        MouseWaitRelease();
        // On the row where the button came up.
        markEditorCursor(false);
        moveLibraryList(list, ListMove::row, static_cast<int>(mouse.row) - libraryTop);
        markEditorCursor(true);
        drawEditorReferenceBox();
        return Leaving::stay;
    }
    if (overList && row == libraryTop - 1) {
        moveEditorCursor(ListMove::borderAbove);
        return Leaving::stay;
    }
    if (overList && row == libraryBottomRow + 1) {
        moveEditorCursor(ListMove::borderBelow);
        return Leaving::stay;
    }
    switch (legendCommandAt(libraryLegendStyle, legend, column, row)) {
    case LegendCommand::none:
        break;
    case LegendCommand::insert:
        insertEntry();
        break;
    case LegendCommand::remove:
        MouseWaitRelease();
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
    }
    return Leaving::stay;
}

Leaving keyPressed(const Key& key) {
    if (key.character != 0) {
        switch (upperCharacter(key)) {
        case keyEnter:
            editEntryText();
            break;
        case keyEsc:
            return Leaving::discard;
        case 'D':
            return Leaving::save;
        case 'L':
            chooseLibrary();
            break;
        case 'M':
            editMacroName();
            break;
        case 'R':
            editReferenceBox();
            break;
        default:
            break;
        }
        return Leaving::stay;
    }
    ListMove move;
    if (key.scan == scanIns)
        insertEntry();
    else if (key.scan == scanDel)
        deleteEntry();
    else if (listMoveForKey(key, true, move))
        moveEditorCursor(move);
    return Leaving::stay;
}

// Done: false when the file changed meanwhile and the user keeps the editor.
bool saveAndRelease() {
    if (libraryCount(libraryEditor.list) == 0) return true;  // an existing file keeps its contents
    if (!mayReplaceAll(libraryEditor.held)) return false;
    WindowHandle message = showPleaseWait(9);
    saveLibrary();
    releaseLibraryList(libraryEditor.list);
    destroyHidden(message);
    return true;
}

}  // namespace

void drawEditorLegend() { drawLegend(libraryLegendStyle, legend); }

void drawEditorList() { drawLibraryList(libraryEditor.list); }

void markEditorCursor(bool on) { markLibraryCursor(libraryEditor.list, on); }

void drawEditorReferenceBox() {
    const LibraryEntry* entry = libraryCursorEntry(libraryEditor.list);
    if (entry == nullptr) {
        blankReferenceBox();
        return;
    }
    // Lines read from a file may be shorter than the box: the rest is
    // blanked so that nothing of the entry shown before stays.
    for (int line = 0; line < 5; ++line) {
        std::string text = entry->referenceBox[static_cast<std::size_t>(line)].str();
        text.resize(referenceLineWidth, ' ');
        writeInPair(referenceLeft, referenceTop + line, componentWindowInterior, text);
    }
}

void blankEditorList() {
    for (int row = libraryTop; row <= libraryBottomRow; ++row)
        writeInPair(libraryLeft, row, componentWindowInterior, std::string(entryTextWidth, ' '));
}

void moveEditorCursor(ListMove move, int row) {
    const ListChange change = showLibraryMove(libraryEditor.list, move, row);
    if (change.moved || change.scrolled) drawEditorReferenceBox();
}

void loadLibrary(std::string_view name) { readLibraryList(libraryEditor.list, name); }

void saveLibrary() { writeLibraryEntries(libraryPath(), libraryEditor.list.entries); }

void chooseLibrary() {
    MouseWaitRelease();
    const std::string chosen = pickLibrary(libraryEditor.currentLibraryName, true);
    blankEditorList();
    blankReferenceBox();
    // Cancelled, or held by another program: the library and its unsaved
    // changes stay. The same library again is read again under its lock.
    HeldFiles held;
    if (!chosen.empty() && chosen == libraryEditor.currentLibraryName) {
        for (HeldFile& file : libraryEditor.held) rememberFile(file);
        loadLibrary(chosen);
    } else if (!chosen.empty() && holdFiles(held, {libraryPath(chosen)})) {
        libraryEditor.held = std::move(held);
        libraryEditor.currentLibraryName = chosen;
        loadLibrary(chosen);
    }
    writeInPair(21, titleRow, componentWindowFrame, std::string(38, '\xCD'));
    drawTitle();
    drawEditorList();
    markEditorCursor(true);
    drawEditorReferenceBox();
}

std::uint8_t runLibraryEditor() {
    releaseLibraryList(libraryEditor.list);
    libraryEditor.currentLibraryName = "WP5";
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
            leaving = leftClick(event.column, event.row);
            break;
        case PollKind::right:
            endFind(find);
            leaving = Leaving::discard;
            break;
        case PollKind::key:
            if (const FindResult found = findInLibraryList(find, libraryEditor.list, event.key);
                found.taken) {
                if (found.moved) drawEditorReferenceBox();
                break;
            }
            leaving = keyPressed(event.key);
            break;
        }
        // Asked whether to replace a file changed meanwhile, and told not to.
        if (leaving == Leaving::save && !saveAndRelease()) leaving = Leaving::stay;
    }

    if (leaving == Leaving::discard) {
        MouseWaitRelease();
        releaseLibraryList(libraryEditor.list);
    }
    destroyHidden(referenceWindow);
    destroyHidden(listWindow);
    blankPlainRow(libraryLegendRow);
    return 0;
}
