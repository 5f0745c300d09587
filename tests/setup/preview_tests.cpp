// The preview of a menu set: the bar, the pull-down, the reference box and
// the problems, drawn in VL.SET's colours; moving with keys and the mouse;
// leaving puts the screen back and writes nothing.
//
// The set TRIO: Edit (column 1, 22 items, Cut and Copy both on C), Blank
// (column 10, no items) and Tools (column 66, whose pull-down would pass
// column 80).
#include "mainloop_fixture.h"

#include "datafiles/datafiles.h"
#include "setup/preview/preview.h"

#include "tests/support/shell.h"
#include "tests/support/tmux.h"

#include <map>
#include <sstream>

namespace {

constexpr std::string_view spell = "Spell Check Whole Document";  // Tools' longest item

struct Preview : SetupRun {
    SettingsRecord record;

    void SetUp() override {
        SetupRun::SetUp();
        dataDirectory = data.string() + "\\";
        // The record's colours differ from the Setup Utility's own pairs,
        // which stay light grey on black.
        record = distinctColourSettings();
        settings = record;
        for (std::size_t k = 1; k <= 10; ++k) colourPair[k] = ColourPair{7, 0};
        MouseReset();
        MouseShow();

        std::vector<HeadingRecord> headings(3);
        const std::pair<const char*, int> bar[] = {{"Edit", 1}, {"Blank", 10}, {"Tools", 66}};
        for (std::size_t h = 0; h < 3; ++h) {
            headings[h].text.assign(bar[h].first);
            headings[h].column = static_cast<std::uint8_t>(bar[h].second);
            headings[h].shortcut = 1;
        }
        writeHeadings(data.string() + "/TRIO.HGS", headings);
        ItemList items;
        for (int k = 1; k <= 22; ++k) {
            const std::string number = std::to_string(k);
            const std::string text = k == 1 ? "Cut" : k == 2 ? "Copy" : std::string("Item ").append(number);
            items.push_back(
                item(text, k <= 2 ? 1 : 0, 'A', k == 1 ? "CUT" : std::string("M").append(number)));
        }
        items.back().referenceBox[0] = "The last one.";
        // Tools' items between Edit's, as a file may hold them.
        auto tools = items.begin();
        std::advance(tools, 3);
        ItemNode spellItem = item(std::string(spell), 1, 'C', "|s");
        spellItem.referenceBox = {"Checks the spelling.", "", "", "", "Line five."};
        items.insert(tools, spellItem);
        items.insert(tools, item("Thesaurus", 2, 'C', "ACTIVATE"));
        writeMenuFile(data.string() + "/TRIO.MNU", items);

        ItemList library{item("Spell Checker", 0, '*', "|s")};
        writeLibraryFile(data.string() + "/WP5.LIB", library);
    }

    static ItemNode item(const std::string& text, int shortcut, char heading, const std::string& macro) {
        ItemNode node;
        node.displayText = " " + text;
        node.displayText.resize(39, ' ');
        node.shortcut = static_cast<std::uint8_t>(shortcut);
        node.heading = static_cast<std::uint8_t>(heading);
        node.macro = macro;
        return node;
    }

    // The preview with the script queued so far: how it ended.
    RunOutcome runPreview() {
        return runScripted([] { previewMenuSet("TRIO"); }).outcome;
    }

