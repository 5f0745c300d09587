#include "setup/kit/librarylist.h"

#include "dos/dos.h"
#include "setup/state.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

ListWindow windowOf(const LibraryList& list) {
    ListWindow window = listWindowAtStart(libraryCount(list), list.place.rows);
    window.cursor = list.cursor;
    window.top = list.top;
    window.pageSize = list.place.pageSize;
    return window;
}

void forgetKnown(LibraryList& list) { list.known.fill(LibraryList::Known{}); }

void remember(const LibraryList& list, int position, std::uint32_t node) {
    if (list.known[0].position == position) return;
    list.known[1] = list.known[0];
    list.known[0] = {position, node};
}

// The known nodes after the entries from `position` on moved by `by`.
void shiftKnown(LibraryList& list, int position, int by) {
    for (LibraryList::Known& known : list.known)
        if (known.position >= position) known.position += by;
}

void writeRow(const LibraryList& list, int position, const LibraryEntry& entry, bool highlighted) {
    writeInPair(list.place.column, list.place.topRow + position - list.top,
                highlighted ? componentWindowHighlighter : componentWindowInterior, entry.displayText.view());
}

}  // namespace

int libraryCount(const LibraryList& list) { return static_cast<int>(list.entries.count); }

void releaseLibraryList(LibraryList& list) {
    releaseEntries(list.entries);
    list.first = noPosition;
    list.cursor = list.top = list.bottom = 0;
    forgetKnown(list);
}

void settleLibraryBottom(LibraryList& list) {
    const int count = libraryCount(list);
    list.first = count == 0 ? noPosition : 0;
    list.bottom = count == 0 ? 0 : std::min(list.top + list.place.rows - 1, count - 1);
}

void readLibraryList(LibraryList& list, std::string_view name, std::span<const LibraryEntry> headEntries) {
    releaseLibraryList(list);
    const std::string path = dataDirectory + std::string(name) + ".LIB";
    if (!FileExists(path)) return;
    writeInPair(list.place.column + 1, list.place.topRow, componentWindowInterior,
                "Loading Library...             ");
    for (const LibraryEntry& entry : headEntries) appendEntry(list.entries, entry);
    readLibraryEntries(path, list.entries);
    settleLibraryBottom(list);
    writeInPair(list.place.column + 1, list.place.topRow, componentWindowInterior, std::string(18, ' '));
}

LibraryEntry* libraryEntryAt(const LibraryList& list, int position) {
    const int count = libraryCount(list);
    if (position < 0 || position >= count) return nullptr;
    // Walk from the nearest of the two ends and the nodes known.
    int from = 0;
    std::uint32_t node = list.entries.first;
    if (count - 1 - position < position) {
        from = count - 1;
        node = list.entries.last;
    }
    for (const LibraryList::Known& known : list.known) {
        if (known.position >= 0 && known.position < count &&
            std::abs(known.position - position) < std::abs(from - position)) {
            from = known.position;
            node = known.node;
        }
    }
    for (; from < position; ++from) node = list.entries.nodes[node].next;
    for (; from > position; --from) node = list.entries.nodes[node].previous;
    remember(list, position, node);
    return &list.entries.nodes[node];
}

LibraryEntry* libraryCursorEntry(const LibraryList& list) { return libraryEntryAt(list, list.cursor); }

int libraryCursorRow(const LibraryList& list) { return list.place.topRow + list.cursor - list.top; }

void drawLibraryList(const LibraryList& list) {
    if (libraryCount(list) == 0) {
        writeInPair(list.place.column, list.place.topRow, componentWindowInterior,
                    " Library empty or non-existant...");
        return;
    }
    const LibraryEntry* entry = libraryEntryAt(list, list.top);
    for (int position = list.top;; ++position) {
        writeRow(list, position, *entry, false);
        if (position == list.bottom || entry->next == noEntry) break;
        entry = &list.entries.nodes[entry->next];
    }
}

void markLibraryCursor(const LibraryList& list, bool on) {
    if (const LibraryEntry* entry = libraryCursorEntry(list)) writeRow(list, list.cursor, *entry, on);
}

ListChange moveLibraryList(LibraryList& list, ListMove move, int row) {
    ListWindow window = windowOf(list);
    const ListChange change = moveListWindow(window, move, row);
    list.cursor = window.cursor;
    list.top = window.top;
    settleLibraryBottom(list);
    return change;
}

ListChange showLibraryMove(LibraryList& list, ListMove move, int row) {
    const ListChange change = moveLibraryList(list, move, row);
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
    if (libraryCount(list) == 0) {
        appendEntry(list.entries, entry);
        list.cursor = list.top = 0;
        settleLibraryBottom(list);
        forgetKnown(list);
        return;
    }
    // Keep the new entry in the window: with the cursor on the last row of a
    // full window, the window moves on by one. A short list has room below.
    const bool full = list.bottom - list.top == list.place.rows - 1;
    if (full && list.cursor == list.bottom && list.top + 1 < libraryCount(list)) ++list.top;
    const std::uint32_t after = static_cast<std::uint32_t>(libraryCursorEntry(list) - list.entries.nodes);
    const std::uint32_t node = insertEntryAfter(list.entries, after, entry);
    ++list.cursor;
    shiftKnown(list, list.cursor, 1);
    remember(list, list.cursor, node);
    settleLibraryBottom(list);
}

void deleteLibraryEntry(LibraryList& list) {
    LibraryEntry* gone = libraryCursorEntry(list);
    if (gone == nullptr) return;
    const int position = list.cursor;
    const bool wasLast = gone->next == noEntry;
    eraseEntry(list.entries, static_cast<std::uint32_t>(gone - list.entries.nodes));
    for (LibraryList::Known& known : list.known)
        if (known.position == position) known = LibraryList::Known{};
    shiftKnown(list, position + 1, -1);
    if (libraryCount(list) == 0) {
        releaseLibraryList(list);
        return;
    }
    if (position == 0) {
        list.cursor = list.top = 0;  // top was the first too: it never passes the cursor
    } else if (wasLast) {
        list.cursor = position - 1;
        if (list.top > 0) --list.top;
    } else if (list.top == position) {
        --list.top;  // the next entry takes the cursor's place, the window shows the one before
    }
    list.top = topKeepingWindowFull(list.top, libraryCount(list), list.place.rows);
    settleLibraryBottom(list);
}
