/*
 * Keeps a library's entries and the window of rows over them in step, and draws both. The entries
 * hold the true count, while window.count is a copy that the drawing and the movement rely on, so
 * code that adds or removes entries ends in countEntries. Movement is left to moveListWindow,
 * whose ListChange tells showLibraryMove how much to redraw.
 */
#include "setup/kit/librarylist.h"

#include <algorithm>
#include <string>

namespace {

void writeRow(const LibraryList& list, int position, const LibraryEntry& entry, bool highlighted) {
    // With topRow 12 and window.top 5, position 7 lands on screen row 14.
    writeInPair(list.place.column, list.place.topRow + position - list.window.top,
                highlighted ? componentWindowHighlighter : componentWindowInterior, entry.displayText.view());
}

// The window after the entries changed: their count, the place's rows.
void countEntries(LibraryList& list) {
    list.window.count = libraryCount(list);
    list.window.height = list.place.rows;
    list.window.pageSize = list.place.pageSize;
}

}  // namespace

int libraryCount(const LibraryList& list) { return static_cast<int>(entryCount(list.entries)); }

int libraryBottom(const LibraryList& list) { return listBottom(list.window); }

void releaseLibraryList(LibraryList& list) {
    releaseEntriesAside(list.entries);
    // The fresh window knows nothing of the place's page size; countEntries puts it back.
    list.window = listWindowAtStart(0, list.place.rows);
    countEntries(list);
}

void releaseLibraryListForReading(LibraryList& list) {
    releaseEntries(list.entries);
    releaseLibraryList(list);
}

void showLibraryLoading(const LibraryList& list, bool on) {
    // The 18 blanks cover just the letters of the message, whose own trailing blanks have cleared
    // the rest of the row.
    writeInPair(list.place.column + 1, list.place.topRow, componentWindowInterior,
                on ? "Loading Library...             " : std::string(18, ' '));
}

void libraryListFilled(LibraryList& list) { countEntries(list); }

LibraryEntry* libraryEntryAt(const LibraryList& list, int position) {
    if (position < 0 || position >= libraryCount(list)) return nullptr;
    return &entryAt(list.entries, static_cast<std::size_t>(position));
}

LibraryEntry* libraryCursorEntry(const LibraryList& list) { return libraryEntryAt(list, list.window.cursor); }

int libraryCursorRow(const LibraryList& list) {
    return list.place.topRow + list.window.cursor - list.window.top;
}

void drawLibraryList(const LibraryList& list) {
    if (libraryCount(list) == 0) {
        writeInPair(list.place.column, list.place.topRow, componentWindowInterior,
                    " Library empty or non-existant...");
        return;
    }
    // The bottom stays below window.count, so the entry exists as long as that count matches the
    // entries.
    for (int position = list.window.top; position <= libraryBottom(list); ++position)
        writeRow(list, position, *libraryEntryAt(list, position), false);
}

void markLibraryCursor(const LibraryList& list, bool on) {
    if (const LibraryEntry* entry = libraryCursorEntry(list)) writeRow(list, list.window.cursor, *entry, on);
}

ListChange moveLibraryList(LibraryList& list, ListMove move, int row) {
    return moveListWindow(list.window, move, row);
}

ListChange showLibraryMove(LibraryList& list, ListMove move, int row) {
    const ListChange change = moveLibraryList(list, move, row);
    // A full redraw paints the rows plain, which also wipes the old highlight; without a scroll
    // only the row left behind needs it.
    if (change.scrolled) {
        drawLibraryList(list);
    } else if (change.moved) {
        if (const LibraryEntry* entry = libraryEntryAt(list, change.previousCursor))
            writeRow(list, change.previousCursor, *entry, false);
    }
    if (change.moved || change.scrolled) markLibraryCursor(list, true);
    return change;
}

void insertLibraryEntry(LibraryList& list, const LibraryEntry& entry) {
    ListWindow& window = list.window;
    if (libraryCount(list) == 0) {
        appendEntry(list.entries, entry);
        window.cursor = window.top = 0;
        countEntries(list);
        return;
    }
    // Keep the new entry in the window: with the cursor on the last row of a
    // full window, the window moves on by one. A short list has room below.
    const bool full = libraryBottom(list) - window.top == list.place.rows - 1;
    // Worked out before the insertion, while window and entries still agree. With 7 rows, 10
    // entries, top 0 and cursor 6, top becomes 1 and the new entry at 7 is on the last row.
    const bool moveOn = full && window.cursor == libraryBottom(list) && window.top + 1 < libraryCount(list);
    insertEntry(list.entries, static_cast<std::size_t>(window.cursor) + 1, entry);
    if (moveOn) ++window.top;
    ++window.cursor;
    countEntries(list);
}

void deleteLibraryEntry(LibraryList& list) {
    if (libraryCursorEntry(list) == nullptr) return;
    ListWindow& window = list.window;
    const int position = window.cursor;
    // Must be known before the erase, which lowers the count.
    const bool wasLast = position == libraryCount(list) - 1;
    eraseEntry(list.entries, static_cast<std::size_t>(position));
    if (libraryCount(list) == 0) {
        releaseLibraryList(list);
        return;
    }
    if (position == 0) {
        window.cursor = window.top = 0;  // top was the first too: it never passes the cursor
    } else if (wasLast) {
        window.cursor = position - 1;
        // Top steps back with the cursor, which so keeps its screen row.
        if (window.top > 0) --window.top;
    } else if (window.top == position) {
        --window.top;  // the next entry takes the cursor's place, the window shows the one before
    }
    // Closes a gap at the bottom: 10 entries in 7 rows with top 3 become 9, and top drops to 2.
    window.top = topKeepingWindowFull(window.top, libraryCount(list), list.place.rows);
    countEntries(list);
}