    // The record's colours of a component, or the monochrome set's.
    ColourPair colours(int component) const {
        return ColourPair{record.foreground[static_cast<std::size_t>(component - 1)],
                          record.background[static_cast<std::size_t>(component - 1)]};
    }
    // Text at a position, every cell of it in the component's colours.
    void expectCells(int column, int row, std::string_view text, int component) const {
        const ColourPair pair = colours(component);
        EXPECT_EQ(headlessText(column, row, static_cast<int>(text.size())), text)
            << "at " << column << "," << row;
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            EXPECT_EQ(headlessForeground(column + i, row), pair.foreground)
                << "column " << column + i << ", row " << row << ", component " << component;
            EXPECT_EQ(headlessBackground(column + i, row), pair.background)
                << "column " << column + i << ", row " << row << ", component " << component;
        }
    }
    // The row of the highlighted item in the open pull-down, 0 when none.
    int highlightedRow(int left) const {
        int found = 0;
        for (int row = 3; row <= 14; ++row) {
            if (headlessForeground(left, row) == colours(componentWindowHighlighter).foreground &&
                headlessBackground(left, row) == colours(componentWindowHighlighter).background)
                found = found == 0 ? row : -1;
        }
        return found;
    }
    // The heading drawn in the heading highlighter's colours: its column.
    int selectedColumn() const {
        for (int column : {1, 10, 66})
            if (headlessBackground(column + 1, 1) == colours(componentHeadingHighlighter).background &&
                headlessForeground(column + 1, 1) == colours(componentHeadingHighlighter).foreground)
                return column;
        return 0;
    }
};

std::string mark() { return std::string(1, static_cast<char>(problemMark)); }

TEST_F(Preview, TheSetIsDrawnCellByCellInTheRecordsColours) {
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    // The bar as the colour screen's sample draws it: Edit selected, the
    // others plain, the blanks between them in Headings colours, the line of
    // half blocks under them; the rest of both rows is the document's.
    expectCells(1, 1, "E", componentHeadingHighlighterShortcuts);
    expectCells(2, 1, "dit", componentHeadingHighlighter);
    expectCells(5, 1, std::string(5, ' '), componentHeadings);
    expectCells(10, 1, "B", componentHeadingShortcuts);
    expectCells(11, 1, "lank", componentHeadings);
    expectCells(16, 1, std::string(50, ' '), componentHeadings);
    expectCells(66, 1, "T", componentHeadingShortcuts);
    expectCells(67, 1, "ools", componentHeadings);
    for (int column = 71; column <= 80; ++column) {
        for (int row : {1, 2}) {
            EXPECT_EQ(headlessChar(column, row), ' ');
            EXPECT_EQ(headlessForeground(column, row), 7);
            EXPECT_EQ(headlessBackground(column, row), 0);
        }
    }
    // Edit's pull-down: " Item 22" is the longest text (8), 4 blanks more.
    expectCells(1, 2, "\xC9" + std::string(12, '\xCD') + "\xBB", componentWindowFrame);
    expectCells(15, 2, std::string(56, '\xDF'), componentHeadingBar);
    expectCells(1, 3, "\xBA", componentWindowFrame);
    expectCells(2, 3, " ", componentWindowHighlighter);
    expectCells(3, 3, "C", componentWindowHighlighterShortcuts);
    expectCells(4, 3, "ut      ", componentWindowHighlighter);
    expectCells(12, 3, mark(), componentWindowHighlighter);  // C twice under Edit
    expectCells(13, 3, " ", componentWindowHighlighter);
    expectCells(14, 3, "\xBA", componentWindowFrame);
    expectCells(2, 4, " ", componentWindowInterior);
    expectCells(3, 4, "C", componentWindowShortcuts);
    expectCells(4, 4, "opy    ", componentWindowInterior);
    expectCells(12, 4, mark(), componentWindowInterior);
    expectCells(2, 5, " Item 3    ", componentWindowInterior);
    expectCells(2, 14, " Item 12    ", componentWindowInterior);
    // Twelve rows of 22: the rest scrolls, as the arrow on the border says.
    expectCells(1, 15, "\xC8" + std::string(11, '\xCD') + "\x19\xBC", componentWindowFrame);
    // The reference box, the action, the problems, the status line.
    expectCells(2, 16, "\xC9\xCD Reference Box \xCD", componentWindowFrame);
    expectCells(3, 17, std::string(76, ' '), componentWindowInterior);
    EXPECT_EQ(headlessText(1, 23, 30), " Action: macro file CUT       ");
    // The first of two problems, and how to reach the next.
    const std::string first = " " + mark() + " 1/2 shortcut C twice under Edit: \"Copy\"";
    EXPECT_EQ(headlessRow(24), first + std::string(70 - first.size(), ' ') + "Tab: next ");
    EXPECT_EQ(headlessText(1, 25, 21), "Alt-A opens this menu");
    EXPECT_EQ(headlessForeground(1, 25), 7);
    EXPECT_EQ(headlessBackground(1, 25), 0);
}

