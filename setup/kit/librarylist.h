// The library list that the builder, the library editor and the mouse-button
// screen share: the entries of one library, held flat, with a window of rows
// over them that the kit's ListWindow moves.
//
//     LibraryList list{.place = {.column = 41, .topRow = 12, .rows = 7, .pageSize = 14}};
//     readLibraryList(list, "WP5");        // "Loading Library..." meanwhile
//     drawLibraryList(list);               // or " Library empty or non-existant..."
//     markLibraryCursor(list, true);
//     showLibraryMove(list, ListMove::down);
//     const LibraryEntry* entry = libraryCursorEntry(list);
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"

#include <array>
#include <span>
#include <string_view>

// Where a list is drawn: its first row and column, its rows, and how far
// PgUp and PgDn move (0: the rows).
struct LibraryPlace {
    int column = 1;
    int topRow = 1;
    int rows = 1;
    int pageSize = 0;
};

constexpr int noPosition = -1;

// Positions count from 0 in list order. While the list is empty first is
// noPosition and cursor, top and bottom are 0.
struct LibraryList {
    LibraryPlace place;
    LibraryEntries entries;
    int first = noPosition;
    int cursor = 0;  // the entry that commands act on
    int top = 0;     // the entry on the first row
    int bottom = 0;  // the entry on the last row shown: top advanced at most rows - 1 times

    // Nodes found lately by their positions, so that the next lookup walks
    // from the nearest known one.
    struct Known {
        int position = noPosition;
        std::uint32_t node = noEntry;
    };
    mutable std::array<Known, 2> known{};
};

int libraryCount(const LibraryList& list);
// Empty; the entries' memory goes back to the system.
void releaseLibraryList(LibraryList& list);
// Releases the list, then, when data directory + name + ".LIB" exists, shows
// "Loading Library..." on the list's first row while it reads headEntries
// followed by every record; cursor and top on the first entry.
void readLibraryList(LibraryList& list, std::string_view name,
                     std::span<const LibraryEntry> headEntries = {});
// The entry at a position; nullptr outside the list.
LibraryEntry* libraryEntryAt(const LibraryList& list, int position);
LibraryEntry* libraryCursorEntry(const LibraryList& list);
int libraryCursorRow(const LibraryList& list);
void settleLibraryBottom(LibraryList& list);

// The rows from top to bottom, or the empty-library message; rows below
// bottom are left as they are.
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
