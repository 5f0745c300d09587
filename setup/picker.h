// The file picker: a small scrolling list of the data directory's files of
// one extension, shared by Load, the default menu set screen and the screens
// that choose a command library.
//
// One picker at a time: the list and its positions are program-wide.
// A caller builds the list, then runs the picker loop at its own window
// column:
//
//     buildPickerList("HGS", nameToMark, false);
//     std::string chosen = runPicker(48);   // "" when the user backed out
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"

#include <string>
#include <string_view>
#include <vector>

struct PickerEntry {
    // " " + base name filled to 8 + " " + (0xFB " " when marked, else "  "),
    // or " <New>" filled to 12.
    CountedString<12> entryText;
    bool newEntry = false;  // the " <New>" entry
};

constexpr int pickerTopRow = 5;
constexpr int pickerVisibleRows = 15;

struct FilePicker {
    std::vector<PickerEntry> entries;  // directory order
    // Positions in entries: cursor is the current (highlighted) entry, top
    // the first visible one; the last visible is listBottom, at most 14 on.
    ListWindow window = listWindowAtStart(0, pickerVisibleRows);
    int column = 0;  // the window's first interior column while it runs
};
extern FilePicker picker;
// No list, no positions.
void resetPicker();
// What F1 shows over the picker.
TableHelp pickerHelp();

// Lists dataDirectory + "*." + extension (never "VLSET." + extension), marks
// the entry whose base name equals nameToMark, appends " <New>" when asked.
// The head becomes current and first visible. Returns the number of entries,
// " <New>" included.
int buildPickerList(std::string_view extension, std::string_view nameToMark, bool withNew);

// The visible entries from row 5 at the picker's column, in pair 6.
void drawPickerPage();
// One visible entry at its row, in pair 8 when highlighted, else pair 6.
void markPickerEntry(int entry, bool highlighted);
// The entry text without the check mark and without blanks ("<New>" for the
// New entry).
std::string pickerEntryName(const PickerEntry& entry);

// The picker window (interior columns interiorLeft to interiorLeft + 11 from
// row 5) and its loop over the list that buildPickerList made. Returns the
// name of the chosen entry (the current one stays on it, so a caller can
// test its newEntry), or "" when the user cancelled or there were no
// entries ("No Files!" shown at interiorLeft + 1 until a button or key).
std::string runPicker(int interiorLeft);

// The library picker: .LIB files at columns 18 to 29. Returns the library
// chosen, the current menu set name for " <New>", or "" when backed out.
std::string pickLibrary(std::string_view nameToMark, bool withNew);
