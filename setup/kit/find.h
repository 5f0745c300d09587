// Finding an entry of a long list by how it begins, as Midnight Commander's
// quick search does. Ctrl-F (and "/" on the lists that leave it free) opens
// a field on the list's bottom border. Each character typed moves the cursor
// to the first entry at or after it whose text begins with what was typed so
// far (case, the blanks before the text ignored); Ctrl-F or Down goes on to
// the next such entry. A text that nothing matches rings the bell and is not
// taken. Enter ends the search with the cursor there, Esc with the cursor
// back where it was; any other key or a click ends it with the cursor there
// and is the screen's as always.
//
// A library list does it all in one call:
//
//     ListFind find{.field = findFieldBelow(list.place), .slash = true};
//     ...
//     case PollKind::key:
//         if (const FindResult found = findInLibraryList(find, list, event.key); found.taken) {
//             if (found.moved) drawReferenceBox();
//             break;
//         }
//         ... the screen's own keys
//
// Other lists hand over their texts (findInTexts) and move their own cursor.
#pragma once

#include "setup/kit/kit.h"
#include "setup/kit/librarylist.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint8_t keyCtrlF = 6;
constexpr int noMatch = -1;

// Where the typed text is shown: a row of the list's bottom border.
struct FindField {
    int column = 1, row = 1, width = 1;
};

struct ListFind {
    FindField field;
    bool slash = false;  // "/" opens the search as well as Ctrl-F
    bool active = false;
    std::string typed;
    int origin = 0;           // the cursor when the search began
    std::vector<Cell> under;  // the border beneath the field
};

// What a key did to the search.
struct FindResult {
    bool taken = false;  // the search's key: the screen does nothing more with it
    bool moved = false;  // the cursor is now `cursor`
    int cursor = 0;
};

// The field over the bottom border of a library list's rows, as wide as
// its entries.
FindField findFieldBelow(const LibraryPlace& place);
// The cursor onto position, the window scrolled as little as shows it.
ListChange moveListWindowTo(ListWindow& list, int position);

// Whether an entry's text, its leading blanks skipped, begins with typed,
// case ignored.
bool findTextMatches(std::string_view text, std::string_view typed);
// The first of texts[from..] that matches, or noMatch.
int findMatch(std::span<const std::string_view> texts, int from, std::string_view typed);

// One key for a list of texts whose cursor is at `cursor`. The screen moves
// its cursor when the result says so.
FindResult findInTexts(ListFind& find, std::span<const std::string_view> texts, const Key& key, int cursor);

// The description of the entry at a position, as the list shows it.
std::string_view libraryEntryText(const LibraryList& list, int position);
// The first entry from `from` on that matches, or noMatch.
int findLibraryMatch(const LibraryList& list, int from, std::string_view typed);
// One key for a library list: the cursor moves and is drawn.
FindResult findInLibraryList(ListFind& find, LibraryList& list, const Key& key);

// Ends a search that is on (a click): the border comes back, the cursor stays.
void endFind(ListFind& find);
