// The builder's lists: reading them, the current heading's view, adding and
// removing items, and rewriting the menu file.
#include "setup/builder/builder.h"

#include "dos/dos.h"
#include "setup/state.h"

#include <iterator>

// Holds the builder's shared data and keeps its two lists in step. menuList has the items of all
// headings, while headingView is drawn from it for one letter, each entry keeping an iterator to
// its item. Whatever removes an item must therefore also rebuild the view or drop the entry.
// Changes stay in memory until saveMenuFile writes the whole list to the current set's .MNU file.
MenuBuilder menuBuilder;

namespace {

// An added item keeps up to 39 characters, one more than the view shows.
constexpr std::size_t displayWidth = 39;
constexpr std::size_t viewWidth = 38;

std::string menuFileName() { return dataDirectory + currentMenuSet + ".MNU"; }

}  // namespace

bool sameItem(std::string_view a, std::string_view b) {
    // Blanks do not count, so the leading blank that addItem puts before a text does not hide a
    // duplicate.
    return EditString(a, editDropBlanks) == EditString(b, editDropBlanks);
}

const LibraryEntry* libraryCursor() { return libraryCursorEntry(menuBuilder.libraryList); }

// The pointer goes into the view's entries, so it must not be used after the view is rebuilt or an
// entry removed.
ViewEntry* viewCursor() {
    if (menuBuilder.headingView.entries.empty()) return nullptr;
    return &menuBuilder.headingView.entries[static_cast<std::size_t>(menuBuilder.headingView.window.cursor)];
}

// Replaces the list, which leaves the iterators in headingView pointing at items that are gone.
// buildHeadingView must run before the view is used again.
void readMenuList() {
    // Cleared before the file is looked for, so a set without a menu file ends up with an empty
    // list.
    menuBuilder.menuList.clear();
    const std::string path = menuFileName();
    if (!FileExists(path)) return;
    writeInPair(43, builderTopRow, componentWindowInterior, "Loading Menu...");
    menuBuilder.menuList = readItemFile(path);
    // 15 blanks wipe the 15 characters of the loading message.
    writeInPair(43, builderTopRow, componentWindowInterior, std::string(15, ' '));
}

// Keeps the items in list order. The window is set up anew as well, so the earlier cursor and
// scroll position are lost with each rebuild.
void buildHeadingView(char letter) {
    menuBuilder.headingView.entries.clear();
    for (auto item = menuBuilder.menuList.begin(); item != menuBuilder.menuList.end(); ++item) {
        if (item->heading != static_cast<std::uint8_t>(letter)) continue;
        menuBuilder.headingView.entries.push_back(ViewEntry{
            .viewText = item->displayText.substr(0, viewWidth), .shortcut = item->shortcut, .item = item});
    }
    menuBuilder.headingView.window =
        listWindowAtStart(static_cast<int>(menuBuilder.headingView.entries.size()), builderRows);
}

namespace {

bool headingHolds(const LibraryEntry& entry) {
    for (const ViewEntry& view : menuBuilder.headingView.entries)
        if (sameItem(view.item->displayText, entry.displayText.view())) return true;
    return false;
}

// Where a new item of the current heading goes: behind the last item of the
// heading's first run (the first node itself only when it is alone), else
// at the end.
MenuList::iterator insertionPoint() {
    // An empty list has no first node to step from.
    if (menuBuilder.menuList.empty()) return menuBuilder.menuList.end();
    const auto letter = static_cast<std::uint8_t>(menuBuilder.currentHeadingLetter);
    auto point = menuBuilder.menuList.begin();
    if (std::next(point) != menuBuilder.menuList.end()) {
        ++point;
        for (;;) {
            const auto next = std::next(point);
            if (next == menuBuilder.menuList.end()) break;
            // With headings A A B and letter A, the search stops at the second A and the new item
            // goes in before B, next to its own kind.
            if (point->heading == letter && next->heading != letter) break;
            point = next;
        }
    }
    return std::next(point);
}

}  // namespace

