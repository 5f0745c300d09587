// The shared library list against a plain list that follows the window rules
// step by step: random insertions, deletions and moves keep the order, the
// cursor, top and bottom, the entries' order and the rows drawn.
#include "dos/dos.h"
#include "setup/kit/librarylist.h"
#include "setup/state.h"
#include "tests/support/script.h"
#include "setup/libraryfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// A library window's place in the test log (the record is the kit's, so
// this sits beside it in the global namespace).
void PrintTo(const LibraryPlace& place, std::ostream* out) {
    *out << "column " << place.column << ", row " << place.topRow << ", " << place.rows << " rows";
}

namespace {

// Entry n of a list shows " E<n>".
std::string textOf(int id) { return " E" + std::to_string(id); }

// Pads the text to 39 characters, so entry 12 becomes " E12" and 35 blanks. The padding matches
// the width expectSame reads back from a drawn row.
LibraryEntry entryWithId(int id) {
    LibraryEntry entry;
    std::string text = textOf(id);
    text.resize(39, ' ');
    entry.displayText.assign(text);
    entry.macro.assign("M" + std::to_string(id));
    entry.heading = '*';
    return entry;
}

// Recovers the number by skipping the blank and the "E" and reading up to the next blank: in " E12
// " the blank is found at 4, so two characters from position 2 give 12. Text without digits there
// makes std::stoi throw.
int idOf(const LibraryEntry& entry) {
    const std::string text = entry.displayText.str();
    return std::stoi(text.substr(2, text.find(' ', 2) - 2));
}

// A vector and two numbers, moved by the rules as they are written: the
// list window of the builder and the library editor, insertion after the
// cursor and deletion of the cursor entry.
struct PlainList {
    // Entry numbers in display order; cursor and top are zero-based positions in this vector, and
    // both are 0 while it is empty.
    std::vector<int> ids;
    int cursor = 0, top = 0;
    int rows = 7, page = 14;

    // The size is made signed before the subtraction, so an empty list gives -1 instead of
    // wrapping round.
    int last() const { return static_cast<int>(ids.size()) - 1; }
    // Inclusive position of the last visible entry. With 7 rows, top 3 and 8 entries it is min(9,
    // 7) = 7, a window that is not full.
    int bottom() const { return ids.empty() ? 0 : std::min(top + rows - 1, last()); }

    void move(ListMove move, int row) {
        if (ids.empty()) return;
        switch (move) {
        case ListMove::home:
            if (cursor != 0) cursor = top = 0;
            break;
        case ListMove::end:
            // Scrolls no further than needed to show the last entry: 10 entries in 7 rows end with
            // top 3 and cursor 9.
            if (cursor < last()) {
                while (bottom() < last()) ++top;
                cursor = bottom();
            }
            break;
        case ListMove::up:
            if (cursor > 0) {
                if (cursor == top) top = cursor - 1;
                cursor = cursor - 1;
            }
            break;
        case ListMove::down:
            if (cursor < last()) {
                // The test against bottom() has to come before the cursor steps on, because it
                // asks whether the cursor still stands on the last visible row.
                if (cursor == bottom()) ++top;
                ++cursor;
            }
            break;
        case ListMove::pageUp:
            // Top and cursor move together, so the cursor keeps its screen row and need not reach
            // the first entry: top 5 and cursor 8 become 0 and 3.
            for (int step = 0; step < page && top > 0; ++step) --top, --cursor;
            break;
        case ListMove::pageDown:
            for (int step = 0; step < page && bottom() < last(); ++step) ++top, ++cursor;
            break;
        case ListMove::row:
            // Row counts from 0 at the top of the window; a row below the last visible entry
            // selects that entry.
            cursor = std::min(top + row, bottom());
            break;
        case ListMove::borderAbove:
            if (top > 0) cursor = top = top - 1;
            break;
        case ListMove::borderBelow:
            if (bottom() < last()) {
                // The cursor is set first because bottom() depends on top. After the scroll this
                // position is the new bottom row.
                cursor = bottom() + 1;
                ++top;
            }
            break;
        }
    }
    void insert(int id) {
        if (ids.empty()) {
            ids.push_back(id);
            cursor = top = 0;
            return;
        }
        // Only a full window moves on: a short one has room below.
        if (cursor == bottom() && bottom() - top == rows - 1 && top < last()) ++top;
        // The new entry goes directly below the cursor and then takes the cursor. With 7 rows, 10
        // entries, top 0 and cursor 6, top has already become 1, so position 7 is visible.
        ids.insert(ids.begin() + cursor + 1, id);
        ++cursor;
    }
    // After a deletion the cursor stays at its position and so stands on the entry that followed,
    // unless the last one went; then it steps back. Deleting at the top of a scrolled window
    // brings one earlier entry into view above the cursor.
    void erase() {
        if (ids.empty()) return;
        const int gone = cursor;
        // Must be settled before the erase, since last() shrinks with the vector.
        const bool wasLast = gone == last();
        ids.erase(ids.begin() + gone);
        if (ids.empty()) {
            cursor = top = 0;
        } else if (gone == 0) {
            cursor = top = 0;
        } else if (wasLast) {
            cursor = gone - 1;
            if (top > 0) --top;
        } else if (top == gone) {
            --top;
        }
        // The window stays full while there are entries enough.
        top = std::max(0, std::min(top, last() + 1 - rows));
    }
};

// The random run draws its moves from this table, so a move left out here would go untested there.
constexpr ListMove allMoves[] = {ListMove::home, ListMove::end,         ListMove::up,
                                 ListMove::down, ListMove::pageUp,      ListMove::pageDown,
                                 ListMove::row,  ListMove::borderAbove, ListMove::borderBelow};

class LibraryListProperty : public ::testing::TestWithParam<LibraryPlace> {
protected:
    ScratchDirectory directory;
    void SetUp() override {
        resetProgramState();
        dataDirectory = directory.path.string() + "/";
        // Each pair gets its own foreground, which lets the checks tell highlighter from interior
        // by foreground alone.
        for (std::size_t k = 1; k <= 10; ++k) colourPair[k] = ColourPair{static_cast<std::uint8_t>(k), 0};
    }
    void TearDown() override { resetProgramState(); }

