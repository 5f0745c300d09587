// The Setup Utility's own pull-down menu engine: the bar on row 1 from
// VLSET.HGS, the pull-downs from VLSET.MNU, and the selection loop inside a
// pull-down.
#pragma once

#include "console/console.h"
#include "setup/kit/kit.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

struct MenuItem {
    std::uint16_t recordNumber = 0;
    std::string displayText;  // capacity 39
    std::string command;      // capacity 14
    std::uint8_t shortcut = 0;
    std::uint8_t headingLetter = 0;
};

struct HeadingTableEntry {
    std::string text;  // capacity 15
    std::uint8_t barColumn = 0;
    std::uint8_t shortcut = 0;
    std::uint8_t pullDownLeft = 0;   // 0 when the heading has no items
    std::uint8_t pullDownRight = 0;  // right column of the interior
    WindowHandle window;             // none when the heading has no items
    std::list<MenuItem> items;
};

constexpr int maxMenuHeadings = 5;

struct HeadingTable {
    std::array<HeadingTableEntry, maxMenuHeadings + 1> entries;  // 1..5 used
    int count = 0;
    int current = 1;
};
extern HeadingTable headingTable;
void resetMenuEngine();

// How a pull-down shows an item (here and in the preview of a menu set): a
// blank and the text without trailing blanks, cut to 39; then, once the
// longest of its heading is known, blanks to that length and 4 more, cut to 39.
std::string pullDownText(std::string_view text);
void padPullDownText(std::string& text, std::size_t longest);
// The interior columns of the pull-down under a heading at barColumn: one
// right of the heading, moved left until the right border fits on column 80.
struct PullDownColumns {
    int left, right;
};
PullDownColumns pullDownColumns(int barColumn, std::size_t longest);

// Reads prefix + ".HGS" and prefix + ".MNU" and lays out the pull-downs.
void loadMenu(std::string_view prefix);

void drawBar();
void drawCurrentHeading(bool selected);
void showPullDown();
void closePullDown();
// Item number k (from 1) of the current heading.
void drawItem(int k, bool highlighted);

// The selection loop of the current heading's pull-down: the chosen item's
// command, "L" or "R" for the neighbouring heading, "" when cancelled or the
// heading has no items.
std::string pullDownSelection(std::string_view initialCommand, bool keepOpen);
// What F1 shows over a pull-down.
TableHelp pullDownHelp();
