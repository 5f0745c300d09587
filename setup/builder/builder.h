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
#include "setup/kit/find.h"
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

// The command tables of the two panes: the legend under them, the keys, the
// click areas and the help.
enum class LibraryPaneCommand {
    none,
    insert,
    remove,
    window,
    library,
    heading,
    done,
    leave,
    move,
    select,
    scrollUp,
    scrollDown,
    find,  // the list's find (setup/kit/find.h) takes these keys first
};
enum class MenuPaneCommand { none, remove, window, shortcut, move, select, scrollUp, scrollDown, find };
inline constexpr LegendStyle builderLegend{
    .row = 21, .text = componentHeadings, .shortcut = componentHeadingShortcuts, .fillRow = true};
inline constexpr std::array libraryPaneLegend{
    LegendPart<LibraryPaneCommand>{9, "Ins-Insert", 3, {0, scanIns}, LibraryPaneCommand::insert},
    LegendPart<LibraryPaneCommand>{22, "Del-Delete", 3, {0, scanDel}, LibraryPaneCommand::remove},
    LegendPart<LibraryPaneCommand>{35, "Tab-Window", 3, {keyTab, 0}, LibraryPaneCommand::window},
    LegendPart<LibraryPaneCommand>{48, "Library", 1, {'L', 0}, LibraryPaneCommand::library},
    LegendPart<LibraryPaneCommand>{58, "Heading", 1, {'H', 0}, LibraryPaneCommand::heading},
    LegendPart<LibraryPaneCommand>{68, "Done", 1, {'D', 0}, LibraryPaneCommand::done},
    LegendPart<LibraryPaneCommand>{0, "", 0, {keyEnter, 0}, LibraryPaneCommand::insert},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanRight}, LibraryPaneCommand::window},
    LegendPart<LibraryPaneCommand>{0, "", 0, {keyEsc, 0}, LibraryPaneCommand::leave},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanUp}, LibraryPaneCommand::move},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanDown}, LibraryPaneCommand::move},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanPgUp}, LibraryPaneCommand::move},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanPgDn}, LibraryPaneCommand::move},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanHome}, LibraryPaneCommand::move},
    LegendPart<LibraryPaneCommand>{0, "", 0, {0, scanEnd}, LibraryPaneCommand::move},
    LegendPart<LibraryPaneCommand>{0, "", 0, {keyCtrlF, 0}, LibraryPaneCommand::find},
    LegendPart<LibraryPaneCommand>{0, "", 0, {'/', 0}, LibraryPaneCommand::find},
};
inline constexpr std::array libraryPaneAreas{
    ClickArea<LibraryPaneCommand>{
        {2, builderTopRow, 40, builderTopRow + builderRows - 1}, "an entry", LibraryPaneCommand::select},
    ClickArea<LibraryPaneCommand>{{42, builderTopRow, 79, builderTopRow + builderRows - 1},
                                  "the menu pane",
                                  LibraryPaneCommand::window},
    ClickArea<LibraryPaneCommand>{{1, 5, 40, 5}, "the border above", LibraryPaneCommand::scrollUp},
    ClickArea<LibraryPaneCommand>{{1, 20, 40, 20}, "the border below", LibraryPaneCommand::scrollDown},
};
inline constexpr std::array libraryPaneHelp{
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::insert, "copy the entry into the menu"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::remove, "remove that entry's item from the menu"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::window, "to the menu pane"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::move, "move in the library"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::select, "highlight it"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::scrollUp, "scroll up one row"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::scrollDown, "scroll down one row"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::find, "find an entry by how it begins"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::library, "choose another library"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::heading, "choose another heading"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::done, "Done: save the menu file and leave"},
    CommandHelp<LibraryPaneCommand>{LibraryPaneCommand::leave, "leave without saving"},
};
inline constexpr CommandTable<LibraryPaneCommand> libraryPaneCommands{
    .purpose = "The menu builder: library entries into the menu of a heading.",
    .legend = builderLegend,
    .parts = libraryPaneLegend,
    .areas = libraryPaneAreas,
    .rightButton = LibraryPaneCommand::leave,
    .help = libraryPaneHelp,
};
inline constexpr std::array menuPaneLegend{
    LegendPart<MenuPaneCommand>{24, "Del-Delete", 3, {0, scanDel}, MenuPaneCommand::remove},
    LegendPart<MenuPaneCommand>{37, "Tab-Window", 3, {keyTab, 0}, MenuPaneCommand::window},
    LegendPart<MenuPaneCommand>{50, "Shortcut", 1, {'S', 0}, MenuPaneCommand::shortcut},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanLeft}, MenuPaneCommand::window},
    LegendPart<MenuPaneCommand>{0, "", 0, {keyEsc, 0}, MenuPaneCommand::window},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanUp}, MenuPaneCommand::move},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanDown}, MenuPaneCommand::move},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanPgUp}, MenuPaneCommand::move},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanPgDn}, MenuPaneCommand::move},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanHome}, MenuPaneCommand::move},
    LegendPart<MenuPaneCommand>{0, "", 0, {0, scanEnd}, MenuPaneCommand::move},
    LegendPart<MenuPaneCommand>{0, "", 0, {keyCtrlF, 0}, MenuPaneCommand::find},
};
// Clicks act where the button is let go.
inline constexpr std::array menuPaneAreas{
    ClickArea<MenuPaneCommand>{
        {2, builderTopRow, 41, builderTopRow + builderRows - 1}, "the library pane", MenuPaneCommand::window},
    ClickArea<MenuPaneCommand>{
        {42, builderTopRow, 79, builderTopRow + builderRows - 1}, "an item", MenuPaneCommand::select},
    ClickArea<MenuPaneCommand>{{42, 5, screenColumns, 5}, "the border above", MenuPaneCommand::scrollUp},
    ClickArea<MenuPaneCommand>{{42, 20, screenColumns, 20}, "the border below", MenuPaneCommand::scrollDown},
};
inline constexpr std::array menuPaneHelp{
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::remove, "remove the highlighted item"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::window, "back to the library pane"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::shortcut,
                                 "the item's shortcut letter (Left, Right, Enter)"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::move, "move in the menu"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::find, "find an item by how its text begins"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::select, "highlight it"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::scrollUp, "scroll up one row"},
    CommandHelp<MenuPaneCommand>{MenuPaneCommand::scrollDown, "scroll down one row"},
};
inline constexpr CommandTable<MenuPaneCommand> menuPaneCommands{
    .purpose = "The menu builder's menu pane: the items under the current heading.",
    .legend = builderLegend,
    .parts = menuPaneLegend,
    .areas = menuPaneAreas,
    .rightButton = MenuPaneCommand::window,
    .help = menuPaneHelp,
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
// What F1 shows over the chooser.
TableHelp headingChooserHelp();
// What F1 shows while an item's shortcut letter is chosen.
TableHelp itemShortcutHelp();
