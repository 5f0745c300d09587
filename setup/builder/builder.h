// The menu builder: fills the menus of the current menu set from a command
// library and rewrites the set's .MNU file.
//
// Three lists live while the builder is open: the library's entries, every
// item of the menu set (all headings, in file order) and the view of the
// current heading's items. Both panes are 14-row list windows; the window
// positions are indices.
//
//     runMenuBuilder();   // "B_BUILD"
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"
#include "setup/kit/librarylist.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int builderRows = 14;      // rows of each pane
constexpr int builderTopRow = 6;     // first row of both panes
constexpr int itemsPerHeading = 20;  // a heading with this many takes no more

// Every item of the menu set, of all headings, in .MNU order.
using MenuList = ItemList;

struct ViewEntry {
    std::string viewText;  // capacity 38: the item's displayText cut to 38
    std::uint16_t shortcut = 0;
    ItemList::iterator item;  // in menuList
};

// The current heading's items, in menuList order.
struct HeadingView {
    std::vector<ViewEntry> entries;
    ListWindow window{.height = builderRows};
};

// The builder's state, only while its screen is open.
struct MenuBuilder {
    // The entries of the current library, in file order, in the left pane.
    LibraryList libraryList{.place = {.column = 2, .topRow = builderTopRow, .rows = builderRows}};
    MenuList menuList;
    HeadingView headingView;
    std::string currentLibraryName;  // capacity 8
    char currentHeadingLetter = 0;
    std::string currentHeadingName;  // capacity 15, without blanks
};
extern MenuBuilder menuBuilder;

// ---- The model ---------------------------------------------------------------

void readMenuList();
void buildHeadingView(char letter);
// The library cursor's entry copied under the current heading, unless the
// heading holds it already or holds 20 items. Redraws the menu pane.
void addItem();
// The first item of the current heading that is the library cursor's entry
// taken out. Redraws the menu pane.
void removeItemByLibraryEntry();
// The view cursor's item taken out of both lists. Redraws the menu pane.
void removeViewEntry();
void setItemShortcut(ViewEntry& entry, std::uint16_t position);
void saveMenuFile();
void releaseBuilderLists();
// The lists released, no library and no heading.
void resetMenuBuilder();

// Whether two texts are the same item: compared without blanks and tabs,
// with case.
bool sameItem(std::string_view a, std::string_view b);
// The entries under the cursors; none when the list is empty.
const LibraryEntry* libraryCursor();
ViewEntry* viewCursor();

// ---- The screen ----------------------------------------------------------------

// 1 when another of our programs holds the set's files and it did not open.
std::uint8_t runMenuBuilder();
void drawLibraryPane();
void markLibraryCursor(bool on);
void drawLibraryTitle();
void drawHeadingTitle();
enum class LegendFocus { library, menu };
void drawLegend(LegendFocus focus);

// The legends under the panes: what each part says and what a click on it does.
enum class LibraryPaneCommand { none, insert, remove, window, library, heading, done };
enum class MenuPaneCommand { none, remove, window, shortcut };
inline constexpr LegendStyle builderLegend{
    .row = 21, .text = componentHeadings, .shortcut = componentHeadingShortcuts, .fillRow = true};
inline constexpr std::array libraryPaneLegend{
    LegendPart<LibraryPaneCommand>{9, "Ins-Insert", 3, LibraryPaneCommand::insert},
    LegendPart<LibraryPaneCommand>{22, "Del-Delete", 3, LibraryPaneCommand::remove},
    LegendPart<LibraryPaneCommand>{35, "Tab-Window", 3, LibraryPaneCommand::window},
    LegendPart<LibraryPaneCommand>{48, "Library", 1, LibraryPaneCommand::library},
    LegendPart<LibraryPaneCommand>{58, "Heading", 1, LibraryPaneCommand::heading},
    LegendPart<LibraryPaneCommand>{68, "Done", 1, LibraryPaneCommand::done},
};
inline constexpr std::array menuPaneLegend{
    LegendPart<MenuPaneCommand>{24, "Del-Delete", 3, MenuPaneCommand::remove},
    LegendPart<MenuPaneCommand>{37, "Tab-Window", 3, MenuPaneCommand::window},
    LegendPart<MenuPaneCommand>{50, "Shortcut", 1, MenuPaneCommand::shortcut},
};
enum class BuilderExit { done, leave };
// The library-pane loop until Done or leave without saving.
BuilderExit runLibraryPane();

// ---- The menu pane ----------------------------------------------------------------

void drawMenuPane();
void markViewCursor(bool on);
// With a non-empty view: until the focus goes back to the library pane.
void runMenuPane();
void chooseItemShortcut();

// ---- The heading chooser ---------------------------------------------------------------

// On acceptance letter and name become the chosen heading's; on
// cancellation they stay.
void chooseHeading(char& letter, std::string& name);
