// The headings editor's screen: opening, the bar preview and the field, the
// moves between headings, the Gap command, Done and Esc.
#include "tests/setup/headings_fixture.h"

#include "setup/headings/headings.h"

namespace {

using HeadingsScreen = HeadingsRun;

TEST_F(HeadingsScreen, OpensWithTheBarTheFieldAndTheLegend) {
    writeBar({{"File", 1, 1}, {"Edit", 8, 2}, {"Help", 15, 0}});
    EXPECT_EQ(run("").outcome, RunOutcome::waiting);

    EXPECT_EQ(headlessRow(10), "File   Edit   Help" + std::string(62, ' '));
    EXPECT_TRUE(inPair(1, 10, componentHeadingHighlighterShortcuts));  // heading 1 is current
    EXPECT_TRUE(inPair(2, 10, componentHeadingHighlighter));
    EXPECT_TRUE(inPair(8, 10, componentHeadings));
    EXPECT_TRUE(inPair(9, 10, componentHeadingShortcuts));
    EXPECT_TRUE(inPair(15, 10, componentHeadings));
    EXPECT_TRUE(inPair(40, 10, componentHeadings));

    EXPECT_EQ(headlessText(2, 13, 78), " Heading: \xB3 File" + std::string(11, ' ') +
                                           "\xB3   Ins-Insert  Del-Delete  Shortcut  Gap\xF9"
                                           "3  Done  ");
    EXPECT_EQ(headlessText(12, 12, 18), "\xDA" + std::string(16, '\xC4') + "\xBF");
    EXPECT_EQ(headlessText(12, 14, 18), "\xC0" + std::string(16, '\xC4') + "\xD9");
    EXPECT_EQ(headlessChar(1, 11), 0xC9);
    EXPECT_EQ(headlessChar(80, 15), 0xBC);
    EXPECT_TRUE(inPair(1, 11, componentWindowFrame));
    for (int column : {3, 10, 33, 35, 45, 47, 57, 67, 74})
        EXPECT_TRUE(inPair(column, 13, componentWindowShortcuts)) << column;
    for (int column : {36, 42, 48, 58, 65, 68, 70, 71, 75, 77})
        EXPECT_TRUE(inPair(column, 13, componentWindowInterior)) << column;
    EXPECT_TRUE(inPair(14, 13, componentWindowShortcuts));  // "F", its shortcut
    EXPECT_TRUE(inPair(15, 13, componentWindowInterior));
    EXPECT_EQ(MouseHideCount(), 0);
}

// An empty, a missing and a one-heading file open with gap 3.
TEST_F(HeadingsScreen, FewerThanTwoHeadingsGiveGapThree) {
    const std::string noHeadings =
        "       No headings have yet been defined (press Ins to insert a heading)" + std::string(8, ' ');
    for (int headings : {-1, 0, 1}) {
        SCOPED_TRACE(headings);
        headlessReset();
        MouseReset();
        MouseShow();
        std::filesystem::remove(headingFile);
        if (headings >= 0)
            writeBar(std::vector<BarHeading>(static_cast<std::size_t>(headings), {"Only", 5, 1}));
        EXPECT_EQ(run("").outcome, RunOutcome::waiting);
        EXPECT_EQ(headlessChar(71, 13), '3');
        EXPECT_TRUE(std::filesystem::exists(headingFile));
        EXPECT_EQ(std::filesystem::file_size(headingFile), headings == 1 ? 18u : 0u);
        if (headings == 1) continue;
        EXPECT_EQ(headlessRow(10), noHeadings);
        EXPECT_EQ(headlessForeground(8, 10), 15);
        EXPECT_EQ(headlessBackground(8, 10), 0);
        EXPECT_EQ(headlessText(12, 12, 18), "\xDA" + std::string(16, '\xC4') + "\xBF");  // the empty field
        EXPECT_EQ(headlessText(12, 13, 18), "\xB3" + std::string(16, ' ') + "\xB3");
    }
}

TEST_F(HeadingsScreen, BlanksAndTabsOfAStoredHeadingAreRemovedAndStayRemoved) {
    writeBar({{"My File", 1, 1}, {" Ed\tit ", 11, 2}});
    EXPECT_EQ(run("").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(14, 13, 8), "MyFile  ");
    EXPECT_EQ(headlessText(1, 10, 20), "MyFile    Edit      ");  // at the stored columns
    EXPECT_EQ(headlessChar(71, 13), '4');                        // 11 - 6 - 1

    EXPECT_EQ(run("D").outcome, RunOutcome::finished);
    EXPECT_EQ(savedBar(), "MyFile@1/1 Edit@11/2");
}

// The cells of rows from..to, attributes and shortcut marks included.
std::vector<Cell> cellsOfRows(int from, int to) { return {&cellAt(1, from), &cellAt(screenColumns, to) + 1}; }

// A heading file from another program may put a heading past column 80:
// what lies past the edge is not drawn, and nothing runs on into the window
// below. The stored columns stay unless the bar is laid out anew.
TEST_F(HeadingsScreen, HeadingsPastColumn80AreCutAtTheEdgeOfTheirRow) {
    // Tools' last four letters and its shortcut "s" lie past column 80, Xa wholly.
    writeBar({{"File", 1, 1}, {"Tools", 80, 5}});
    EXPECT_EQ(run("").outcome, RunOutcome::waiting);
    const std::vector<Cell> withoutXa = cellsOfRows(11, screenRows);

    headlessReset();
    MouseReset();
    MouseShow();
    writeBar({{"File", 1, 1}, {"Tools", 80, 5}, {"Xa", 250, 1}});
    EXPECT_EQ(run("").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessRow(10), "File" + std::string(75, ' ') + "T");
    EXPECT_TRUE(inPair(80, 10, componentHeadings));
    EXPECT_EQ(headlessRow(11), "\xC9" + std::string(78, '\xCD') + "\xBB");
    for (int column = 1; column <= screenColumns; ++column) {
        EXPECT_TRUE(inPair(column, 11, componentWindowFrame)) << column;
        EXPECT_FALSE(cellAt(column, 11).shortcut) << column;
    }
    EXPECT_TRUE(cellsOfRows(11, screenRows) == withoutXa) << headlessScreen();
    EXPECT_EQ(headlessText(71, 13, 3), "75 ");  // 80 - 4 - 1, the stored columns' gap

    EXPECT_EQ(run("<Right> <Right> D").outcome, RunOutcome::finished);  // Xa current, then saved
    EXPECT_EQ(savedBar(), "File@1/1 Tools@80/5 Xa@250/1");
}

struct StoredGapCase {
    int secondColumn;  // of Edit, after File at column 1
    int shown;
};

// The gap is what the file shows between headings 1 and 2, the one the bar
// is laid out with anew too (a wide one included); spacing that is no gap,
// or too wide for the legend's two digits, shows the gap a bar without one
// has.
TEST_F(HeadingsScreen, TheGapReadIsTheOneTheLayoutUses) {
    const StoredGapCase cases[] = {{6, 1}, {8, 3}, {14, 9},   {15, 10}, {23, 18}, {5, 3},
                                   {3, 3}, {1, 3}, {104, 99}, {105, 3}, {250, 3}};
    for (const StoredGapCase& c : cases) {
        SCOPED_TRACE(c.secondColumn);
        headlessReset();
        MouseReset();
        MouseShow();
        writeBar({{"File", 1, 1}, {"Edit", c.secondColumn, 1}});
        EXPECT_EQ(run("").outcome, RunOutcome::waiting);
        std::string shown = std::to_string(c.shown);
        shown.resize(3, ' ');
        EXPECT_EQ(headlessText(71, 13, 3), shown);
        EXPECT_EQ(headingsEditor.gap, c.shown);
    }
    // Laid out anew, by a change of a heading's text, with the gap shown.
    headlessReset();
    MouseReset();
    MouseShow();
    writeBar({{"File", 1, 1}, {"Edit", 23, 1}, {"Font", 45, 2}});
    EXPECT_EQ(run("<Enter> Files <Enter> D").outcome, RunOutcome::finished);
    EXPECT_EQ(savedBar(), "Files@1/1 Edit@24/1 Font@46/2");
}

struct MoveCase {
    const char* steps;
    int current;
};

// The case in the test log.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.steps << " (heading " << c.current << ")"; }

class HeadingMoves : public HeadingsRun, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HeadingMoves, SelectTheHeading) {
    writeBar({"File", "Edit", "Help"}, 3);  // columns 1, 8, 15
    EXPECT_EQ(run(GetParam().steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(headingsEditor.currentHeading, GetParam().current);
    const int column = GetParam().current == 1 ? 1 : GetParam().current == 2 ? 8 : 15;
    EXPECT_TRUE(inPair(column + 1, 10, componentHeadingHighlighter));
    EXPECT_EQ(headlessText(14, 13, 4), headlessText(column, 10, 4));
    for (int other : {1, 8, 15})
        if (other != column) {
            EXPECT_TRUE(inPair(other + 1, 10, componentHeadings)) << other;
        }
}

INSTANTIATE_TEST_SUITE_P(HeadingsScreen, HeadingMoves,
                         ::testing::Values(MoveCase{"<Right>", 2}, MoveCase{"<Right> <Right> <Right>", 1},
                                           MoveCase{"<Left>", 3}, MoveCase{"<Left> <Left>", 2},
                                           MoveCase{"click:11,10", 2},         // its last letter
                                           MoveCase{"<Right> click:5,10", 2},  // between two headings
                                           MoveCase{"click:12,10", 1},  // one past a heading's last letter
                                           MoveCase{"click:13,10", 1},  // two past it
                                           MoveCase{"<Left> click:19,10", 3},  // one past the last heading
                                           MoveCase{"<Left> click:20,10", 3},
                                           MoveCase{"click:15,10 click:40,10", 3},
                                           MoveCase{"both:1,10 move:1,10 x", 1}));  // both buttons: nothing

TEST_F(HeadingsScreen, ArrowsWithoutHeadingsChangeNothing) {
    writeBar(std::vector<BarHeading>{});
    EXPECT_EQ(run("<Right> <Left> G S <Enter> <Del>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headingsEditor.headingCount, 0);
    EXPECT_EQ(headingsEditor.currentHeading, 1);
}

struct GapCase {
    const char* name;
    std::vector<std::string> texts;
    int gap;            // as written
    const char* steps;  // after opening
    int gapAfter;
    std::vector<int> columns;
};

// The case by its name in the test log.
void PrintTo(const GapCase& c, std::ostream* out) { *out << c.name; }

class GapCommand : public HeadingsRun, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapCommand, LaysOutTheBar) {
    const GapCase& c = GetParam();
    writeBar(c.texts, c.gap);
    const std::string before = readBytes(headingFile);
    EXPECT_EQ(run(c.steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(headingsEditor.gap, c.gapAfter);
    EXPECT_EQ(headlessChar(71, 13), '0' + c.gapAfter);
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_EQ(headingsEditor.headings[i + 1].column, c.columns[i]) << "heading " << i + 1;
        EXPECT_EQ(headlessText(c.columns[i], 10, static_cast<int>(c.texts[i].size())), c.texts[i]);
    }
    if (*c.steps != '\0') {
        EXPECT_FALSE(headlessCursorVisible());
    }
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(readBytes(headingFile), before) << "nothing saved before Done";
}

const std::vector<std::string> endsAt79{"AAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCC",
                                        "DDDDDDDDDDDDDDD", "EEE"};  // gap 4: 1, 20, 39, 58, 77..79
// Gap 4: the last heading ends at 75 (at 79 after one more column per gap)
// or at 76.
const std::vector<std::string> endsAt75{"AAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCC",
                                        "DDDDDDDDDDD", "EEE"};
const std::vector<std::string> endsAt76{"AAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCC",
                                        "DDDDDDDDDDDD", "EEE"};

INSTANTIATE_TEST_SUITE_P(
    HeadingsScreen, GapCommand,
    ::testing::Values(GapCase{"FileEditAt1And8", {"File", "Edit"}, 3, "", 3, {1, 8}},
                      GapCase{"Five", {"File", "Edit"}, 3, "G 5", 5, {1, 10}},
                      GapCase{"ByClick", {"File", "Edit"}, 3, "click:67,13 1", 1, {1, 6}},
                      GapCase{"OtherKeysIgnored", {"File", "Edit"}, 3, "G x <Right> 0 <Enter> 7", 7, {1, 12}},
                      GapCase{"EscKeepsIt", {"File", "Edit"}, 3, "G <Esc>", 3, {1, 8}},
                      GapCase{"PastColumn79Refused", endsAt79, 4, "G 5", 4, {1, 20, 39, 58, 77}},
                      GapCase{"SmallerTaken", endsAt79, 4, "G 3", 3, {1, 19, 37, 55, 73}},
                      GapCase{"GrowsTo79", endsAt75, 4, "G 5", 5, {1, 21, 41, 61, 77}},
                      GapCase{"WouldEndAt80", endsAt76, 4, "G 5", 4, {1, 20, 39, 58, 74}},
                      GapCase{"OneHeading", {"File"}, 3, "G 9", 9, {1}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// While Gap waits for its digit the text cursor stands on it and the pointer
// is hidden; the mouse is not read.
TEST_F(HeadingsScreen, GapWaitsWithTheCursorOnTheDigit) {
    writeBar({"File", "Edit"}, 3);
    EXPECT_EQ(run("G click:1,10").outcome, RunOutcome::waiting);
    EXPECT_TRUE(headlessCursorVisible());
    EXPECT_EQ(headlessCursorColumn(), 71);
    EXPECT_EQ(headlessCursorRow(), 13);
    EXPECT_EQ(MouseHideCount(), 1);
    EXPECT_EQ(headingsEditor.gap, 3);
}

TEST_F(HeadingsScreen, TwentyFiveOneLetterHeadingsEndAt49WithFullFields) {
    std::vector<std::string> texts;
    for (char c = 'A'; c <= 'Y'; ++c) texts.emplace_back(1, c);
    writeBar(texts, 1);
    std::string steps;
    for (int i = 1; i < 25; ++i) steps += "<Right> ";
    EXPECT_EQ(run(steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(headingsEditor.headings[25].column, 49);
    EXPECT_EQ(headingsEditor.currentHeading, 25);
    EXPECT_EQ(headingsEditor.fieldWidth, 15);
    EXPECT_EQ(headlessChar(29, 12), 0xBF);
}

TEST_F(HeadingsScreen, RecordsPastTheTwentyFifthAreNeitherReadNorWrittenBack) {
    std::vector<BarHeading> bar;
    for (int i = 0; i < 27; ++i) bar.push_back({std::string(1, static_cast<char>('A' + i)), 1 + 2 * i, 1});
    writeBar(bar);
    EXPECT_EQ(run("<Left> D").outcome, RunOutcome::finished);
    EXPECT_EQ(std::filesystem::file_size(headingFile), 25u * 18u);
}

// A shortcut position past the text, as a file may hold it, marks no letter.
TEST_F(HeadingsScreen, AShortcutPastTheTextMarksNothing) {
    writeBar({{"Edit", 1, 9}, {"Help", 8, 1}});
    EXPECT_EQ(run("").outcome, RunOutcome::waiting);
    for (int column = 1; column <= 4; ++column) EXPECT_TRUE(inPair(column, 10, componentHeadingHighlighter));
    for (int column = 14; column <= 30; ++column) EXPECT_TRUE(inPair(column, 13, componentWindowInterior));
    EXPECT_EQ(run("S <Right> <Enter>").outcome, RunOutcome::waiting);  // past the last: none
    EXPECT_EQ(headingsEditor.headings[1].shortcut, 0);
}

struct LeaveCase {
    const char* steps;
    bool saved;
};

// The case in the test log.
void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.steps << (c.saved ? " (saved)" : " (not saved)");
}

class Leaving : public HeadingsRun, public ::testing::WithParamInterface<LeaveCase> {};

// A changed gap, text and shortcut: kept by Done, dropped by Esc and the
// right button.
TEST_P(Leaving, SavesOnlyOnDone) {
    writeBar({"File", "Edit"}, 3);
    writeMenu("AB");
    const std::string before = readBytes(headingFile);
    const std::string menuBefore = readBytes(menuFile);
    WriteAt(1, 10, 2, 0, std::string(80, '#'));  // what lay under row 10
    EXPECT_EQ(
        run(std::string("G 5 <Enter> Fax <Space> <Enter> <Right> S <Right> <Enter> ") + GetParam().steps)
            .outcome,
        RunOutcome::finished);
    EXPECT_EQ(readBytes(headingFile) != before, GetParam().saved);
    if (GetParam().saved) {
        EXPECT_EQ(savedBar(), "Fax@1/1 Edit@9/2");
    }
    EXPECT_EQ(readBytes(menuFile), menuBefore);
    EXPECT_EQ(headlessRow(10), std::string(80, ' '));
    EXPECT_EQ(headlessForeground(1, 10), 7);
    EXPECT_EQ(headlessBackground(1, 10), 0);
    EXPECT_EQ(headlessRow(13), std::string(80, ' ')) << "the window is gone";
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_TRUE(headingsEditor.headingCount == 0 && headingsEditor.headings[1].text.empty())
        << "nothing kept";
}

INSTANTIATE_TEST_SUITE_P(HeadingsScreen, Leaving,
                         ::testing::Values(LeaveCase{"D", true}, LeaveCase{"d", true},
                                           LeaveCase{"click:76,13", true}, LeaveCase{"<Esc>", false},
                                           LeaveCase{"rclick:40,20", false}));

}  // namespace
