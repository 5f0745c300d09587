// The library list that the builder, the library editor and the mouse-button
// screen share: the entries of one library, held flat, with a window of rows
// over them that the kit's ListWindow moves.
//
//     LibraryList list{.place = {.column = 41, .topRow = 12, .rows = 7, .pageSize = 14}};
//     readLibraryList(list, "WP5");        // setup/libraryfile.h
//     drawLibraryList(list);               // or " Library empty or non-existant..."
//     markLibraryCursor(list, true);
//     showLibraryMove(list, ListMove::down);
//     const LibraryEntry* entry = libraryCursorEntry(list);
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"

#include <string_view>

// Where a list is drawn: its first row and column, its rows, and how far
// PgUp and PgDn move (0: the rows).
struct LibraryPlace {
    int column = 1;
    int topRow = 1;
    int rows = 1;
    int pageSize = 0;
};

// Positions count from 0 in list order; the window's count is the entries'.
struct LibraryList {
    LibraryPlace place;
    LibraryEntries entries;
    ListWindow window{.height = place.rows, .pageSize = place.pageSize};  // cursor: what commands act on
};

int libraryCount(const LibraryList& list);
// Empty; the entries' memory goes back to the system (a large pool on a
// thread of its own, so that the screen that follows does not wait).
void releaseLibraryList(LibraryList& list);
// For the reader of a library file (setup/libraryfile.h): the old pool goes
// first, so that two are never held together; "Loading Library..." on the
// list's first row while the entries are read; then the window over what
// was read, cursor and top on the first entry.
void releaseLibraryListForReading(LibraryList& list);
void showLibraryLoading(const LibraryList& list, bool on);
void libraryListFilled(LibraryList& list);
// The entry at a position; nullptr outside the list.
LibraryEntry* libraryEntryAt(const LibraryList& list, int position);
LibraryEntry* libraryCursorEntry(const LibraryList& list);
int libraryCursorRow(const LibraryList& list);
int libraryBottom(const LibraryList& list);  // the entry on the last row shown

// The rows from top to bottom, or the empty-library message; rows below
// the bottom are left as they are.
void drawLibraryList(const LibraryList& list);
void markLibraryCursor(const LibraryList& list, bool on);
// The kit's movement on the positions.
ListChange moveLibraryList(LibraryList& list, ListMove move, int row = 0);
// The same, drawn: the old cursor row plain, the whole list when it
// scrolled, the cursor row highlighted.
ListChange showLibraryMove(LibraryList& list, ListMove move, int row = 0);

// A copy of entry after the cursor (the first one in an empty list), which
// becomes the cursor; with the cursor on the last row of a full window, the
// window moves on by one.
void insertLibraryEntry(LibraryList& list, const LibraryEntry& entry);
// The cursor entry taken out: the next one takes its place, at the end the
// previous one; nothing with an empty list.
void deleteLibraryEntry(LibraryList& list);
