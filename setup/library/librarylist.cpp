#include "setup/library/library.h"

#include <cstdlib>
#include <iterator>

namespace {

// The node at index `to`, walked to from the nearest of `from` (at index
// fromIndex), the head and the end, so that End and Home in a long library
// cost no more than they must.
ItemList::iterator nodeAt(ItemList& entries, ItemList::iterator from, int fromIndex, int to) {
    const int count = static_cast<int>(entries.size());
    const int fromHere = std::abs(to - fromIndex);
    const int fromEnd = count - to;
    if (fromEnd <= fromHere && fromEnd <= to) return std::prev(entries.end(), fromEnd);
    if (to <= fromHere) return std::next(entries.begin(), to);
    return std::next(from, to - fromIndex);
}

}  // namespace

ItemNode newLibraryEntry() {
    ItemNode node;
    node.displayText.assign(entryTextWidth, ' ');
    node.macro.assign(macroNameWidth, ' ');
    node.shortcut = 0;
    node.heading = '*';
    for (std::string& line : node.referenceBox) line.assign(referenceLineWidth, ' ');
    return node;
}

void releaseLibraryList(LibraryEditorList& list) {
    list.entries.clear();
    list.cursor = list.top = list.entries.end();
    list.window.count = list.window.cursor = list.window.top = 0;
}

void startLibraryList(LibraryEditorList& list, ItemList entries) {
    list.entries = std::move(entries);
    list.cursor = list.top = list.entries.begin();
    list.window.count = static_cast<int>(list.entries.size());
    list.window.cursor = list.window.top = 0;
}

ItemList::iterator libraryBottom(const LibraryEditorList& list) {
    if (list.entries.empty()) return list.top;
    return std::next(list.top, listBottom(list.window) - list.window.top);
}

int libraryCursorRow(const LibraryEditorList& list) {
    return libraryTop + list.window.cursor - list.window.top;
}

ListChange moveLibraryList(LibraryEditorList& list, ListMove move, int row) {
    const int oldCursor = list.window.cursor, oldTop = list.window.top;
    const ListChange change = moveListWindow(list.window, move, row);
    if (change.scrolled) list.top = nodeAt(list.entries, list.top, oldTop, list.window.top);
    if (change.moved) list.cursor = nodeAt(list.entries, list.cursor, oldCursor, list.window.cursor);
    return change;
}

void insertLibraryEntry(LibraryEditorList& list) {
    if (list.entries.empty()) {
        list.entries.push_back(newLibraryEntry());
        list.cursor = list.top = list.entries.begin();
        list.window.count = 1;
        list.window.cursor = list.window.top = 0;
        return;
    }
    // Keep the new entry in the window: with the cursor on the last row of a
    // full window, the window moves on by one. A short list has room below.
    const bool full = listBottom(list.window) - list.window.top == list.window.height - 1;
    if (full && list.cursor == libraryBottom(list) && std::next(list.top) != list.entries.end()) {
        ++list.top;
        ++list.window.top;
    }
    list.cursor = list.entries.insert(std::next(list.cursor), newLibraryEntry());
    ++list.window.cursor;
    ++list.window.count;
}

void deleteLibraryEntry(LibraryEditorList& list) {
    if (list.entries.empty()) return;
    const ItemList::iterator gone = list.cursor;
    const ItemList::iterator next = std::next(gone);
    if (gone == list.entries.begin()) {
        list.top = list.cursor = next;  // top was the first too: it never passes the cursor
        list.window.top = list.window.cursor = 0;
    } else if (next == list.entries.end()) {
        list.cursor = std::prev(gone);
        --list.window.cursor;
        if (list.top != list.entries.begin()) {
            --list.top;
            --list.window.top;
        }
    } else {
        list.cursor = next;  // it takes the deleted entry's place
        if (list.top == gone) {
            list.top = std::prev(gone);
            --list.window.top;
        }
    }
    list.entries.erase(gone);
    --list.window.count;
    if (list.entries.empty()) releaseLibraryList(list);
}
