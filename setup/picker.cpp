#include "setup/picker.h"

#include "dos/dos.h"
#include "setup/state.h"

#include <iterator>

std::list<PickerEntry> pickerList;
PickerPosition pickerCurrent = pickerList.end();
PickerPosition pickerFirstVisible = pickerList.end();
PickerPosition pickerLastVisible = pickerList.end();

static constexpr char checkMark = '\xFB';
static constexpr int pickerWidth = 12;

static PickerPosition lastEntry() { return std::prev(pickerList.end()); }

static void settleLastVisible() {
    pickerLastVisible = pickerFirstVisible;
    for (int i = 1; i < pickerVisibleRows && std::next(pickerLastVisible) != pickerList.end(); ++i)
        ++pickerLastVisible;
}

static void redrawPicker(int column) {
    drawPickerPage(column);
    markPickerEntry(column, pickerCurrent, true);
}

static void moveHighlight(int column, PickerPosition entry) {
    if (entry == pickerCurrent) return;
    markPickerEntry(column, pickerCurrent, false);
    pickerCurrent = entry;
    markPickerEntry(column, pickerCurrent, true);
}

static void scrollUp(int column) {
    --pickerFirstVisible;
    pickerCurrent = pickerFirstVisible;
    settleLastVisible();
    redrawPicker(column);
}

static void scrollDown(int column) {
    ++pickerFirstVisible;
    ++pickerLastVisible;
    pickerCurrent = pickerLastVisible;
    redrawPicker(column);
}

int buildPickerList(std::string_view extension, std::string_view nameToMark, bool withNew) {
    pickerList.clear();
    const std::string ownFile = "VLSET." + std::string(extension);
    for (const std::string& found : findFiles(dataDirectory + "*." + std::string(extension))) {
        std::string name = EditString(found, editTrailing);
        if (name == ownFile) continue;
        std::string base = name.substr(0, name.find('.')).substr(0, 8);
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

std::string runPicker(int interiorLeft) {
    const int interiorRight = interiorLeft + pickerWidth - 1;
    const int entries = static_cast<int>(pickerList.size());
    const int bottomRow = entries == 0                  ? pickerTopRow
                          : entries < pickerVisibleRows ? entries + pickerTopRow - 1
                                                        : pickerTopRow + pickerVisibleRows - 1;
    const ColourPair& text = colourPair[componentWindowInterior];
    const ColourPair& frame = colourPair[componentWindowFrame];
    WindowHandle window =
        CreateWindow(interiorLeft, pickerTopRow, interiorRight, bottomRow, 12, 13, text.foreground,
                     text.background, 15, frame.foreground, frame.background);
    showHidden(window);

    if (pickerList.empty()) {
        writeInPair(interiorLeft + 1, pickerTopRow, componentWindowShortcuts, "No Files!");
        for (;;) {
            MouseStatus(mouse.column, mouse.row, mouse.buttons);
            Key key;
            if (mouse.buttons != 0 || PeekKey(key)) break;
        }
        FlushKeyboard();
        // The press that dismissed the message must not reach the pull-down.
        MouseWaitRelease();
        destroyHidden(window);
        return {};
    }

    redrawPicker(interiorLeft);

    bool positionRecorded = false;
    unsigned recordedColumn = 0, recordedRow = 0;
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        const int column = static_cast<int>(mouse.column), row = static_cast<int>(mouse.row);
        if ((!positionRecorded || mouse.column != recordedColumn || mouse.row != recordedRow) &&
            column >= interiorLeft && column <= interiorRight && row >= pickerTopRow && row <= bottomRow) {
            auto entry = pickerFirstVisible;
            for (int r = pickerTopRow; r < row && entry != pickerLastVisible; ++r) ++entry;
            moveHighlight(interiorLeft, entry);
            positionRecorded = true;
            recordedColumn = mouse.column;
            recordedRow = mouse.row;
        }

        Key key;
        if (mouse.buttons == 0 && !PeekKey(key)) continue;

        bool choose = false;
        if (mouse.buttons == buttonLeft) {
            if (row == pickerTopRow - 1) {
                if (pickerFirstVisible != pickerList.begin()) scrollUp(interiorLeft);
            } else if (row == bottomRow + 1) {
                if (std::next(pickerLastVisible) != pickerList.end()) scrollDown(interiorLeft);
            } else {
                choose = true;
            }
        } else if (mouse.buttons == buttonRight) {
            MouseWaitRelease();
            destroyHidden(window);
            return {};
        } else {
            key = ReadKey();
            if (key.character == keyEnter) {
                choose = true;
            } else if (key.character == keyEsc) {
                MouseWaitRelease();
                destroyHidden(window);
                return {};
            } else if (key.character == 0) {
                switch (key.scan) {
                case scanHome:
                    if (pickerCurrent != pickerList.begin()) {
                        pickerCurrent = pickerFirstVisible = pickerList.begin();
                        settleLastVisible();
                        redrawPicker(interiorLeft);
                    }
                    break;
                case scanEnd:
                    if (pickerCurrent != lastEntry()) {
                        while (std::next(pickerLastVisible) != pickerList.end()) {
                            ++pickerFirstVisible;
                            ++pickerLastVisible;
                        }
                        pickerCurrent = lastEntry();
                        redrawPicker(interiorLeft);
                    }
                    break;
                case scanUp:
                    if (pickerCurrent != pickerList.begin()) {
                        if (pickerCurrent == pickerFirstVisible)
                            scrollUp(interiorLeft);
                        else
                            moveHighlight(interiorLeft, std::prev(pickerCurrent));
                    }
                    break;
                case scanDown:
                    if (pickerCurrent != lastEntry()) {
                        if (pickerCurrent == pickerLastVisible)
                            scrollDown(interiorLeft);
                        else
                            moveHighlight(interiorLeft, std::next(pickerCurrent));
                    }
                    break;
                default:
                    break;
                }
            }
        }

        if (choose) {
            MouseWaitRelease();
            destroyHidden(window);
            return pickerEntryName(*pickerCurrent);
        }
    }
}

std::string pickLibrary(std::string_view nameToMark, bool withNew) {
    buildPickerList("LIB", nameToMark, withNew);
    std::string chosen = runPicker(18);
    if (!chosen.empty() && pickerCurrent->newEntry) return currentMenuSet;
    return chosen;
}
