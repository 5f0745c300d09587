/*
 * Walks a menu set's headings or items once, in record order, and returns what clashes or does not
 * fit without changing the records. Both checks take shortcuts through shortcutLetterOf, so
 * letters differing only in case clash. Their maps are local, so no state passes between calls.
 */
#include "datafiles/checks.h"

#include <cctype>
#include <map>
#include <utility>

int shortcutLetterOf(std::string_view text, std::uint8_t shortcut) {
    if (shortcut == 0 || shortcut > text.size()) return -1;
    // The cast matters because toupper is undefined for negative values, which bytes above 127
    // would give where char is signed.
    return std::toupper(static_cast<unsigned char>(text[shortcut - 1u]));
}

std::vector<MenuProblem> headingProblems(const std::vector<HeadingRecord>& headings) {
    std::vector<MenuProblem> problems;
    std::map<int, std::size_t> letters;
    for (std::size_t k = 0; k < headings.size(); ++k) {
        const HeadingRecord& h = headings[k];
        const std::string_view text = h.text.view();
        const int letter = shortcutLetterOf(text, h.shortcut);
        if (letter >= 0) {
            // emplace keeps the first holder, so a third heading with the same letter also names
            // the first as other.
            const auto [at, fresh] = letters.emplace(letter, k);
            if (!fresh)
                problems.push_back({.kind = MenuProblemKind::headingShortcutTwice,
                                    .index = k,
                                    .other = at->second,
                                    .shortcut = letter});
        }
        // The last column occupied: 11 characters from column 70 end at 80, which is reported.
        const int end = h.column + static_cast<int>(text.size()) - 1;
        if (end > 79)
            problems.push_back({.kind = MenuProblemKind::headingPastColumn79, .index = k, .column = end});
        if (k + 1 < headings.size() && end >= headings[k + 1].column)
            problems.push_back(
                {.kind = MenuProblemKind::headingOverlapsNext, .index = k, .other = k + 1, .column = end});
    }
    return problems;
}

std::vector<MenuProblem> menuItemProblems(const std::vector<ItemRecord>& items, int headingCount) {
    std::vector<MenuProblem> problems;
    std::map<int, std::size_t> perHeading;
    std::map<std::pair<int, int>, std::size_t> shortcuts;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ItemRecord& item = items[k];
        const int letter = item.heading;
        // With 3 headings 'A' to 'C' pass; with 0 or -1 every item is reported.
        if (letter < 'A' || letter >= 'A' + headingCount)
            problems.push_back({.kind = MenuProblemKind::itemWithoutHeading, .index = k, .letter = letter});
        // Equality, not "above 20", gives one report per letter however many items follow.
        if (++perHeading[letter] == 21)
            problems.push_back({.kind = MenuProblemKind::moreThan20Items, .index = k, .letter = letter});
        const int shortcut = shortcutLetterOf(item.text.view(), item.shortcut);
        if (shortcut >= 0) {
            // Keyed by heading and shortcut together, so items under different headings may share
            // a letter.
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
