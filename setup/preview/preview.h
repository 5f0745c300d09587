// B_PREVIEW: a menu set as the resident menu program will pop it up over a
// word-processor screen, in the colours of VL.SET, with the problems that
// vltext check finds marked where they are. Nothing is written.
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The mark that a problem puts beside its heading or item: a glyph, which no
// component's colours can be mistaken for (code page 437's double "!").
constexpr std::uint8_t problemMark = 0x13;

// The most item rows a pull-down shows; a longer one scrolls.
constexpr int previewPullDownRows = 12;

struct PreviewItem {
    std::string displayText;  // as a pull-down shows it, padded
    std::uint8_t shortcut = 0;
    std::string macro;
    std::array<std::string, 5> referenceBox;
    bool marked = false;
};

struct PreviewHeading {
    std::string text;  // as stored
    int column = 0;
    std::uint8_t shortcut = 0;
    bool marked = false;
    std::vector<PreviewItem> items;  // file order
    int left = 0, right = 0;         // the pull-down's interior columns
};

// One problem that vltext check finds in the set, as the preview lists it,
// with what it marks: stepping to it opens that heading at that item.
struct PreviewProblem {
    std::string text;
    int heading = -1;  // from 0; -1: none on the bar
    int item = -1;     // its place in that heading's pull-down; -1: none
};

struct MenuPreview {
    std::vector<PreviewHeading> headings;           // the 25 the bar holds at most
    std::vector<PreviewProblem> problems;           // in the order vltext check lists them
    bool itemsWithoutHeading = false;               // marked after the last heading
    std::array<ColourPair, 11> colours;             // component k at [k]
    std::string hotkey;                             // "Alt-A"
    std::map<std::string, std::string> codeLabels;  // a built-in code's description in WP5.LIB
};

// The colours the preview draws component k with: the record's, or in the
// two font modes the monochrome set, as the Setup Utility draws itself.
std::array<ColourPair, 11> previewColours(const SettingsRecord& record);

// Reads NAME.HGS and NAME.MNU of the data directory (a missing one is empty)
// and finds their problems.
MenuPreview loadMenuPreview(std::string_view name);

// The screen: shown over whatever is there, which it puts back when left
// (Esc or the right button).
void previewMenuSet(std::string_view name);
// What F1 shows over the preview.
TableHelp previewHelp();

// vlset --preview NAME: start-up without writing anything and without
// touching a resident copy, the preview, then the end of the program.
[[noreturn]] void runPreviewSequence(int argc, const char* const* argv);
