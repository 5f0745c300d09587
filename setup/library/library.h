// The library editor ("B_LIBRARY"): a command library's entries in a list
// window of 7 rows, the cursor entry's reference box below it, and the
// commands on entries. Everything stays in memory until Done.
//
// One editor at a time: its state is program-wide while the screen is open
// and released when it leaves.
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/heldfiles.h"
#include "setup/kit/kit.h"
#include "setup/kit/librarylist.h"

#include <array>
#include <string>
#include <string_view>

// Screen places.
constexpr int libraryRows = 7;
constexpr int libraryPage = 14;  // PgUp and PgDn: twice the window
constexpr int libraryLeft = 21, libraryTop = 6, libraryRight = 59, libraryBottomRow = 12;
constexpr int referenceLeft = 3, referenceRight = 78, referenceTop = 16, referenceBottom = 20;
constexpr int libraryLegendRow = 22;
// The legend row of the library editor and of its reference box.
constexpr LegendStyle libraryLegendStyle{.row = libraryLegendRow,
                                         .text = componentHeadings,
                                         .shortcut = componentHeadingShortcuts,
                                         .fillRow = true};
constexpr std::size_t entryTextWidth = 39, macroNameWidth = 8, referenceLineWidth = 76;

struct LibraryEditor {
    std::string currentLibraryName;  // capacity 8
    HeldFiles held;                  // the current library's file
    LibraryList list{
        .place = {.column = libraryLeft, .topRow = libraryTop, .rows = libraryRows, .pageSize = libraryPage}};
};
extern LibraryEditor libraryEditor;
// The list released and no library name.
void resetLibraryEditor();
// What F1 shows on the editor's screen.
TableHelp libraryEditorHelp();

// ---- The list (newentry.cpp) ---------------------------------------------------

// 39 blanks, a macro of 8 blanks, shortcut 0, heading "*", five lines of 76
// blanks.
LibraryEntry newLibraryEntry();

// ---- The screen (editor.cpp) ----------------------------------------------------

// 1 when another of our programs holds WP5.LIB and the editor did not open.
std::uint8_t runLibraryEditor();
// Releases the list, then reads data directory + name + ".LIB" when it exists.
void loadLibrary(std::string_view name);
// Writes the list to the current library file when it is not empty.
void saveLibrary();
void chooseLibrary();

void drawEditorLegend();
void drawEditorList();
void markEditorCursor(bool on);
void drawEditorReferenceBox();
void blankEditorList();
// A movement of the cursor, drawn: the old row off, the list again when it
// scrolled, the new row on, the new entry's reference box.
void moveEditorCursor(ListMove move, int row = 0);

// ---- Commands on entries (entryedits.cpp, referencebox.cpp) ---------------------

void editEntryText();
void insertEntry();
void deleteEntry();
void editMacroName();
void editReferenceBox();
// The entry's five lines, each blanked out to the box's width: lines read
// from a file may be shorter.
std::array<std::string, 5> referenceLines(const LibraryEntry& entry);
// What F1 shows while the box is edited.
TableHelp referenceBoxHelp();
TableHelp descriptionHelp();
TableHelp macroNameHelp();
