// The library editor ("B_LIBRARY"): a command library's entries in a list
// window of 7 rows, the cursor entry's reference box below it, and the
// commands on entries. Everything stays in memory until Done.
//
// One editor at a time: its state is program-wide while the screen is open
// and released when it leaves.
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"

#include <string>
#include <string_view>

// Screen places.
constexpr int libraryRows = 7;
constexpr int libraryPage = 14;  // PgUp and PgDn: twice the window
constexpr int libraryLeft = 21, libraryTop = 6, libraryRight = 59, libraryBottomRow = 12;
constexpr int referenceLeft = 3, referenceRight = 78, referenceTop = 16, referenceBottom = 20;
constexpr int libraryLegendRow = 22;
constexpr std::size_t entryTextWidth = 39, macroNameWidth = 8, referenceLineWidth = 76;

// The entries in file order. cursor and top are nodes of entries (end()
// while the list is empty); window holds the same two positions as numbers
// for the kit's movement. bottom is never stored: see libraryBottom.
struct LibraryEditorList {
    ItemList entries;
    ItemList::iterator cursor = entries.end();
    ItemList::iterator top = entries.end();
    ListWindow window{.count = 0, .height = libraryRows, .cursor = 0, .top = 0, .pageSize = libraryPage};

    LibraryEditorList() = default;
    LibraryEditorList(const LibraryEditorList&) = delete;  // the iterators point into this list
    LibraryEditorList& operator=(const LibraryEditorList&) = delete;
};

struct LibraryEditor {
    std::string currentLibraryName;  // capacity 8
    LibraryEditorList list;
};
extern LibraryEditor libraryEditor;
// The list released and no library name.
void resetLibraryEditor();

// ---- The list (librarylist.cpp) ------------------------------------------------

// 39 blanks, a macro of 8 blanks, shortcut 0, heading "*", five lines of 76
// blanks.
ItemNode newLibraryEntry();
// Every node released; the list is empty.
void releaseLibraryList(LibraryEditorList& list);
// Takes the entries over; cursor and top on the first.
void startLibraryList(LibraryEditorList& list, ItemList entries);
// top advanced along the list at most 6 times; end() with an empty list.
ItemList::iterator libraryBottom(const LibraryEditorList& list);
// The kit's movement, with the nodes following the positions.
ListChange moveLibraryList(LibraryEditorList& list, ListMove move, int row = 0);
// A new entry after the cursor (the first one in an empty list); the
// window scrolls by one when the cursor was on its last row.
void insertLibraryEntry(LibraryEditorList& list);
// The cursor entry taken out; nothing with an empty list.
void deleteLibraryEntry(LibraryEditorList& list);
// The screen row of the cursor entry.
int libraryCursorRow(const LibraryEditorList& list);

// ---- The screen (editor.cpp) ----------------------------------------------------

void runLibraryEditor();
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

// ---- Commands on entries (entries.cpp, referencebox.cpp) ------------------------

void editEntryText();
void insertEntry();
void deleteEntry();
void editMacroName();
void editReferenceBox();
