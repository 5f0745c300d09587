/*
 * Runs the quick search as three stages for each key. stepFind changes the search state and says
 * what is wanted, the caller's list is searched when that is a look, and finishStep turns the
 * match into a result or takes the character back. The typed text, the starting cursor and the
 * covered border cells live in ListFind between keys. Lists of plain texts and library lists
 * differ only in the search and in who moves the cursor.
 */
#include "setup/kit/find.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int libraryTextWidth = 39;  // a LibraryEntry's displayText

unsigned char folded(char c) {
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // inner cast.
    return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
}

void drawField(const ListFind& find) {
    const std::size_t width = static_cast<std::size_t>(find.field.width);
    std::string shown = find.typed.size() > width ? find.typed.substr(find.typed.size() - width) : find.typed;
    shown.resize(width, ' ');
    writeInPair(find.field.column, find.field.row, componentWindowHighlighter, shown);
}

// The border cells are copied before the field is drawn over them; endFind puts these same cells
// back.
void beginFind(ListFind& find, int cursor) {
    find.active = true;
    find.typed.clear();
    find.origin = cursor;
    find.under.clear();
    for (int column = find.field.column; column < find.field.column + find.field.width; ++column)
        find.under.push_back(cellAt(column, find.field.row));
    drawField(find);
}

void ringBell() { WriteText("\a"); }

enum class StepKind {
    notTaken,  // not the search's key; a search that was on has ended
    taken,     // nothing more to do
    look,      // look for typed from `from`
    moveTo,    // the cursor goes to `from` (the search stays on)
    ended,     // Enter: the cursor stays
    cancelled  // Esc: the cursor goes back to `from`
};

struct Step {
    StepKind kind = StepKind::notTaken;
    int from = 0;
    bool typedOne = false;  // a character was added: taken back when nothing matches
};

Step stepFind(ListFind& find, const Key& key, int cursor) {
    if (!find.active) {
        if (key.character != keyCtrlF && !(find.slash && key.character == '/')) return {};
        beginFind(find, cursor);
        return {StepKind::taken};
    }
    // This test comes before the one for control characters, which would otherwise end the search
    // on Ctrl-F or Down. Looking from cursor + 1 skips the entry already found.
    if (key.character == keyCtrlF || extendedScan(key) == scanDown)
        return find.typed.empty() ? Step{StepKind::taken} : Step{StepKind::look, cursor + 1};
    switch (key.character) {
    case keyEnter:
        endFind(find);
        return {StepKind::ended};
    case keyEsc:
        endFind(find);
        return {StepKind::cancelled, find.origin};
    case keyBackspace:
        if (find.typed.empty()) return {StepKind::taken};
        find.typed.pop_back();
        drawField(find);
        // A shorter text may match earlier entries, so the look restarts from where the search
        // began, not from the cursor. With origin 0 and "ab" found at 7, going back to "a" can
        // land on entry 2.
        return find.typed.empty() ? Step{StepKind::moveTo, find.origin} : Step{StepKind::look, find.origin};
    default:
        break;
    }
    // Control characters and extended keys are the screen's again.
    if (key.character < ' ' || key.character == 0x7F) {
        endFind(find);
        return {};
    }
    // Keeps the typed text within the field, so a character too many rings the bell and changes
    // nothing.
    if (find.typed.size() >= static_cast<std::size_t>(find.field.width)) {
        ringBell();
        return {StepKind::taken};
    }
    // The character is added before the look so that the look includes it. Starting at the cursor
    // itself keeps the cursor still while its entry goes on matching.
    find.typed += static_cast<char>(key.character);
    return {StepKind::look, cursor, true};
}

