/*
 * Checks menu records already in memory and returns what is wrong with them as a list of problems,
 * leaving the records unchanged. Headings, menu items and library entries each have their own
 * pass, which first compares the file's byte count with the record size and then walks the records
 * in order, so one record can add several problems. The passes share the small helpers but keep no
 * state between calls; the item pass learns of the headings only through the count it is given.
 */
#include "datafiles/checks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

// The shortcut is a position counted from 1, with 0 for none: "File" with 2 gives 'I'.
// Upper-casing makes letters that differ only in case collide in the duplicate checks.
int shortcutLetterOf(std::string_view text, std::uint8_t shortcut) {
    if (shortcut == 0 || shortcut > text.size()) return -1;
    return std::toupper(static_cast<unsigned char>(text[shortcut - 1u]));
}

namespace {

void notePartialRecord(std::vector<MenuProblem>& problems, std::size_t records, std::size_t recordSize,
                       std::uintmax_t fileBytes) {
    // With 10-byte records, 25 bytes leave a remainder of 5, reported at the index just after the
    // whole records.
    if (fileBytes % recordSize != 0)
        problems.push_back({.kind = MenuProblemKind::partialRecord,
                            .index = records,
                            .length = static_cast<int>(fileBytes % recordSize)});
}

template <std::size_t N>
void noteLength(std::vector<MenuProblem>& problems, std::size_t k, const CountedString<N>& text,
                RecordField field) {
    if (text.length > N)
        problems.push_back({.kind = MenuProblemKind::lengthAboveCapacity,
                            .index = k,
                            .field = field,
                            .length = text.length,
                            .capacity = static_cast<int>(N)});
}

void noteItemLengths(std::vector<MenuProblem>& problems, std::size_t k, const ItemRecord& item) {
    noteLength(problems, k, item.text, RecordField::description);
    noteLength(problems, k, item.macro, RecordField::action);
    for (const auto& line : item.referenceBox) noteLength(problems, k, line, RecordField::referenceBoxLine);
}

}  // namespace

std::vector<MenuProblem> headingProblems(const std::vector<HeadingRecord>& headings,
                                         std::uintmax_t fileBytes) {
    std::vector<MenuProblem> problems;
    notePartialRecord(problems, headings.size(), sizeof(HeadingRecord), fileBytes);
    std::map<int, std::size_t> letters;
    // Past the 25th nothing is on the bar: only its length counts.
    const std::size_t onBar = std::min(headings.size(), std::size_t{maxBarHeadings});
    for (std::size_t k = 0; k < headings.size(); ++k) {
        const HeadingRecord& h = headings[k];
        noteLength(problems, k, h.text, RecordField::heading);
        // Equality reports the excess once, at the first heading beyond the bar; with 25 or fewer,
        // k never gets there.
        if (k == onBar) problems.push_back({.kind = MenuProblemKind::moreThan25Headings, .index = k});
        if (k >= onBar) continue;
        const std::string_view text = h.text.view();
        const int letter = shortcutLetterOf(text, h.shortcut);
        if (letter >= 0) {
            // emplace keeps the first holder of a letter, so a third use also names the first as
            // the other.
            const auto [at, fresh] = letters.emplace(letter, k);
            if (!fresh)
                problems.push_back({.kind = MenuProblemKind::headingShortcutTwice,
                                    .index = k,
                                    .other = at->second,
                                    .shortcut = letter});
        }
        // Column 80 is the bar's last: a heading may end there.
        const int end = h.column + static_cast<int>(text.size()) - 1;
        // Six characters from column 75 end at 80 and pass; from column 76 they end at 81.
        if (end > 80)
            problems.push_back({.kind = MenuProblemKind::headingPastColumn80, .index = k, .column = end});
        // Touching is allowed, sharing a column is not: a heading ending at 5 clashes with a next
        // one at 5, not at 6. The bound on k + 1 also prevents a read past the last heading.
        if (k + 1 < onBar && end >= headings[k + 1].column)
            problems.push_back(
                {.kind = MenuProblemKind::headingOverlapsNext, .index = k, .other = k + 1, .column = end});
    }
    return problems;
}

std::vector<MenuProblem> menuItemProblems(const std::vector<ItemRecord>& items, int headingCount,
                                          std::uintmax_t fileBytes) {
    std::vector<MenuProblem> problems;
    notePartialRecord(problems, items.size(), sizeof(ItemRecord), fileBytes);
    const int onBar = std::min(headingCount, maxBarHeadings);
    std::map<int, std::size_t> perHeading;
    std::map<std::pair<int, int>, std::size_t> shortcuts;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ItemRecord& item = items[k];
        noteItemLengths(problems, k, item);
        const int letter = item.heading;
        // With three headings the valid letters are 'A' to 'C'.
        if (letter < 'A' || letter >= 'A' + onBar)
            problems.push_back({.kind = MenuProblemKind::itemWithoutHeading, .index = k, .letter = letter});
        // Testing for exactly 21 gives one report per heading letter, however many items follow.
        if (++perHeading[letter] == 21)
            problems.push_back({.kind = MenuProblemKind::moreThan20Items, .index = k, .letter = letter});
        const int shortcut = shortcutLetterOf(item.text.view(), item.shortcut);
        if (shortcut >= 0) {
            // The heading letter is part of the key, so items under different headings may share a
            // shortcut.
            const auto [at, fresh] = shortcuts.emplace(std::make_pair(letter, shortcut), k);
            if (!fresh)
                problems.push_back({.kind = MenuProblemKind::itemShortcutTwice,
                                    .index = k,
                                    .other = at->second,
                                    .letter = letter,
                                    .shortcut = shortcut});
        }
    }
    return problems;
}

// Only sizes and lengths are checked here; heading letters and shortcuts of library entries are
// not examined.
std::vector<MenuProblem> libraryProblems(const std::vector<ItemRecord>& entries, std::uintmax_t fileBytes) {
    std::vector<MenuProblem> problems;
    notePartialRecord(problems, entries.size(), sizeof(ItemRecord), fileBytes);
    for (std::size_t k = 0; k < entries.size(); ++k) noteItemLengths(problems, k, entries[k]);
    return problems;
}