TEST_F(Preview, APullDownThatWouldPassColumn80MovesLeftToFit) {
    script("<Left>");
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    expectCells(66, 1, "T", componentHeadingHighlighterShortcuts);
    // " Spell Check Whole Document" and 4 blanks: interior 49 to 79.
    const int left = 79 - static_cast<int>(spell.size()) - 4;
    expectCells(left - 1, 2, "\xC9", componentWindowFrame);
    expectCells(80, 2, "\xBB", componentWindowFrame);
    expectCells(left, 3, " ", componentWindowHighlighter);
    expectCells(left + 1, 3, "S", componentWindowHighlighterShortcuts);
    expectCells(left + 2, 3, std::string(spell.substr(1)) + "    ", componentWindowHighlighter);
    expectCells(left, 4, " T", componentWindowInterior);
    expectCells(left + 2, 4, "h", componentWindowShortcuts);
    expectCells(left - 1, 5, "\xC8", componentWindowFrame);
    expectCells(3, 17, "Checks the spelling.", componentWindowInterior);
    expectCells(3, 21, "Line five.", componentWindowInterior);
    EXPECT_EQ(headlessRow(23).rfind(" Action: built-in code |s (Spell Checker) ", 0), 0u) << headlessRow(23);
}

struct MoveCase {
    const char* steps;
    int heading;      // column of the selected heading
    int highlighted;  // row of the highlighted item (0: no pull-down)
    const char* firstShown;
};

TEST_F(Preview, KeysAndTheMouseMoveAsInTheResidentMenus) {
    const MoveCase cases[] = {
        {"<Down>", 1, 4, " Cut"},
        {"<Down> <Up>", 1, 3, " Cut"},
        {"<Up>", 1, 14, " Item 11"},  // wraps to the last, scrolled into view
        {"<End> <Down>", 1, 3, " Cut"},
        {"<End> <Home>", 1, 3, " Cut"},
        {"<Right>", 10, 0, ""},
        {"<Right> <Right> <Right>", 1, 3, " Cut"},
        {"<Left> <Down>", 66, 4, " Spell"},
        {"<Left> <Down> <Down>", 66, 3, " Spell"},
        {"t", 66, 3, " Spell"},
        {"c", 1, 3, " Cut"},
        {"<Down> c", 1, 3, " Cut"},  // the first of the two C items
        {"b", 10, 0, ""},
        {"<Left> h", 66, 4, " Spell"},  // an item's letter before a heading's
        {"x <F1> <Enter>", 1, 3, " Cut"},
        {"move:12,1", 10, 0, ""},
        {"move:70,1", 66, 3, " Spell"},
        {"move:4,6", 1, 6, " Cut"},
        {"move:30,6", 1, 3, " Cut"},               // beside the pull-down
        {"<Down> <Down> move:3,1", 1, 5, " Cut"},  // over the heading already shown
        {"<Down> move:7,1", 1, 4, " Cut"},         // over the bar between two headings
        {"click:68,1", 66, 3, " Spell"},
        {"click:5,9", 1, 9, " Cut"},
        {"click:5,15", 1, 14, " Copy"},          // the lower border scrolls one on
        {"click:5,15 click:5,2", 1, 3, " Cut"},  // and the upper one back
        {"wheeldown:40,20 wheeldown:40,20", 1, 5, " Cut"},
        {"wheelup:40,20", 1, 14, " Item 11"},
        {"both:40,20", 1, 3, " Cut"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.steps);
        freshConsole();
        script(c.steps);
        ASSERT_EQ(runPreview(), RunOutcome::waiting);
        EXPECT_EQ(selectedColumn(), c.heading);
        if (c.highlighted == 0) {
            EXPECT_EQ(headlessText(1, 23, 29), " No items under this heading.");
            EXPECT_EQ(headlessChar(11, 2), 0xDF);  // no box under Blank
            continue;
        }
        const int left = c.heading == 66 ? 79 - static_cast<int>(spell.size()) - 4 : 2;
        EXPECT_EQ(highlightedRow(left), c.highlighted);
        EXPECT_EQ(headlessText(left, 3, static_cast<int>(std::string_view(c.firstShown).size())),
                  c.firstShown);
    }
}

