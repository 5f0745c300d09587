#include "setup/picker.h"

#include "dos/dos.h"
#include "setup/state.h"
#include "setup/kit/kit.h"

#include <iterator>

std::list<PickerEntry> pickerList;
PickerPosition pickerCurrent = pickerList.end();
PickerPosition pickerFirstVisible = pickerList.end();
PickerPosition pickerLastVisible = pickerList.end();

void resetPicker() {
    pickerList.clear();
    pickerCurrent = pickerFirstVisible = pickerLastVisible = pickerList.end();
}

static constexpr char checkMark = '\xFB';
static constexpr int pickerWidth = 12;

static void settleLastVisible() {
    pickerLastVisible = pickerFirstVisible;
    for (int i = 1; i < pickerVisibleRows && std::next(pickerLastVisible) != pickerList.end(); ++i)
        ++pickerLastVisible;
}

static void redrawPicker(int column) {
    drawPickerPage(column);
    markPickerEntry(column, pickerCurrent, true);
}

int buildPickerList(std::string_view extension, std::string_view nameToMark, bool withNew) {
    pickerList.clear();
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
        pickerList.push_back(entry);
    }
    if (withNew) {
        PickerEntry entry;
        entry.entryText.assign(" <New>      ");
        entry.newEntry = true;
        pickerList.push_back(entry);
    }
    pickerCurrent = pickerFirstVisible = pickerList.begin();
    if (!pickerList.empty())
        settleLastVisible();
    else
        pickerLastVisible = pickerList.end();
    return static_cast<int>(pickerList.size());
}

void drawPickerPage(int column) {
    if (pickerList.empty()) return;
    int row = pickerTopRow;
    for (auto entry = pickerFirstVisible;; ++entry, ++row) {
        writeInPair(column, row, componentWindowInterior, entry->entryText.str());
        if (entry == pickerLastVisible) break;
    }
}

void markPickerEntry(int column, PickerPosition entry, bool highlighted) {
    int row = pickerTopRow + static_cast<int>(std::distance(pickerFirstVisible, entry));
    writeInPair(column, row, highlighted ? componentWindowHighlighter : componentWindowInterior,
                entry->entryText.str());
}

std::string pickerEntryName(const PickerEntry& entry) {
    std::string text = entry.entryText.str();
    if (text.size() >= 11) text[10] = ' ';
    return EditString(text, editDropBlanks);
}

// The picker's positions as a list window, and back.
static ListWindow pickerWindow() {
    ListWindow list = listWindowAtStart(static_cast<int>(pickerList.size()), pickerVisibleRows);
    list.top = static_cast<int>(std::distance(pickerList.begin(), pickerFirstVisible));
    list.cursor = static_cast<int>(std::distance(pickerList.begin(), pickerCurrent));
    return list;
}

static void showMove(int column, const ListWindow& list, const ListChange& change) {
    pickerFirstVisible = std::next(pickerList.begin(), list.top);
    pickerLastVisible = std::next(pickerList.begin(), listBottom(list));
    const PickerPosition previous = pickerCurrent;
    pickerCurrent = std::next(pickerList.begin(), list.cursor);
    if (change.scrolled) {
        redrawPicker(column);
    } else if (change.moved) {
        markPickerEntry(column, previous, false);
        markPickerEntry(column, pickerCurrent, true);
    }
}

static std::string closePicker(WindowHandle& window, bool chosen) {
    MouseWaitRelease();
    destroyHidden(window);
    return chosen ? pickerEntryName(*pickerCurrent) : std::string();
}

std::string runPicker(int interiorLeft) {
    const int interiorRight = interiorLeft + pickerWidth - 1;
    const int entries = static_cast<int>(pickerList.size());
    const int bottomRow = entries == 0                  ? pickerTopRow
                          : entries < pickerVisibleRows ? entries + pickerTopRow - 1
                                                        : pickerTopRow + pickerVisibleRows - 1;
    WindowHandle window = createComponentWindow(interiorLeft, pickerTopRow, interiorRight, bottomRow);
    showHidden(window);

    if (pickerList.empty()) {
        writeInPair(interiorLeft + 1, pickerTopRow, componentWindowShortcuts, "No Files!");
        // The press that dismissed the message must not reach the pull-down.
        waitForMessage(true);
        destroyHidden(window);
        return {};
    }

    redrawPicker(interiorLeft);
    ListWindow list = pickerWindow();
    PointerArea area{.left = interiorLeft, .top = pickerTopRow, .right = interiorRight, .bottom = bottomRow};
    for (;;) {
        const PollEvent event = pollInput(&area, true);
        if (event.pointed)
            showMove(interiorLeft, list, moveListWindow(list, ListMove::row, event.row - pickerTopRow));

        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
            if (event.row == pickerTopRow - 1) {
                showMove(interiorLeft, list, moveListWindow(list, ListMove::borderAbove));
            } else if (event.row == bottomRow + 1) {
                showMove(interiorLeft, list, moveListWindow(list, ListMove::borderBelow));
            } else {
                return closePicker(window, true);
            }
            break;
        case PollKind::right:
            return closePicker(window, false);
        case PollKind::key:
            if (event.key.character == keyEnter) return closePicker(window, true);
            if (event.key.character == keyEsc) return closePicker(window, false);
            if (ListMove move; listMoveForKey(event.key, false, move))
                showMove(interiorLeft, list, moveListWindow(list, move));
            break;
        }
    }
}

std::string pickLibrary(std::string_view nameToMark, bool withNew) {
    buildPickerList("LIB", nameToMark, withNew);
    std::string chosen = runPicker(18);
    if (!chosen.empty() && pickerCurrent->newEntry) return currentMenuSet;
    return chosen;
}
