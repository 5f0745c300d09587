// The headings editor ("B_HEAD"): the menu bar of the current menu set, its
// heading texts, order, gap and shortcut letters. Insertions and deletions
// keep the heading letters of the set's menu file in step.
//
// Screen: row 10 previews the bar; a window on rows 11 to 15 holds the
// heading field (row 13 from column 14) and the command legend.
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/heldfiles.h"
#include "setup/kit/kit.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HeadingsEditor {
    HeadingEntryTable headings;
    int headingCount = 0;
    int currentHeading = 1;  // 1 while there are none
    std::uint8_t gap = 3;
    int fieldWidth = 15;  // recomputed each time the current heading is marked
};
// Only while the screen is open.
extern HeadingsEditor headingsEditor;
// The set's heading file and menu file, in that order, while the screen is open.
extern HeldFiles headingsEditorFiles;
// Both of them released.
void resetHeadingsEditor();
// What F1 shows on the editor's screen.
TableHelp headingsEditorHelp();
TableHelp headingTextHelp();
TableHelp headingShortcutHelp();
TableHelp gapHelpTable();

// The letter at a 1-based position of a heading's text, or "" for 0 or a
// position past the text (a shortcut read from a file may point there).
inline std::string_view letterAt(const HeadingEntry& heading, int position) {
    if (position < 1 || position > static_cast<int>(heading.text.size())) return {};
    return std::string_view(heading.text).substr(static_cast<std::size_t>(position - 1), 1);
}

// The screen and its model. 1 when another of our programs holds the set's
// files and the editor did not open.
std::uint8_t runHeadingsEditor();
std::string headingFilePath();
std::string menuFilePath();
void layoutColumns();
void computeFieldWidth();
void drawBarPreview();
void blankBarRow();  // row 10 in 7 on 0, before a new layout is drawn
void markCurrent(bool on);
std::vector<HeadingRecord> headingRecords();  // the table as the file holds it
// Done: false when the heading file changed meanwhile and the user keeps the
// editor open.
bool saveHeadings();
// The table as it was before a command, drawn again.
void restoreHeadings(const HeadingsEditor& before);
void setGap();

// The current heading's text and shortcut (the table only).
void editHeadingText();
void chooseShortcut();

// Insertion and deletion, with the menu file kept in step.
void insertHeading();
void deleteHeading(bool check);
// Renumbers the menu file's heading letters after heading number `heading`
// was inserted (step +1) or deleted (-1) and saves the headings, as one
// change: both files are replaced or neither. False when one changed
// meanwhile and the user did not want it replaced: neither is written.
bool renumberMenuItems(int heading, int step);