// As VL.EXE shows it, a background of 8 to 15 loses its blink bit: the
// dark colour beneath it.
TEST_F(Preview, ABackgroundShowsWithoutItsBlinkBit) {
    settings.background[componentHeadings - 1] = 8 + 3;
    settings.background[componentWindowInterior - 1] = 8 + 6;
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    EXPECT_EQ(headlessBackground(20, 1), 3);
    EXPECT_EQ(headlessBackground(5, 5), 6);
}

TEST_F(Preview, TheItemsPastTheTwentiethAreMarkedWhereTheyAre) {
    script("<End>");
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    // Items 11 to 22 are shown; 21 and 22 carry the mark, 20 does not.
    EXPECT_EQ(headlessText(2, 12, 11), " Item 20   ");
    EXPECT_EQ(headlessText(2, 13, 12), " Item 21  " + mark() + " ");
    EXPECT_EQ(headlessText(2, 14, 12), " Item 22  " + mark() + " ");
    EXPECT_EQ(headlessChar(13, 2), 0x18);  // more above
    EXPECT_EQ(headlessText(3, 17, 13), "The last one.");
}

TEST_F(Preview, HeadingProblemsAreMarkedOnTheBar) {
    std::vector<HeadingRecord> headings = readHeadings(data.string() + "/TRIO.HGS");
    headings[0].text.assign("Tabulate");  // T, as Takeover has
    headings[2].text.assign("Takeover");
    headings[2].column = 75;  // ends at 82
    writeHeadings(data.string() + "/TRIO.HGS", headings);
    script("<Tab>");
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    EXPECT_EQ(headlessText(9, 1, 1), mark());  // after Tabulate
    EXPECT_EQ(headlessText(15, 1, 1), " ");    // Blank has none
    // Takeover runs off the screen: its mark is under its last letter shown,
    // which stays.
    EXPECT_EQ(headlessText(75, 1, 6), "Takeov");
    EXPECT_EQ(headlessText(80, 2, 1), mark());
    EXPECT_EQ(headlessRow(24).rfind(" " + mark() + " 2/4 Takeover ends at column 82", 0), 0u)
        << headlessRow(24);
}

TEST_F(Preview, ItemsUnderALetterWithoutHeadingAreCountedInTheLine) {
    ItemList items = readItemFile(data.string() + "/TRIO.MNU");
    items.resize(3);  // Cut, Copy, Spell
    items.push_back(item("Lost", 1, 'G', "LOST"));
    items.push_back(item("Found", 1, 'G', "FOUND"));
    writeMenuFile(data.string() + "/TRIO.MNU", items);
    script("<Tab> <Tab>");
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    // Marked after the last heading, Tools at 66 to 70, and listed one by one.
    EXPECT_EQ(headlessText(70, 1, 3), "s" + mark() + " ");
    EXPECT_EQ(headlessRow(24).rfind(" " + mark() + " 3/3 \"Found\" is under G, which has no heading", 0), 0u)
        << headlessRow(24);
}

TEST_F(Preview, AClashFreeSetSaysSo) {
    ItemList items = readItemFile(data.string() + "/TRIO.MNU");
    items.resize(2);
    items.back().shortcut = 2;  // C~opy
    writeMenuFile(data.string() + "/TRIO.MNU", items);
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    EXPECT_EQ(headlessText(1, 24, 20), " No problems found. ");
    EXPECT_EQ(headlessText(2, 3, 10), " Cut     \xBA");
}

