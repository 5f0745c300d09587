// The problems of a menu set that the resident menu program shows wrongly or
// not at all: found once here, listed by vltext check and marked by the
// preview.
#pragma once

#include "datafiles/datafiles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class MenuProblemKind {
    partialRecord,         // the file ends in `length` bytes of no whole record (index: that record)
    lengthAboveCapacity,   // a length byte `length` above the `capacity` of `field`
    moreThan25Headings,    // the 26th heading: the bar holds A to Y, the rest are not read
    headingShortcutTwice,  // the heading's shortcut letter is another's (other)
    headingPastColumn80,   // the heading ends at column `column`, beyond 80
    headingOverlapsNext,   // it ends at `column`, on or past the next heading's start
    itemWithoutHeading,    // the item's heading letter names no heading
    moreThan20Items,       // the item is the 21st under its heading letter
    itemShortcutTwice,     // the item's shortcut letter is another's under its heading (other)
};

enum class RecordField { none, heading, description, action, referenceBoxLine };

struct MenuProblem {
    MenuProblemKind kind;
    std::size_t index = 0;  // the record, from 0
    std::size_t other = 0;  // the record it clashes with, from 0
    int letter = 0;         // an item's heading letter
    int shortcut = 0;       // the shortcut letter, upper case
    int column = 0;         // where a heading ends
    RecordField field = RecordField::none;
    int length = 0;    // a length byte, or the bytes of a partial record
    int capacity = 0;  // the field's
};

// The most headings a bar holds, "A" to "Y".
constexpr int maxBarHeadings = 25;

// The shortcut letter at a 1-based position, upper case; -1 for none.
int shortcutLetterOf(std::string_view text, std::uint8_t shortcut);

// fileBytes: the file's size, whose bytes past the last whole record are a
// partial record. A partial record comes first, then the records' problems
// in record order, each record's in the order of the kinds above.
std::vector<MenuProblem> headingProblems(const std::vector<HeadingRecord>& headings,
                                         std::uintmax_t fileBytes);
// headingCount: the records of the set's heading file, -1 when it has none.
std::vector<MenuProblem> menuItemProblems(const std::vector<ItemRecord>& items, int headingCount,
                                          std::uintmax_t fileBytes);
// A library's: only a partial record and length bytes.
std::vector<MenuProblem> libraryProblems(const std::vector<ItemRecord>& entries, std::uintmax_t fileBytes);
