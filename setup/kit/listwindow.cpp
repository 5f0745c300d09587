/*
 * Does the arithmetic of a scrolling list without drawing anything. Positions count from 0, and
 * the moves keep the cursor between top and listBottom when they start with it there.
 * moveListWindow reports what changed, so that the caller can redraw no more than it must.
 */
#include "setup/kit/kit.h"

#include <algorithm>

int listBottom(const ListWindow& list) {
    // Without this an empty list would have its bottom at -1.
    if (list.count == 0) return 0;
    return std::min(list.top + list.height - 1, list.count - 1);
}

ListWindow listWindowAtStart(int count, int height) {
    ListWindow list;
    list.count = count;
    list.height = height;
    return list;
}

void settleListWindow(ListWindow& list) {
    if (list.count <= 0) {
        list.count = 0;
        list.cursor = list.top = 0;
        return;
    }
    // The order matters: top is limited by the settled cursor, and listBottom needs the settled
    // top. With count 10, height 7, cursor 9 and top 0, the bottom is 6, so top becomes 3.
    list.cursor = std::clamp(list.cursor, 0, list.count - 1);
    list.top = std::clamp(list.top, 0, list.cursor);
    if (list.cursor > listBottom(list)) list.top = list.cursor - list.height + 1;
}

int topKeepingWindowFull(int top, int count, int height) {
    // A list shorter than the window gives a negative difference, which the max turns into 0.
    return std::max(0, std::min(top, count - height));
}

bool listMoveForKey(const Key& key, bool withPages, ListMove& move) {
    struct KeyMove {
        std::uint8_t scan;
        ListMove move;
        bool page;
    };
    constexpr KeyMove keyMoves[] = {
        {scanHome, ListMove::home, false},  {scanEnd, ListMove::end, false},
        {scanUp, ListMove::up, false},      {scanDown, ListMove::down, false},
        {scanPgUp, ListMove::pageUp, true}, {scanPgDn, ListMove::pageDown, true},
    };
    // A key that brings a character is no movement, whatever its scan code.
    if (key.character != 0) return false;
    for (const KeyMove& entry : keyMoves) {
        if (entry.scan == key.scan && (withPages || !entry.page)) {
            move = entry.move;
            return true;
        }
    }
    return false;
}

ListChange moveListWindow(ListWindow& list, ListMove move, int row) {
    ListChange change;
    change.previousCursor = list.cursor;
    if (list.count == 0) return change;
    const int last = list.count - 1;
    const int oldTop = list.top;
    const int page = list.pageSize > 0 ? list.pageSize : list.height;
    switch (move) {
    case ListMove::home:
        if (list.cursor != 0) list.cursor = list.top = 0;
        break;
    case ListMove::end:
        if (list.cursor != last) {
            while (listBottom(list) < last) ++list.top;
            list.cursor = listBottom(list);
        }
        break;
    case ListMove::up:
        if (list.cursor > 0) {
            if (list.cursor == list.top) --list.top;
            --list.cursor;
        }
        break;
    case ListMove::down:
        if (list.cursor < last) {
            if (list.cursor == listBottom(list)) ++list.top;
            ++list.cursor;
        }
        break;
    case ListMove::pageUp:
        // Top and cursor step together, so the cursor keeps its screen row and may stop short of
        // the first entry: top 3 and cursor 5 end at 0 and 2.
        for (int step = 0; step < page && list.top > 0; ++step) {
            --list.top;
            --list.cursor;
        }
        break;
    case ListMove::pageDown:
        for (int step = 0; step < page && listBottom(list) < last; ++step) {
            ++list.top;
            ++list.cursor;
        }
        break;
    case ListMove::row:
        // A row below the last entry shown picks that entry, a negative one the top.
        list.cursor = std::min(list.top + std::max(row, 0), listBottom(list));
        break;
    case ListMove::borderAbove:
        if (list.top > 0) list.cursor = --list.top;
        break;
    case ListMove::borderBelow:
        if (listBottom(list) < last) {
            list.cursor = listBottom(list) + 1;
            ++list.top;
        }
        break;
    }
    change.scrolled = list.top != oldTop;
    change.moved = list.cursor != change.previousCursor;
    return change;
}