TEST_F(Preview, LeavingPutsTheScreenBackAndWritesNothing) {
    const char* leaves[] = {"<Esc>", "<Right> <Right> <Down> <Esc>", "click:70,1 <End> rclick:40,20"};
    for (const char* steps : leaves) {
        SCOPED_TRACE(steps);
        freshConsole();
        for (int row = 1; row <= 25; ++row)
            WriteAt(1, row, row % 16, row % 8, std::string(80, char('a' + row)));
        const std::string before = headlessScreen();
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            files[entry.path().filename().string()] = readBytes(entry.path());
        script(steps);
        EXPECT_EQ(runPreview(), RunOutcome::finished);
        EXPECT_EQ(headlessScreen(), before);
        for (int column : {1, 40, 80}) EXPECT_EQ(headlessForeground(column, 5), 5);
        std::map<std::string, std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            after[entry.path().filename().string()] = readBytes(entry.path());
        EXPECT_EQ(after, files);
    }
}

TEST_F(Preview, TheFontModesShowTheMonochromeSet) {
    settings.displayMode = 4;
    record.foreground = monochromeSet.foreground;
    record.background = monochromeSet.background;
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    expectCells(2, 1, "dit", componentHeadingHighlighter);
    expectCells(3, 3, "C", componentWindowHighlighterShortcuts);
    expectCells(1, 2, "\xC9", componentWindowFrame);
}

// From the bar: Build, "Preview Menu Set" on the current menu set; the
// pull-down is closed first and the bar comes back as it was.
TEST_F(Preview, TheBuildPullDownOpensItOnTheCurrentSet) {
    copyOwnMenu();
    ItemList items = readItemFile(data.string() + "/TRIO.MNU");
    writeHeadings(data.string() + "/WP5ADV.HGS", readHeadings(data.string() + "/TRIO.HGS"));
    writeMenuFile(data.string() + "/WP5ADV.MNU", items);
    writeSettings(record);
    resetProgramState();
    script("b p");
    runProgram();
    ASSERT_FALSE(ended);
    EXPECT_EQ(headlessText(1, 25, 21), "Alt-A opens this menu");
    EXPECT_EQ(headlessText(2, 1, 3), "dit");
    EXPECT_EQ(headlessText(3, 3, 3), "Cut");

    resetProgramState();
    script("b p <Esc>");
    runProgram();
    ASSERT_FALSE(ended);
    EXPECT_EQ(headingTable.current, 2);
    EXPECT_EQ(selectedHeading(), 2);
    EXPECT_EQ(openPullDown(), 0);
    EXPECT_NE(headlessRow(25).find("Setup Utility"), std::string::npos);
}

// A heading stored past column 80 is cut at the edge of the bar: nothing of
// it runs on into the rows below, whichever heading is current.
TEST_F(Preview, HeadingsPastColumn80StayOnTheBar) {
    const std::pair<const char*, int> bar[] = {{"File", 1}, {"Tools", 80}, {"Xa", 250}};
    std::vector<HeadingRecord> headings;
    for (const auto& [text, column] : bar) {
        HeadingRecord heading;
        heading.text.assign(text);
        heading.column = static_cast<std::uint8_t>(column);
        heading.shortcut = static_cast<std::uint8_t>(std::string_view(text).size());
        headings.push_back(heading);
    }
    writeHeadings(data.string() + "/FAR.HGS", headings);
    for (const char* steps : {"", "<Left>", "<Left> <Left>"}) {
        SCOPED_TRACE(steps);
        script(steps);
        EXPECT_EQ(runScripted([] { previewMenuSet("FAR"); }).outcome, RunOutcome::waiting);
        EXPECT_EQ(headlessText(1, 1, 5), "File ");
        // Both far headings are marked under the edge, Tools' "T" left as it is.
        EXPECT_EQ(headlessChar(80, 1), 'T');
        EXPECT_EQ(headlessChar(80, 2), problemMark);
        EXPECT_EQ(headlessText(1, 2, 79), std::string(79, '\xDF'));
        for (int row = 3; row <= 15; ++row) EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << row;
    }
}

