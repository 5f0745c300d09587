// The screen kit's list-window movement, apart from any screen.
#include "setup/kit/kit.h"
#include "setup/state.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

namespace {

// Entries and window rows count from 0; top is the entry on the window's first row. The row field
// matters only for ListMove::row.
struct MoveCase {
    const char* name;
    int count, height, cursor, top;
    ListMove move;
    int row;
    int newCursor, newTop;
    bool moved, scrolled;
};

// The case by its name in the test log.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class ListWindowMoves : public ::testing::TestWithParam<MoveCase> {};

// moveListWindow changes the list in place and returns what changed. A screen can tell from that
// whether it has to redraw the whole window or just two rows, so the flags are checked as closely
// as the positions.
TEST_P(ListWindowMoves, MovesCursorAndTop) {
    const MoveCase& c = GetParam();
    // No page size is given, so a page is as long as the window: with height 14, PgDn goes from
    // entry 2 to 16.
    ListWindow list{.count = c.count, .height = c.height, .cursor = c.cursor, .top = c.top};
    const ListChange change = moveListWindow(list, c.move, c.row);
    EXPECT_EQ(list.cursor, c.newCursor);
    EXPECT_EQ(list.top, c.newTop);
    EXPECT_EQ(change.moved, c.moved);
    EXPECT_EQ(change.scrolled, c.scrolled);
    // Holds the old cursor even when nothing moved.
    EXPECT_EQ(change.previousCursor, c.cursor);
}

// Windows of 14 rows (the builder) and 7 (the library editor).
const MoveCase moveCases[] = {
    {"HomeFromInside", 30, 14, 20, 10, ListMove::home, 0, 0, 0, true, true},
    {"HomeAtTheHead", 30, 14, 0, 0, ListMove::home, 0, 0, 0, false, false},
    {"EndScrollsToTheLastPage", 30, 14, 3, 0, ListMove::end, 0, 29, 16, true, true},
    {"EndInAShortList", 5, 14, 1, 0, ListMove::end, 0, 4, 0, true, false},
    {"EndAtTheEnd", 30, 14, 29, 16, ListMove::end, 0, 29, 16, false, false},
    {"UpInside", 30, 14, 5, 0, ListMove::up, 0, 4, 0, true, false},
    {"UpOnTopScrolls", 30, 14, 10, 10, ListMove::up, 0, 9, 9, true, true},
    {"UpAtTheHead", 30, 14, 0, 0, ListMove::up, 0, 0, 0, false, false},
    {"DownInside", 30, 14, 5, 0, ListMove::down, 0, 6, 0, true, false},
    {"DownFromTheSeventhScrolls", 8, 7, 6, 0, ListMove::down, 0, 7, 1, true, true},
    {"SevenFillTheWindow", 7, 7, 6, 0, ListMove::down, 0, 6, 0, false, false},
    {"DownOnBottomScrolls", 30, 14, 13, 0, ListMove::down, 0, 14, 1, true, true},
    {"PgDnMovesAWholePage", 30, 14, 2, 0, ListMove::pageDown, 0, 16, 14, true, true},
    {"PgDnStopsAtTheLastPage", 30, 14, 5, 10, ListMove::pageDown, 0, 11, 16, true, true},
    {"PgDnOnTheLastPage", 30, 14, 20, 16, ListMove::pageDown, 0, 20, 16, false, false},
    {"PgDnInAShortList", 5, 7, 0, 0, ListMove::pageDown, 0, 0, 0, false, false},
    {"PgUpMovesAWholePage", 30, 14, 20, 16, ListMove::pageUp, 0, 6, 2, true, true},
    {"PgUpStopsAtTheHead", 30, 7, 5, 3, ListMove::pageUp, 0, 2, 0, true, true},
    {"PgUpAtTheHead", 30, 7, 5, 0, ListMove::pageUp, 0, 5, 0, false, false},
    {"RowPicksTheEntryShown", 30, 14, 0, 10, ListMove::row, 3, 13, 10, true, false},
    {"RowBelowTheListPicksTheLastShown", 5, 14, 0, 0, ListMove::row, 9, 4, 0, true, false},
    {"BorderAboveScrollsBack", 30, 14, 12, 10, ListMove::borderAbove, 0, 9, 9, true, true},
    {"BorderAboveAtTheHead", 30, 14, 3, 0, ListMove::borderAbove, 0, 3, 0, false, false},
    {"BorderBelowScrollsOn", 30, 14, 12, 10, ListMove::borderBelow, 0, 24, 11, true, true},
    {"BorderBelowWithTheLastShown", 30, 7, 25, 23, ListMove::borderBelow, 0, 25, 23, false, false},
    {"EmptyListDoesNothing", 0, 14, 0, 0, ListMove::down, 0, 0, 0, false, false},
};

// Paging shifts cursor and top by the same amount, cut short where the window would pass the last
// page. With 30 entries in 14 rows that page starts at 30-14 = 16, so PgDn from top 10 shifts by 6
// and the cursor goes from 5 to 11. The borders scroll by one and put the cursor on the edge:
// below, top 10 becomes 11 and the cursor 11+13 = 24. A row adds to top, 10+3 = 13, and stops at
// the last entry.
INSTANTIATE_TEST_SUITE_P(Kit, ListWindowMoves, ::testing::ValuesIn(moveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// The cursor falls back from 29 to the last entry, 9, and top follows it there. The window isn't
// filled up from above: entry 9 is then the only one shown, so listBottom gives 9 too.
TEST(ListWindow, SettlingKeepsTheCursorShownAfterTheListShrinks) {
    ListWindow list{.count = 30, .height = 7, .cursor = 29, .top = 23};
    list.count = 10;
    settleListWindow(list);
    EXPECT_EQ(list.cursor, 9);
    EXPECT_EQ(list.top, 9);
    EXPECT_EQ(listBottom(list), 9);
}

}  // namespace

namespace {

// The library editor's window of 7 rows pages by 14.
TEST(ListWindow, APageLongerThanTheWindow) {
    // A full page would leave entries unseen, but the limit still depends on the window's height.
    // The second PgDn may bring top no further than 30-7 = 23, a shift of 9 instead of 14, and the
    // cursor takes the same shift. PgUp then goes the full 14 back to 9.
    ListWindow list{.count = 30, .height = 7, .cursor = 0, .top = 0, .pageSize = 14};
    ListChange change = moveListWindow(list, ListMove::pageDown);
    EXPECT_EQ(list.cursor, 14);
    EXPECT_EQ(list.top, 14);
    EXPECT_TRUE(change.scrolled);
    moveListWindow(list, ListMove::pageDown);  // stops with the last entry shown
    EXPECT_EQ(list.top, 23);
    EXPECT_EQ(list.cursor, 23);
    moveListWindow(list, ListMove::pageUp);
    EXPECT_EQ(list.top, 9);
    EXPECT_EQ(list.cursor, 9);
}

// The polling step hands a wheel notch to the screen as Up or Down, only with
// no button down, and a notch is never a click.
// What of a text written at a column lies on the screen's row.
TEST(PieceOnRow, DropsWhatLiesLeftOfColumn1OrRightOfColumn80) {
    // "File" at column 0 covers 0 to 3, so the "F" is lost and "ile" starts at column 1. "Tools"
    // at 77 would reach 81 and loses its "s". When nothing is left, the piece is empty and its
    // column is 1, wherever the text began; this holds for an empty text at column 76 as well.
    const struct {
        int column;
        const char* text;
        int pieceColumn;
        const char* piece;
    } cases[] = {
        {1, "File", 1, "File"}, {77, "Tools", 77, "Tool"}, {80, "Tools", 80, "T"}, {81, "Tools", 1, ""},
        {250, "Xa", 1, ""},     {0, "File", 1, "ile"},     {-3, "File", 1, ""},    {76, "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const RowPiece piece = pieceOnRow(c.column, c.text);
        EXPECT_EQ(piece.text, c.piece);
        EXPECT_EQ(piece.column, c.pieceColumn);
    }
    // Cut on both sides at once: the 2 columns left of the screen and the 8 right of it go, and
    // 90-2-8 = 80 remain.
    const std::string wide(90, 'x');
    EXPECT_EQ(pieceOnRow(-1, wide).text, std::string(80, 'x'));  // columns -1 to 88
    EXPECT_EQ(pieceOnRow(-1, wide).column, 1);
}

// One script feeds all five polls, so their order counts. The last move lets the button go;
// without that the key x would not be reached.
TEST(PollInput, AWheelNotchComesAsUpOrDownAndNeverAsAClick) {
    resetProgramState();
    MouseReset();
    script("wheeldown:10,5 wheelup:10,5 press:10,5 wheeldown:10,5 move:10,5 x");
    // Each entry is what one poll must return, in the order of the script.
    const struct {
        PollKind kind;
        std::uint8_t scan;
        bool wheel;
    } polls[] = {
        {PollKind::key, scanDown, true}, {PollKind::key, scanUp, true}, {PollKind::left, 0, false},
        {PollKind::left, 0, false},  // turned with the button held: the button counts
        {PollKind::key, 0, false},   // released, then the key x
    };
    for (const auto& p : polls) {
        const PollEvent event = pollInput();
        EXPECT_EQ(event.kind, p.kind);
        EXPECT_EQ(event.wheel, p.wheel);
        // Only a key event has a scan code to compare. The plain character x gives 0.
        if (p.kind == PollKind::key) {
            EXPECT_EQ(extendedScan(event.key), p.scan);
        }
    }
    // The notch turned with the button held was used up, not kept for a later poll.
    EXPECT_EQ(headlessScriptLeft(), 0u);
}

// A movement with no button down reaches the screen in the poll that takes
// it, before any further input: a poll that waited for the next report or key
// first would leave the screen one report behind.
TEST(PollInput, AMovementComesBeforeAnyFurtherInput) {
    // The script ends with the movement, so a poll that held it back would find nothing more to
    // read.
    resetProgramState();
    MouseReset();
    const struct {
        const char* steps;
        int column, row;
    } cases[] = {
        {"move:20,7", 20, 7},
        {"move:20,7 move:30,9", 30, 9},  // states that queued up meanwhile: the last
        {"click:5,5 move:20,7", 20, 7},
    };
    for (const auto& c : cases) {
        // Names the steps in a failure, since all cases share the checks below.
        SCOPED_TRACE(c.steps);
        resetProgramState();
        MouseReset();
        script(c.steps);
        PointerArea area;
        PollEvent pointed;
        // The loop ends only when the movement is reported. If it never is, the poll runs out of
        // script and the outcome is waiting instead of finished, so a failure can't hang the test.
        const RunResult outcome = runScripted([&] {
            for (;;) {
                const PollEvent event = pollInput(&area);
                // Other events, such as the click in the last case, pass by until the pointer is
                // at the expected place.
                if (event.pointed && event.column == c.column && event.row == c.row) {
                    pointed = event;
                    return;
                }
            }
        });
        EXPECT_EQ(outcome.outcome, RunOutcome::finished) << outcome.waitedAt;
        EXPECT_TRUE(pointed.pointed);
        // A movement alone is neither a key nor a click, so the event stays idle and says where
        // the pointer is through pointed, column and row.
        EXPECT_EQ(pointed.kind, PollKind::idle);
    }
}

// A list that opens under the resting pointer: the first poll counts as a
// move onto its row, and that move comes out of the poll before the program
// waits for the next key, so the screen shows it before the user acts.
TEST(PollInput, AListOpeningUnderTheRestingPointerGetsItsMoveBeforeTheNextKey) {
    // The script holds nothing but the move, and the first poll uses it up. The event checked here
    // must therefore come from the resting pointer itself.
    resetProgramState();
    MouseReset();
    script("move:20,7");
    pollInput();  // the pointer comes to rest before the list opens
    // Column 20, row 7 lies inside. The same area must be passed to later polls: the second one
    // below reports no move again and waits.
    PointerArea area{.left = 10, .top = 5, .right = 30, .bottom = 9};
    PollEvent first;
    // Finished means that the poll returned without asking for input that isn't there.
    const RunResult outcome = runScripted([&] { first = pollInput(&area); });
    EXPECT_EQ(outcome.outcome, RunOutcome::finished) << outcome.waitedAt;
    EXPECT_TRUE(first.pointed);
    EXPECT_EQ(first.kind, PollKind::idle);
    EXPECT_EQ(first.row, 7);
    // Then the poll waits for input as usual.
    EXPECT_EQ(runScripted([&] { pollInput(&area); }).outcome, RunOutcome::waiting);
}

}  // namespace

namespace {

// A choice of four rows, screen rows 6 to 9 between columns 10 and 30.
constexpr ScreenRect choiceRows{.left = 10, .top = 6, .right = 30, .bottom = 9};

// Selections count from 1, so screen row 6 is selection 1 and row 9 is selection 4. selected says
// that a row was picked, moved that the selection is now another one.
struct RowCase {
    const char* name;
    int selection;
    bool listLike;  // off: no pointer following, a click only selects, Enter is the screen's
    const char* steps;
    int newSelection;
    RowOutcome outcome;
    bool selected, moved;
};

// Shows the case's name in the test log in place of its raw bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class RowChoiceSteps : public ::testing::TestWithParam<RowCase> {};

// One poll and one step handle the whole script of a case, including a press and its release.
TEST_P(RowChoiceSteps, MovesTheSelectionAndSaysWhatHappened) {
    const RowCase& c = GetParam();
    resetProgramState();
    MouseReset();
    RowChoice choice = rowChoiceOver(choiceRows, c.selection);
    // The three switches are independent in RowChoice; the cases here use them all on or all off.
    if (!c.listLike) choice.followPointer = choice.clickAccepts = choice.enterAccepts = false;
    script(c.steps);
    // The poll only reads the input; the step takes its event and changes the selection.
    const RowStep step = stepRowChoice(choice, pollRowChoice(choice));
    // Nothing may be left over, or a later poll would take the rest of a click for something new.
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(choice.selection, c.newSelection);
    EXPECT_EQ(step.outcome, c.outcome);
    EXPECT_EQ(step.selected, c.selected);
    EXPECT_EQ(step.moved, c.moved);
    EXPECT_EQ(step.previousSelection, c.selection);
}

// A row's selection is the screen row less 5, so a click on row 7 picks 2. When the choice follows
// the pointer, the right button over row 7 cancels and still leaves the selection on 2. With both
// buttons down nothing is accepted or cancelled. With the switches off, the place of the release
// decides: pressed on row 8 but let go at column 40, the click goes to the screen and selects
// nothing. A click on the row already selected gives selected without moved.
const RowCase rowCases[] = {
    {"DownMovesOn", 1, true, "<Down>", 2, RowOutcome::none, true, true},
    {"DownOnTheLastWrapsToTheFirst", 4, true, "<Down>", 1, RowOutcome::none, true, true},
    {"UpOnTheFirstWrapsToTheLast", 1, true, "<Up>", 4, RowOutcome::none, true, true},
    {"AWheelNotchMovesAsDownDoes", 2, true, "wheeldown:50,20", 3, RowOutcome::none, true, true},
    {"EnterAccepts", 2, true, "<Enter>", 2, RowOutcome::accepted, false, false},
    {"EscCancels", 2, true, "<Esc>", 2, RowOutcome::cancelled, false, false},
    {"AnotherKeyIsTheScreens", 2, true, "x", 2, RowOutcome::key, false, false},
    {"AClickAnywhereAccepts", 1, true, "click:50,20", 1, RowOutcome::accepted, false, false},
    {"AClickOnARowSelectsAndAccepts", 1, true, "click:12,7", 2, RowOutcome::accepted, true, true},
    {"ARightClickCancels", 3, true, "rclick:12,7", 2, RowOutcome::cancelled, true, true},
    {"BothButtonsOnlyFollowThePointer", 1, true, "both:12,9", 4, RowOutcome::none, true, true},
    {"AClickSelectsTheRowLetGoOn", 1, false, "click:15,8", 3, RowOutcome::none, true, true},
    {"AClickOnTheSelectedRowTakesIt", 3, false, "click:15,8", 3, RowOutcome::none, true, false},
    {"AClickIsLetGoOffTheRows", 1, false, "press:15,8 move:40,8", 1, RowOutcome::click, false, false},
    {"AClickBesideTheRowsIsTheScreens", 1, false, "click:9,8", 1, RowOutcome::click, false, false},
    {"EnterIsTheScreens", 1, false, "<Enter>", 1, RowOutcome::key, false, false},
    {"EscStillCancels", 1, false, "<Esc>", 1, RowOutcome::cancelled, false, false},
    {"ArrowsStillWrap", 1, false, "<Up>", 4, RowOutcome::none, true, true},
};

// The case names become test names, so they must be distinct and without blanks.
INSTANTIATE_TEST_SUITE_P(Kit, RowChoiceSteps, ::testing::ValuesIn(rowCases),
                         [](const ::testing::TestParamInfo<RowCase>& param) { return param.param.name; });

// The pointer moving with no button and no key: the poll says where it went.
TEST(RowChoice, ThePointerOverARowSelectsItWhenTheChoiceFollowsIt) {
    const struct {
        const char* name;
        bool follow;
        int column, row;
        int newSelection;
    } moves[] = {
        {"over row 3", true, 15, 8, 3},      {"beside the rows", true, 31, 8, 1},
        {"below the rows", true, 15, 10, 1}, {"on the first column", true, 10, 9, 4},
        {"not followed", false, 15, 8, 1},
    };
    // Starts each time from a fresh choice on row 1, so moved must be true exactly where the
    // expected selection isn't 1.
    for (const auto& m : moves) {
        RowChoice choice = rowChoiceOver(choiceRows, 1);
        choice.followPointer = m.follow;
        const PollEvent event{.column = m.column, .row = m.row, .pointed = true};
        const RowStep step = stepRowChoice(choice, event);
        EXPECT_EQ(choice.selection, m.newSelection) << m.name;
        EXPECT_EQ(step.moved, m.newSelection != 1) << m.name;
        EXPECT_EQ(step.outcome, RowOutcome::none) << m.name;
    }
}

// The poll records the pointer only over the rows of a choice that follows it.
TEST(RowChoice, ThePollFollowsThePointerOnlyOverTheRows) {
    // Here the poll is asked alone; stepRowChoice plays no part and the selection isn't looked at.
    resetProgramState();
    MouseReset();
    RowChoice choice = rowChoiceOver(choiceRows, 1);
    script("move:15,8 x move:40,8 x");
    EXPECT_TRUE(pollRowChoice(choice).pointed);
    EXPECT_FALSE(pollRowChoice(choice).pointed);
    // With following off, a pointer over row 8 is no longer reported, though the same place
    // counted before.
    choice.followPointer = false;
    script("move:16,8 x");
    EXPECT_FALSE(pollRowChoice(choice).pointed);
}

// Rows run from 1 to 4, so 0, 5 and -1 have no row. They start on the first rather than the
// nearest: 5 gives 1, not 4.
TEST(RowChoice, AStoredSelectionWithoutARowStartsOnTheFirst) {
    for (const int stored : {0, 5, -1}) EXPECT_EQ(rowChoiceOver(choiceRows, stored).selection, 1) << stored;
    EXPECT_EQ(rowChoiceOver(choiceRows, 4).selection, 4);
}

// Stepping and naming a row treat the end differently: next wraps from 4 to 1, while row 9 stops
// at the last row, 4. Naming the row already selected counts as selected but not as moved.
TEST(RowChoice, AMoveOfTheScreensOwnWrapsAndKeepsInsideTheRows) {
    RowChoice choice = rowChoiceOver(choiceRows, 4);
    RowStep step = moveRowChoice(choice, RowMove::next);
    EXPECT_EQ(choice.selection, 1);
    EXPECT_TRUE(step.moved);
    EXPECT_EQ(step.previousSelection, 4);
    moveRowChoice(choice, RowMove::row, 9);
    EXPECT_EQ(choice.selection, 4);
    step = moveRowChoice(choice, RowMove::row, 4);
    EXPECT_TRUE(step.selected);
    EXPECT_FALSE(step.moved);
}

// Positions run from 1 to count, so the step after 25 of 25 is 1 and the one before 1 is 25. In a
// cycle of one, both steps stay where they are.
TEST(RowChoice, WrappingStepsThroughACycle) {
    const struct {
        int position, count, next, previous;
    } cycles[] = {{1, 1, 1, 1}, {1, 2, 2, 2}, {2, 2, 1, 1}, {1, 25, 2, 25}, {25, 25, 1, 24}, {7, 9, 8, 6}};
    for (const auto& c : cycles) {
        EXPECT_EQ(nextInCycle(c.position, c.count), c.next) << c.position << " of " << c.count;
        EXPECT_EQ(previousInCycle(c.position, c.count), c.previous) << c.position << " of " << c.count;
    }
}

}  // namespace

namespace {

// none is also the answer to a click that hits no part, so a part with that command is drawn but
// can't be clicked.
enum class SampleCommand { none, insert, gap, done };

// On row 21 in the pairs of components 1 (text) and 2 (keys), set apart by
// the test that looks at colours.
constexpr LegendStyle sampleStyle{
    .row = 21, .text = componentHeadings, .shortcut = componentHeadingShortcuts, .fillRow = true};
// The number after the text is how many of its first characters take the shortcut colours: all 8
// of "Heading:", the "Ins" of "Ins-Insert". The last number of the "Gap" part adds columns that
// react to a click without being drawn, here column 33.
constexpr std::array sampleLegend{
    LegendPart<SampleCommand>{3, "Heading:", 8, {}, SampleCommand::none},
    LegendPart<SampleCommand>{9 + 4, "Ins-Insert", 3, {}, SampleCommand::insert},
    LegendPart<SampleCommand>{30, "Gap", 1, {}, SampleCommand::gap, 1},
    LegendPart<SampleCommand>{40, "Done", 1, {}, SampleCommand::done},
};

// Tried on both sides of each edge: "Ins-Insert" covers 13 to 22, so 12 and 23 find nothing. "Gap"
// ends at 32 but reacts up to 33. Column 5 lies on "Heading:", which has no command, and the right
// column on a neighbouring row finds nothing either.
TEST(Legend, AClickFindsThePartWhoseTextOrExtraColumnsItFallsIn) {
    const struct {
        int column, row;
        SampleCommand command;
    } clicks[] = {
        {13, 21, SampleCommand::insert}, {22, 21, SampleCommand::insert}, {12, 21, SampleCommand::none},
        {23, 21, SampleCommand::none},   {30, 21, SampleCommand::gap},    {33, 21, SampleCommand::gap},
        {34, 21, SampleCommand::none},   {43, 21, SampleCommand::done},   {44, 21, SampleCommand::none},
        {5, 21, SampleCommand::none},    {15, 20, SampleCommand::none},   {40, 22, SampleCommand::none},
    };
    for (const auto& click : clicks)
        EXPECT_EQ(legendCommandAt(sampleStyle, sampleLegend, click.column, click.row), click.command)
            << click.column << "," << click.row;
}

TEST(Legend, IsDrawnWhereItsClicksAreWithTheKeysInTheShortcutColours) {
    resetProgramState();
    // The two pairs differ in the foreground alone, so one comparison per column tells which pair
    // was used.
    colourPair[componentHeadings] = ColourPair{.foreground = 1, .background = 3};
    colourPair[componentHeadingShortcuts] = ColourPair{.foreground = 4, .background = 3};
    // The row is covered with x first; a column that the legend left undrawn would show it.
    WriteAt(1, 21, 7, 0, std::string(screenColumns, 'x'));
    drawLegend(sampleStyle, sampleLegend);
    EXPECT_EQ(headlessText(1, 21, 43), "  Heading:  Ins-Insert       Gap       Done");
    EXPECT_EQ(headlessText(44, 21, 37), std::string(37, ' '));  // the whole row filled
    for (int column = 1; column <= screenColumns; ++column) {
        const SampleCommand command = legendCommandAt(sampleStyle, sampleLegend, column, 21);
        // The columns of the key characters: "Heading:" 3 to 10, "Ins" 13 to 15, and the "G" and
        // "D" at 30 and 40.
        const bool key =
            (column >= 3 && column <= 10) || (column >= 13 && column <= 15) || column == 30 || column == 40;
        EXPECT_EQ(headlessForeground(column, 21), key ? 4 : 1) << column;
        EXPECT_EQ(headlessBackground(column, 21), 3) << column;
        // Every column of a clickable part's text is drawn.
        if (command != SampleCommand::none && column != 33) {
            EXPECT_NE(headlessChar(column, 21), ' ') << column;
        }
    }
}

// The x at columns 1, 2, 11 and 12 must survive, so the parts are written alone. A copy of the
// style is changed, since sampleStyle is constant and serves the other cases too.
TEST(Legend, WithoutFillingTheRowLeavesWhatIsBetweenTheParts) {
    resetProgramState();
    WriteAt(1, 21, 7, 0, std::string(screenColumns, 'x'));
    LegendStyle style = sampleStyle;
    style.fillRow = false;
    drawLegend(style, sampleLegend);
    EXPECT_EQ(headlessText(1, 21, 14), "xxHeading:xxIn");
}

}  // namespace

namespace {

// A field typed over whole, in a component's colours, run until Enter or Esc.
TEST(TypedOverField, RunsUntilEnterOrEscInTheComponentsColours) {
    // Small letters are stored as capitals, and the text is padded with blanks to the field's 6
    // columns. Backspace at position 1 blanks "Y" and "X" and goes back to 0, where the "Q" lands.
    // After Esc the field still holds what was typed, so a caller that wants the old text must
    // have kept it.
    const struct {
        const char* steps;
        FieldResult result;
        const char* text;
    } runs[] = {
        {"ab <Enter>", FieldResult::accepted, "ABW   "},
        {"<Right> <Right> z <Enter>", FieldResult::accepted, "XYZ   "},
        {"<Right> <BS> q <Enter>", FieldResult::accepted,
         "Q W   "},  // Backspace blanks the cursor's position, then the one before
        {"ab <Esc>", FieldResult::cancelled, "ABW   "},
    };
    for (const auto& run : runs) {
        resetProgramState();
        colourPair[componentWindowInterior] = ColourPair{.foreground = 14, .background = 1};
        FieldEditor field = fieldInPair(componentWindowInterior, 10, 5, 6);
        startField(field, "XYW");
        // Puts the cursor on the "X" so that the typing in each case counts from the first
        // character.
        field.position = 0;
        script(run.steps);
        EXPECT_EQ(runField(field), run.result) << run.steps;
        EXPECT_EQ(field.text, run.text) << run.steps;
        // The screen must show the same as the buffer, after Esc as well.
        EXPECT_EQ(headlessText(10, 5, 6), run.text) << run.steps;
        // Column 12 is the third of the field and stands for the rest; it must have the
        // component's pair and not a colour of the field's own.
        EXPECT_EQ(headlessForeground(12, 5), 14) << run.steps;
        EXPECT_EQ(headlessBackground(12, 5), 1) << run.steps;
        EXPECT_EQ(headlessScriptLeft(), 0u) << run.steps;
    }
}

// The text fills columns 33 to 48, and the frame's sides stand just outside at 32 and 49, which
// makes the 18 columns compared.
TEST(PleaseWait, AOneRowWindowOverColumns33To48) {
    resetProgramState();
    colourPair[componentWindowShortcuts] = ColourPair{.foreground = 14, .background = 1};
    WriteAt(1, 12, 7, 0, std::string(screenColumns, 'x'));
    WindowHandle window = showPleaseWait(12);
    EXPECT_EQ(headlessText(32, 12, 18), "\xBA Please Wait... \xBA");
    EXPECT_EQ(headlessForeground(34, 12), 14);
    // The column left of the frame still shows the x, so the window covers no more than its own
    // width.
    EXPECT_EQ(headlessText(31, 12, 1), "x");
    // Removing the window brings back what it covered, so the whole row is x again.
    destroyHidden(window);
    EXPECT_EQ(headlessRow(12), std::string(screenColumns, 'x'));
}

}  // namespace
