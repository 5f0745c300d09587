// C_MOUSE: the command of each of the seven mouse button combinations, taken
// from a command library headed by three built-in entries.
#include "setup/settings/settings.h"

#include "dos/dos.h"
#include "setup/kit/find.h"
#include "setup/kit/kit.h"
#include "setup/kit/librarylist.h"
#include "setup/picker.h"
#include "setup/state.h"

#include <array>

namespace {

constexpr int combinationCount = 7;
void drawCombination(int combination, bool highlighted) {
    writeInPair(48, combination + 4, highlighted ? componentWindowHighlighter : componentWindowInterior,
                listLabel(mouseCombinationNames[static_cast<std::size_t>(combination)], 19));
}

void drawCombinationWindow(int selection) {
    writeInPair(51, 4, componentWindowShortcuts, "Mouse Button");
    for (int k = 1; k <= combinationCount; ++k) drawCombination(k, false);
    drawCombination(selection, true);
}

// ---- The library window -------------------------------------------------------------

constexpr int listTop = 12, listRows = 7, listColumn = 41, hintRow = 22;

struct LibraryWindow {
    std::string name;
    LibraryList list{.place = {.column = listColumn, .topRow = listTop, .rows = listRows, .pageSize = 14}};
};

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

void drawLibraryList(const LibraryWindow& library) {
    drawLibraryList(library.list);
    markLibraryCursor(library.list, true);
}

void drawLibraryTitle(const std::string& name) {
    const int length = static_cast<int>(EditString(name, editLeading | editTrailing).size());
    writeInPair(40 + (30 - length) / 2, listTop - 1, componentWindowShortcuts, " Library: " + name + " ");
}

void changeLibrary(LibraryWindow& library) {
    waitForRelease();
    const std::string chosen = pickLibrary(library.name, false);
    for (int row = listTop; row < listTop + listRows; ++row)
        writeInPair(listColumn, row, componentWindowInterior, std::string(39, ' '));
    if (!chosen.empty()) {
        library.name = chosen;
        loadLibrary(library);
    }
    writeInPair(41, listTop - 1, componentWindowFrame, std::string(38, '\xCD'));
    drawLibraryTitle(library.name);
    drawLibraryList(library);
}

}  // namespace

void assignMouseCommand(int combination) {
    const std::size_t slot = static_cast<std::size_t>(combination - 1);
    LibraryWindow library;
    library.name = "WP5";
    WindowHandle window = createComponentWindow(41, 12, 79, 20);
    showHidden(window);
    drawLibraryTitle(library.name);
    writeInPair(40, 19, componentWindowFrame, "\xCC");
    writeInPair(80, 19, componentWindowFrame, "\xB9");
    writeInPair(41, 19, componentWindowInterior, std::string(39, '\xCD'));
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
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            endFind(find);
            if (event.row >= listTop && event.row < listTop + listRows && event.column >= 41 &&
                event.column <= 79) {
                const int releasedRow = waitForRelease().row;
                // Nothing to take from an empty list.
                if (libraryCount(list) == 0) break;
                showLibraryMove(list, ListMove::row, releasedRow - listTop);
                done = chosen = true;
            } else if (event.column >= 40 && event.column <= 80 && event.row == listTop - 1) {
                showLibraryMove(list, ListMove::borderAbove);
            } else if (event.column >= 40 && event.column <= 80 && event.row == listTop + listRows) {
                showLibraryMove(list, ListMove::borderBelow);
            }
            break;
        case PollKind::right:
            endFind(find);
            waitForRelease();
            done = true;
            break;
        case PollKind::key:
            if (findInLibraryList(find, list, event.key).taken) break;
            if (upperCharacter(event.key) == 'L') {
                changeLibrary(library);
            } else if (event.key.character == keyEnter) {
                done = chosen = libraryCount(list) != 0;
            } else if (event.key.character == keyEsc) {
                done = true;
            } else if (ListMove move; listMoveForKey(event.key, true, move)) {
                showLibraryMove(list, move);
            }
            break;
        }
    }

    waitForRelease();
    if (chosen) {
        const LibraryEntry& entry = *libraryCursorEntry(library.list);
        settings.mouseCommand[slot].assign(entry.macro.view());
        settings.mouseDescription[slot].assign(
            EditString(entry.displayText.view(), editLeading | editTrailing));
        saveSettingsFile({mouseCommandField(combination), mouseDescriptionField(combination)});
    }
    releaseLibraryList(library.list);
    destroyHidden(window);
    writePlain(40, hintRow, std::string(37, ' '));
}

std::uint8_t editMouseButtons() {
    const ScreenRect rows{.left = 48, .top = 5, .right = 66, .bottom = 11};
    WindowHandle window = createComponentWindow(rows);
    showHidden(window);
    RowChoice choice = rowChoiceOver(rows, 1);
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
            hideCurrentHidden();
            assignMouseCommand(choice.selection);
            showHidden(window);
            drawCombinationWindow(choice.selection);
        }
    }
}
