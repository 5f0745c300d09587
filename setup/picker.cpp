#include "setup/picker.h"

#include "dos/dos.h"
#include "setup/state.h"
#include "setup/kit/find.h"
#include "setup/kit/kit.h"

FilePicker picker;

void resetPicker() { picker = FilePicker{}; }

static constexpr char checkMark = '\xFB';
static constexpr int pickerWidth = 12;

static void redrawPicker() {
    drawPickerPage();
    markPickerEntry(picker.window.cursor, true);
}

int buildPickerList(std::string_view extension, std::string_view nameToMark, bool withNew) {
    picker.entries.clear();
    const std::string ownFile = "VLSET." + std::string(extension);
    for (const std::string& found : findFiles(dataDirectory + "*." + std::string(extension))) {
        std::string name = EditString(found, editTrailing);
        if (name == ownFile) continue;
        std::string base = name.substr(0, name.find('.')).substr(0, 8);
        if (!usableFileName(base)) continue;
        std::string text = " " + base + std::string(8 - base.size(), ' ') + " ";
        text += base == nameToMark ? std::string{checkMark, ' '} : std::string("  ");
        PickerEntry entry;
        entry.entryText.assign(text);
        picker.entries.push_back(entry);
    }
    if (withNew) {
        PickerEntry entry;
        entry.entryText.assign(" <New>      ");
        entry.newEntry = true;
        picker.entries.push_back(entry);
    }
    picker.window = listWindowAtStart(static_cast<int>(picker.entries.size()), pickerVisibleRows);
    return static_cast<int>(picker.entries.size());
}

void drawPickerPage() {
    if (picker.entries.empty()) return;
    for (int entry = picker.window.top; entry <= listBottom(picker.window); ++entry)
        writeInPair(picker.column, pickerTopRow + entry - picker.window.top, componentWindowInterior,
                    picker.entries[static_cast<std::size_t>(entry)].entryText.str());
}

void markPickerEntry(int entry, bool highlighted) {
    writeInPair(picker.column, pickerTopRow + entry - picker.window.top,
                highlighted ? componentWindowHighlighter : componentWindowInterior,
                picker.entries[static_cast<std::size_t>(entry)].entryText.str());
}

std::string pickerEntryName(const PickerEntry& entry) {
    std::string text = entry.entryText.str();
    if (text.size() >= 11) text[10] = ' ';
    return EditString(text, editDropBlanks);
}

static void showMove(ListMove move, int row = 0) {
    const ListChange change = moveListWindow(picker.window, move, row);
    if (change.scrolled) {
        redrawPicker();
    } else if (change.moved) {
        markPickerEntry(change.previousCursor, false);
        markPickerEntry(picker.window.cursor, true);
    }
}

static void showFound(int entry) {
    const int previous = picker.window.cursor;
    if (moveListWindowTo(picker.window, entry).scrolled) {
        redrawPicker();
    } else {
        markPickerEntry(previous, false);
        markPickerEntry(entry, true);
    }
}

static const PickerEntry& currentPickerEntry() {
    return picker.entries[static_cast<std::size_t>(picker.window.cursor)];
}

static std::string closePicker(WindowHandle& window, bool chosen) {
    waitForRelease();
    destroyHidden(window);
    return chosen ? pickerEntryName(currentPickerEntry()) : std::string();
}

std::string runPicker(int interiorLeft) {
    picker.column = interiorLeft;
    const int interiorRight = interiorLeft + pickerWidth - 1;
    const int entries = static_cast<int>(picker.entries.size());
    const int bottomRow = entries == 0                  ? pickerTopRow
                          : entries < pickerVisibleRows ? entries + pickerTopRow - 1
                                                        : pickerTopRow + pickerVisibleRows - 1;
    WindowHandle window = createComponentWindow(interiorLeft, pickerTopRow, interiorRight, bottomRow);
    showHidden(window);

    if (picker.entries.empty()) {
        writeInPair(interiorLeft + 1, pickerTopRow, componentWindowShortcuts, "No Files!");
        // The press that dismissed the message must not reach the pull-down.
        waitForMessage(true);
        destroyHidden(window);
        return {};
    }

    redrawPicker();
    // "/" is free in the picker; the field lies on the window's bottom border.
    ListFind find{.field = {.column = interiorLeft, .row = bottomRow + 1, .width = pickerWidth},
                  .slash = true};
    std::vector<std::string_view> texts;
    for (const PickerEntry& entry : picker.entries) texts.push_back(entry.entryText.view());
    PointerArea area{.left = interiorLeft, .top = pickerTopRow, .right = interiorRight, .bottom = bottomRow};
    for (;;) {
        const PollEvent event = pollInput(&area, true);
        if (event.pointed) showMove(ListMove::row, event.row - pickerTopRow);

        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            endFind(find);
            if (event.row == pickerTopRow - 1) {
                showMove(ListMove::borderAbove);
            } else if (event.row == bottomRow + 1) {
                showMove(ListMove::borderBelow);
            } else {
                return closePicker(window, true);
            }
            break;
        case PollKind::right:
            return closePicker(window, false);
        case PollKind::key:
            if (const FindResult found = findInTexts(find, texts, event.key, picker.window.cursor);
                found.taken) {
                if (found.moved) showFound(found.cursor);
                break;
            }
            if (event.key.character == keyEnter) return closePicker(window, true);
            if (event.key.character == keyEsc) return closePicker(window, false);
            if (ListMove move; listMoveForKey(event.key, false, move)) showMove(move);
            break;
        }
    }
}

std::string pickLibrary(std::string_view nameToMark, bool withNew) {
    buildPickerList("LIB", nameToMark, withNew);
    std::string chosen = runPicker(18);
    if (!chosen.empty() && currentPickerEntry().newEntry) return currentMenuSet;
    return chosen;
}