// A heading stored at column 0 is cut at the screen's edge, as every other
// screen cuts it, not left out; its pull-down starts at column 1.
TEST_F(Preview, AHeadingAtColumnZeroIsCutNotDropped) {
    std::vector<HeadingRecord> headings = readHeadings(data.string() + "/TRIO.HGS");
    headings[0].column = 0;
    writeHeadings(data.string() + "/TRIO.HGS", headings);
    EXPECT_EQ(runPreview(), RunOutcome::waiting);
    expectCells(1, 1, "dit", componentHeadingHighlighter);
    EXPECT_EQ(headlessChar(1, 2), 0xC9);
    EXPECT_EQ(headlessText(2, 3, 4), " Cut");
}

// Tab and a click on the problem line step to the next problem, Shift-Tab
// back, each opening its heading at its item.
TEST_F(Preview, SteppingThroughTheProblemsShowsWhereEachIs) {
    const struct {
        const char* steps;
        const char* shown;  // after the mark
        int heading;        // the selected heading's column
        int highlighted;    // its highlighted row
    } cases[] = {
        {"", "1/2 shortcut C twice under Edit", 1, 3},
        {"<Tab>", "2/2 22 items under Edit (20 at most)", 1, 14},  // the 21st, scrolled into view
        {"<Tab> <Tab>", "1/2 shortcut C twice under Edit", 1, 4},  // Copy, the second C
        {"<Left> click:30,24", "2/2 22 items under Edit", 1, 14},  // from Tools back to Edit
        {"<Shift-Tab>", "2/2 22 items", 1, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        freshConsole();
        script(c.steps);
        ASSERT_EQ(runPreview(), RunOutcome::waiting);
        EXPECT_EQ(headlessRow(24).rfind(" " + mark() + " " + c.shown, 0), 0u) << headlessRow(24);
        EXPECT_EQ(selectedColumn(), c.heading);
        EXPECT_EQ(highlightedRow(2), c.highlighted);
    }
}

// ---- The preview against vltext check ---------------------------------------------

void putBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string record(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

std::string headingBytes(std::string_view text, int column, int shortcut = 1) {
    HeadingRecord h;
    h.text.assign(text);
    h.column = static_cast<std::uint8_t>(column);
    h.shortcut = static_cast<std::uint8_t>(shortcut);
    return record(&h, sizeof h);
}

std::string itemBytes(std::string_view text, char heading, int shortcut = 1) {
    ItemRecord item;
    item.text.assign(text);
    item.heading = static_cast<std::uint8_t>(heading);
    item.shortcut = static_cast<std::uint8_t>(shortcut);
    item.macro.assign("M");
    return record(&item, sizeof item);
}

struct HostileSet {
    const char* name;
    std::string headings, items;  // the bytes of SET.HGS and SET.MNU
};

std::vector<HostileSet> hostileSets() {
    std::string longHeading = headingBytes("Edit", 8);
    longHeading[0] = 20;  // above 15
    std::string longItem = itemBytes("Cut", 'A');
    longItem[0] = 36;  // above 35
    std::string longAction = itemBytes("Copy", 'A', 2);
    longAction[38] = 15;  // above 14
    std::string bar26, items26;
    for (int k = 0; k < 26; ++k) bar26 += headingBytes(std::string(1, char('a' + k)), 1 + 2 * k);
    items26 = itemBytes("Under Y", 'Y') + itemBytes("Under Z", 'Z');
    std::string twentyTwo;
    for (int k = 0; k < 22; ++k) twentyTwo += itemBytes("Item " + std::to_string(k), 'A', 0);
    return {
        {"PartialRecordsAndLengthBytes", headingBytes("File", 1) + longHeading + "abcde",
         itemBytes("Open", 'A') + longItem + longAction + "xyz"},
        {"AHeadingEndingAtColumn80", headingBytes("File", 1) + headingBytes("Eeeeeee", 74),
         itemBytes("Open", 'B')},
        {"HeadingsPastColumn80",
         headingBytes("File", 1) + headingBytes("Toolbar", 76) + headingBytes("Xa", 250),
         itemBytes("Open", 'B')},
        {"TwentySixHeadings", bar26, items26},
        {"ItemsUnderNoHeading", headingBytes("File", 1) + headingBytes("Edit", 8),
         itemBytes("Lost", 'Z') + itemBytes("Found", 'C') + itemBytes("Odd", '\x01')},
        {"ClashesAndOverlaps",
         headingBytes("File", 1) + headingBytes("Format", 4) + headingBytes("Fonts", 12, 2),
         itemBytes("Cut", 'A') + itemBytes("Copy", 'A') + itemBytes("Close", 'A') + twentyTwo},
        {"NoHeadingFile", "", itemBytes("Open", 'A')},
    };
}

// Every problem vltext check lists for a set is one the preview lists, in
// the same order, and each can be reached there.
TEST_F(Preview, ListsWhatVltextCheckFindsOnHostileSets) {
    for (const HostileSet& set : hostileSets()) {
        SCOPED_TRACE(set.name);
        ScratchDirectory scratchSet;
        if (std::string_view(set.name) != "NoHeadingFile")
            putBytes(scratchSet.path / "SET.HGS", set.headings);
        putBytes(scratchSet.path / "SET.MNU", set.items);
        const Ran ran = runCommand(std::string(std::getenv("VL_BIN")) + "/vltext check " +
                                   shellQuote(scratchSet.path.string()));
        std::vector<std::string> checked;
        std::istringstream lines(ran.out);
        for (std::string line; std::getline(lines, line);) checked.push_back(line);

        dataDirectory = scratchSet.path.string() + "/";
        const MenuPreview preview = loadMenuPreview("SET");
        ASSERT_EQ(preview.problems.size(), checked.size()) << ran.out;
        EXPECT_EQ(ran.status, checked.empty() ? 0 : 1);

        // Tab steps through them all, one at a time, and comes round again.
        freshConsole();
        script(repeated("<Tab>", static_cast<int>(checked.size())));
        EXPECT_EQ(runScripted([] { previewMenuSet("SET"); }).outcome, RunOutcome::waiting);
        const std::string line = headlessRow(24);
        if (checked.empty()) {
            EXPECT_EQ(line.rfind(" No problems found.", 0), 0u) << line;
        } else if (checked.size() == 1) {
            EXPECT_EQ(line, padded(" " + mark() + " " + preview.problems[0].text, 80));
        } else {
            EXPECT_EQ(line.rfind(" " + mark() + " 1/" + std::to_string(checked.size()) + " " +
                                     preview.problems[0].text,
                                 0),
                      0u)
                << line;
        }
        // Marks stay beside the headings, never on their letters.
        for (const PreviewHeading& heading : preview.headings)
            for (int column = std::max(heading.column, 1);
                 column <= std::min(heading.column + static_cast<int>(heading.text.size()) - 1, 80); ++column)
                EXPECT_NE(headlessChar(column, 1), problemMark) << heading.text << " at " << column;
        EXPECT_LE(preview.headings.size(), 25u);
    }
}

// vlset --preview NAME: the same view, then the end of the program; nothing
// written, no VL.SET made, the resident copy left alone.
TEST_F(Preview, TheCommandLineOpensItAndEndsWhenItIsLeft) {
    struct Case {
        const char* name;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"trio", 0, ""},
        {"NOSUCH", 1, "vlset: no menu set NOSUCH (NOSUCH.HGS, NOSUCH.MNU) in "},
        {"../TRIO", 2, "vlset: \"../TRIO\" is no menu set name"},
        {"TOOLONGNAME", 2, "is no menu set name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(data / "VL.SET");
        resetProgramState();
        script("<Down> <Esc>");
        const char* argv[] = {"vlset", "--preview", c.name, nullptr};
        EXPECT_EQ(exitCodeOf([&] { runPreviewSequence(3, argv); }), c.exitCode);
        EXPECT_NE(headlessStandardError().find(c.message), std::string::npos) << headlessStandardError();
        EXPECT_FALSE(std::filesystem::exists(data / "VL.SET"));
        if (c.exitCode == 0) {
            EXPECT_EQ(headlessScriptLeft(), 0u);
        }
    }
}

}  // namespace