    // Writes the records back to back as they lie in memory. The leading blank of textOf is
    // dropped, so the file holds "E5" where the loaded list is expected to show " E5".
    void writeLibrary(const std::string& name, int count) const {
        std::ofstream out(directory.path / (name + ".LIB"), std::ios::binary);
        for (int id = 0; id < count; ++id) {
            ItemRecord record;
            record.text.assign(textOf(id).substr(1));
            record.heading = '*';
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
    }
};

// Order both ways, the positions, a few lookups, and every row on the screen.
void expectSame(const LibraryList& list, const PlainList& plain, bool whole, std::mt19937& random,
                const std::string& step) {
    // A failed ASSERT leaves just this helper, not the test, so the caller has to look at
    // HasFailure itself.
    ASSERT_EQ(libraryCount(list), static_cast<int>(plain.ids.size())) << step;
    EXPECT_EQ(list.window.count, static_cast<int>(plain.ids.size())) << step;
    EXPECT_EQ(list.window.cursor, plain.cursor) << step;
    EXPECT_EQ(list.window.top, plain.top) << step;
    EXPECT_EQ(libraryBottom(list), plain.bottom()) << step;
    // An empty list must stop here: the random position below is taken modulo the size.
    if (plain.ids.empty()) return;
    // A few lookups in a random order, as screens make them.
    std::vector<int> positions{plain.cursor,   plain.top,
                               plain.bottom(), 0,
                               plain.last(),   static_cast<int>(random() % plain.ids.size())};
    std::shuffle(positions.begin(), positions.end(), random);
    // Keeps between one and six of the shuffled positions, so the lookups vary in number as well
    // as order.
    positions.resize(1 + random() % positions.size());
    for (int position : positions) {
        const LibraryEntry* entry = libraryEntryAt(list, position);
        ASSERT_NE(entry, nullptr) << step;
        EXPECT_EQ(idOf(*entry), plain.ids[static_cast<std::size_t>(position)]) << step << " at " << position;
    }
    EXPECT_EQ(libraryEntryAt(list, -1), nullptr);
    EXPECT_EQ(libraryEntryAt(list, plain.last() + 1), nullptr);
    // The full order and the screen are compared just on request, as they cost far more than the
    // lookups.
    if (!whole) return;
    std::vector<int> ids;
    for (std::size_t position = 0; position < entryCount(list.entries); ++position)
        ids.push_back(idOf(entryAt(list.entries, position)));
    EXPECT_EQ(ids, plain.ids) << step;

    drawLibraryList(list);
    markLibraryCursor(list, true);
    for (int position = plain.top; position <= plain.bottom(); ++position) {
        // With topRow 6 and top 3, position 5 is expected on screen row 8.
        const int row = list.place.topRow + position - plain.top;
        std::string shown = textOf(plain.ids[static_cast<std::size_t>(position)]);
        shown.resize(39, ' ');
        EXPECT_EQ(headlessText(list.place.column, row, 39), shown) << step << " row " << row;
        const bool highlighted =
            headlessForeground(list.place.column, row) == colourPair[componentWindowHighlighter].foreground;
        EXPECT_EQ(highlighted, position == plain.cursor) << step << " row " << row;
    }
}

TEST_P(LibraryListProperty, RandomInsertionsDeletionsAndMovesFollowThePlainList) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The same generator also feeds the lookups in expectSame, so adding or removing a draw
        // there changes the steps that follow for a seed.
        std::mt19937 random(seed);
        LibraryList list{.place = GetParam()};
        // A page size of 0 means a page is as long as the window.
        PlainList plain{.rows = list.place.rows,
                        .page = list.place.pageSize ? list.place.pageSize : list.place.rows};
        int nextId = 0;
        if (seed % 3 == 0) {
            // Some runs start from a library read from its file.
            const int count = static_cast<int>(random() % 40);
            writeLibrary("START", count);
            readLibraryList(list, "START");
            for (; nextId < count; ++nextId) plain.ids.push_back(nextId);
        }
        for (int step = 0; step < 1500; ++step) {
            // Of 100 choices 30 insert, 20 delete and 50 move, so the list tends to grow, by about
            // 150 entries over a run.
            const unsigned choice = random() % 100;
            std::string what;
            if (choice < 30) {
                // Both lists must get the same number, so nextId is advanced in the second call.
                insertLibraryEntry(list, entryWithId(nextId));
                plain.insert(nextId++);
                what = "insert";
            } else if (choice < 50) {
                deleteLibraryEntry(list);
                plain.erase();
                what = "delete";
            } else {
                const ListMove move = allMoves[random() % std::size(allMoves)];
                // Runs from 0 to rows + 1, so rows past the window's end are tried too.
                const int row = static_cast<int>(random() % static_cast<unsigned>(list.place.rows + 2));
                moveLibraryList(list, move, row);
                plain.move(move, row);
                what = "move " + std::to_string(static_cast<int>(move));
            }
            expectSame(list, plain, step % 25 == 0, random,
                       "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
            // Once the lists differ, later steps would just repeat the mismatch.
            if (HasFailure()) return;
        }
    }
}

// The library editor's window and the builder's.
INSTANTIATE_TEST_SUITE_P(Kit, LibraryListProperty,
                         ::testing::Values(LibraryPlace{.column = 21, .topRow = 6, .rows = 7, .pageSize = 14},
                                           LibraryPlace{.column = 2, .topRow = 6, .rows = 14}),
                         [](const auto& place) { return "Rows" + std::to_string(place.param.rows); });

// While the file is read, "Loading Library..." stands on the list's first
// row, one column in from the list's: a read that fails there leaves it on
// the screen; one that ends blanks it.
TEST_P(LibraryListProperty, LoadingLibraryStandsOnTheFirstRowWhileTheFileIsRead) {
    const LibraryPlace place = GetParam();
    writeLibrary("SLOW", 3);
    LibraryList list{.place = place};
    // Arms a failure for one read, so the second readLibraryList below can succeed.
    failNextFileOperation(FileOperation::read, "SLOW.LIB", dosDiskRead, 438);
    EXPECT_EQ(exitCodeOf([&] { readLibraryList(list, "SLOW"); }), dosDiskRead);
    // The leading blank, 18 characters of message and 14 blanks make up the 33 columns.
    EXPECT_EQ(headlessText(place.column, place.topRow, 33), " Loading Library..." + std::string(14, ' '));
    EXPECT_EQ(headlessText(place.column + 1, place.topRow + 1, 18), std::string(18, ' '));
    EXPECT_EQ(headlessForeground(place.column + 1, place.topRow),
              colourPair[componentWindowInterior].foreground);

    // Empties the list between the reads, so the count of 3 at the end comes from the second read
    // alone.
    releaseLibraryList(list);
    readLibraryList(list, "SLOW");
    EXPECT_EQ(headlessText(place.column + 1, place.topRow, 18), std::string(18, ' '));
    EXPECT_EQ(libraryCount(list), 3);
}

// Runs once and without a parameter, so it names its own place instead of calling GetParam.
TEST_F(LibraryListProperty, ReleasingGivesThePoolBackAndTheListStartsAgain) {
    LibraryList list{.place = {.column = 2, .topRow = 6, .rows = 14}};
    for (int id = 0; id < 1000; ++id) insertLibraryEntry(list, entryWithId(id));
    EXPECT_FALSE(list.entries.chunks.empty());
    releaseLibraryList(list);
    EXPECT_TRUE(list.entries.chunks.empty());
    // Capacity, not size, is checked: a vector that was merely cleared could keep its memory.
    EXPECT_EQ(list.entries.order.capacity(), 0u);
    EXPECT_EQ(libraryCount(list), 0);
    EXPECT_EQ(list.window.count, 0);
    insertLibraryEntry(list, entryWithId(7));
    EXPECT_EQ(idOf(*libraryCursorEntry(list)), 7);
}

}  // namespace