void addItem() {
    const LibraryEntry* entry = libraryCursor();
    if (entry == nullptr) return;
    // A full heading and a duplicate are both refused without a message. Only the current heading
    // is searched, so the same item may also stand under another one.
    if (menuBuilder.headingView.entries.size() >= itemsPerHeading || headingHolds(*entry)) return;

    ItemNode item = nodeFromEntry(*entry);
    // Not filled up again: an entry indented in its library shows a shorter
    // line until the menu file is read back.
    item.displayText =
        std::string(" ").append(EditString(item.displayText, editLeading)).substr(0, displayWidth);
    // 0 means no shortcut, so a new item cannot clash with the letters already given out.
    item.shortcut = 0;
    item.heading = static_cast<std::uint8_t>(menuBuilder.currentHeadingLetter);
    menuBuilder.menuList.insert(insertionPoint(), std::move(item));

    buildHeadingView(menuBuilder.currentHeadingLetter);
    drawMenuPane();
}

void removeItemByLibraryEntry() {
    const LibraryEntry* entry = libraryCursor();
    if (entry == nullptr || !headingHolds(*entry)) return;
    for (auto item = menuBuilder.menuList.begin(); item != menuBuilder.menuList.end(); ++item) {
        if (item->heading == static_cast<std::uint8_t>(menuBuilder.currentHeadingLetter) &&
            sameItem(item->displayText, entry->displayText.view())) {
            // The iterator is dead after the erase, so the loop must end at once. Only the first
            // match goes.
            menuBuilder.menuList.erase(item);
            break;
        }
    }
    // The view still holds an iterator to the erased item, so it is rebuilt before anything is
    // drawn.
    buildHeadingView(menuBuilder.currentHeadingLetter);
    drawMenuPane();
}

void removeViewEntry() {
    ListWindow& window = menuBuilder.headingView.window;
    if (menuBuilder.headingView.entries.empty()) return;
    const int removed = window.cursor;
    // The list item goes first, while the view entry that knows its place still exists. The other
    // entries keep their iterators, so the list type must leave those valid on an erase.
    menuBuilder.menuList.erase(menuBuilder.headingView.entries[static_cast<std::size_t>(removed)].item);
    // The entry on the top row goes: the pane scrolls back when it can.
    if (removed == window.top && window.top > 0) --window.top;
    menuBuilder.headingView.entries.erase(menuBuilder.headingView.entries.begin() + removed);
    // The count must be current before the cursor is placed. Of 5 entries, removing index 4 moves
    // the cursor to 3, while removing index 2 leaves it at 2.
    window.count = static_cast<int>(menuBuilder.headingView.entries.size());
    // The next entry takes its place, else the previous one.
    window.cursor = removed < window.count ? removed : removed - 1;
    window.top = topKeepingWindowFull(window.top, window.count, window.height);
    // Removing the only entry would leave the cursor at -1.
    if (window.count == 0) window.cursor = window.top = 0;
    drawMenuPane();
}

// Sets both copies: the view's for the screen, the list item's for the file. Positions within the
// 38 shown characters fit the narrower type.
void setItemShortcut(ViewEntry& entry, std::uint16_t position) {
    entry.shortcut = position;
    entry.item->shortcut = static_cast<std::uint8_t>(position);
}

void saveMenuFile() { writeMenuFile(menuFileName(), menuBuilder.menuList); }

void releaseBuilderLists() {
    releaseLibraryList(menuBuilder.libraryList);
    // The view goes before the list its iterators point into.
    menuBuilder.headingView = HeadingView{};
    menuBuilder.menuList.clear();
}

void resetMenuBuilder() {
    releaseBuilderLists();
    menuBuilder.currentLibraryName.clear();
    menuBuilder.currentHeadingLetter = 0;
    menuBuilder.currentHeadingName.clear();
}
