// The problems of a menu set that the resident menu program shows wrongly or
// not at all: found once here, listed by vltext check and marked by the
// preview.
#pragma once

#include "datafiles/datafiles.h"

#include <cstddef>
#include <vector>

enum class MenuProblemKind {
    headingShortcutTwice,  // the heading's shortcut letter is another's (other)
    headingPastColumn79,   // the heading ends at column `column`, beyond 79
    headingOverlapsNext,   // it ends at `column`, on or past the next heading's start
    itemWithoutHeading,    // the item's heading letter names no heading
    moreThan20Items,       // the item is the 21st under its heading letter
    itemShortcutTwice,     // the item's shortcut letter is another's under its heading (other)
};

struct MenuProblem {
    MenuProblemKind kind;
    std::size_t index = 0;  // the record, from 0
    std::size_t other = 0;  // the record it clashes with, from 0
    int letter = 0;         // an item's heading letter
    int shortcut = 0;       // the shortcut letter, upper case
    int column = 0;         // where a heading ends
};

// The shortcut letter at a 1-based position, upper case; -1 for none.
int shortcutLetterOf(std::string_view text, std::uint8_t shortcut);

// In record order, each record's problems in the order of the kinds above.
std::vector<MenuProblem> headingProblems(const std::vector<HeadingRecord>& headings);
// headingCount: the records of the set's heading file, -1 when it has none.
std::vector<MenuProblem> menuItemProblems(const std::vector<ItemRecord>& items, int headingCount);