// The outcome of a step, given the match a look found.
FindResult finishStep(ListFind& find, const Step& step, int match, int cursor) {
    switch (step.kind) {
    case StepKind::notTaken:
        return {};
    case StepKind::taken:
    case StepKind::ended:
        return {.taken = true};
    case StepKind::moveTo:
    case StepKind::cancelled:
        return {.taken = true, .moved = step.from != cursor, .cursor = step.from};
    case StepKind::look:
        break;
    }
    if (match == noMatch) {
        ringBell();
        // The field was not redrawn with the new character, so dropping it here leaves typed and
        // the screen in step.
        if (step.typedOne) find.typed.pop_back();
        return {.taken = true};
    }
    drawField(find);
    return {.taken = true, .moved = match != cursor, .cursor = match};
}

}  // namespace

FindField findFieldBelow(const LibraryPlace& place) {
    // The row just under the last entry: with topRow 5 and 15 rows, the entries fill 5 to 19 and
    // the field is on 20.
    return {.column = place.column, .row = place.topRow + place.rows, .width = libraryTextWidth};
}

ListChange moveListWindowTo(ListWindow& list, int position) {
    ListChange change;
    change.previousCursor = list.cursor;
    if (position < 0 || position >= list.count || position == list.cursor) return change;
    const int oldTop = list.top;
    list.cursor = position;
    if (position < list.top) list.top = position;
    // Scrolls just far enough to make position the last row: at height 10, position 12 gives top
    // 3, showing 3 to 12.
    if (position > listBottom(list)) list.top = position - list.height + 1;
    change.moved = true;
    change.scrolled = list.top != oldTop;
    return change;
}

bool findTextMatches(std::string_view text, std::string_view typed) {
    // For an empty or all-blank text the search returns npos; min turns that into the text's size,
    // so substring arithmetic stays in range.
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    if (text.size() - start < typed.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (folded(text[start + i]) != folded(typed[i])) return false;
    return true;
}

int findMatch(std::span<const std::string_view> texts, int from, std::string_view typed) {
    // The search does not wrap: a start past the last entry finds nothing, and the cursor stays.
    for (int position = std::max(from, 0); position < static_cast<int>(texts.size()); ++position)
        if (findTextMatches(texts[static_cast<std::size_t>(position)], typed)) return position;
    return noMatch;
}

FindResult findInTexts(ListFind& find, std::span<const std::string_view> texts, const Key& key, int cursor) {
    const Step step = stepFind(find, key, cursor);
    const int match = step.kind == StepKind::look ? findMatch(texts, step.from, find.typed) : noMatch;
    return finishStep(find, step, match, cursor);
}

std::string_view libraryEntryText(const LibraryList& list, int position) {
    const LibraryEntry* entry = libraryEntryAt(list, position);
    return entry == nullptr ? std::string_view() : entry->displayText.view();
}

int findLibraryMatch(const LibraryList& list, int from, std::string_view typed) {
    const int count = libraryCount(list);
    for (int position = std::max(from, 0); position < count; ++position)
        if (findTextMatches(libraryEntryText(list, position), typed)) return position;
    return noMatch;
}

FindResult findInLibraryList(ListFind& find, LibraryList& list, const Key& key) {
    // An empty list has nothing to find: its keys stay the screen's.
    if (!find.active && libraryCount(list) == 0) return {};
    const Step step = stepFind(find, key, list.window.cursor);
    const int match = step.kind == StepKind::look ? findLibraryMatch(list, step.from, find.typed) : noMatch;
    const FindResult result = finishStep(find, step, match, list.window.cursor);
    if (!result.moved) return result;
    // Marking takes no position, so the old row is unmarked while the window's cursor is still on
    // it. A scroll redraws the list before the new row is marked.
    markLibraryCursor(list, false);
    if (moveListWindowTo(list.window, result.cursor).scrolled) drawLibraryList(list);
    markLibraryCursor(list, true);
    return result;
}

// Does nothing when no search is on, so a screen may call it on every click. The typed text is
// left as it was until beginFind clears it.
void endFind(ListFind& find) {
    if (!find.active) return;
    find.active = false;
    MouseHide();
    for (std::size_t i = 0; i < find.under.size(); ++i)
        cellAt(find.field.column + static_cast<int>(i), find.field.row) = find.under[i];
    // The cells were written directly, so the screen is flagged as drawn by hand.
    screen.drawn = true;
    MouseShow();
}
