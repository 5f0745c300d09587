// The menu engine on hand-made menu sets: layout, drawing and the selection
// loop inside a pull-down.
#include "tests/setup/mainloop_fixture.h"

namespace {

// Drives the engine through runScripted, which tells how a call came to its end: finished when it
// returned, waiting when it wanted more input than the script held. select demands the first;
// waitInSelection demands the second and leaves the pull-down open for inspection. Heading table,
// colour pairs and console are shared by the calls, so loops over selections call fresh before
// they queue the next script. The 9 columns between headings put them on 1, 15, 35, 49 and 73.
struct MenuEngine : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        useDistinctColours();
        // Heading 1 has five items: two share the letter S, one has no
        // shortcut. The last heading sits at the right end of the bar.
        writeMenuSet("FIXTURE",
                     {
                         {"Alpha", 1, {{"Open", 1}, {"Save", 1}, {"Spell", 1}, {"Xray", 0}, {"Exit", 2}}},
                         {"Longheading", 1, {{"A", 1}}},
                         {"Empty", 1, {}},
                         {"Zzzzzzzzzzzzzzz", 1, {{"Twenty characters ok", 1}, {"Short", 1}}},
                         {"Right", 1, {{"Twenty characters ok", 1}}},
                     },
                     9);
        loadMenu(data.string() + "\\FIXTURE");
    }
    // A fresh start (the console forgets all windows) and the menu loaded anew.
    void fresh() {
        // The same order as in SetUp: state, then colours, then the menu, whose loading also makes
        // heading 1 current.
        resetProgramState();
        useDistinctColours();
        loadMenu(data.string() + "\\FIXTURE");
    }

    std::string select(std::string_view initial = "", bool keepOpen = true) {
        // Remains a question mark if the call does not return, which no case expects as its
        // result.
        std::string chosen = "?";
        const RunResult result = runScripted([&] { chosen = pullDownSelection(initial, keepOpen); });
        if (result.outcome != RunOutcome::finished)
            ADD_FAILURE() << "the pull-down did not return (" << result.outcome << "): " << result.waitedAt;
        return chosen;
    }
    // The value of the selection is ignored, since the call must not get as far as returning one.
    void waitInSelection(std::string_view initial) {
        const RunResult result = runScripted([&] { pullDownSelection(initial, true); });
        if (result.outcome != RunOutcome::waiting)
            ADD_FAILURE() << "the pull-down did not wait for more input (" << result.outcome << ")";
    }
    // Holds the text of the 25 rows without their colours, so a change of highlight alone does not
    // show in it.
    static std::string screenText() {
        std::string text;
        for (int row = 1; row <= 25; ++row) text += headlessRow(row);
        return text;
    }
};

// The bar starts at entries[1]. Record numbers run through the whole file from 0: five for Alpha,
// one for Longheading, none for Empty, so the fourth heading's first item is number 6.
TEST_F(MenuEngine, LoadReadsHeadingsAndGroupsItemsByLetter) {
    ASSERT_EQ(headingTable.count, 5);
    EXPECT_EQ(headingTable.current, 1);
    const HeadingTableEntry& alpha = headingTable.entries[1];
    EXPECT_EQ(alpha.text, "Alpha");
    EXPECT_EQ(alpha.barColumn, 1);
    ASSERT_EQ(alpha.items.size(), 5u);
    EXPECT_EQ(alpha.items.front().command, "CMDA1");
    EXPECT_EQ(alpha.items.back().recordNumber, 4);
    EXPECT_EQ(headingTable.entries[4].items.front().recordNumber, 6);
    EXPECT_FALSE(headingTable.entries[3].window);
    EXPECT_EQ(headingTable.entries[3].pullDownLeft, 0);
}

// Left is heading column + 1, right is heading column + longest text + 4, the text counted with
// its leading blank. A right end of 98 would leave the screen, so the last pull-down moves 19
// columns, from 74 to 55, and its frame closes on 80.
TEST_F(MenuEngine, PullDownsAreLaidOutFromTheirHeadingAndShiftedLeftAtColumn80) {
    struct LayoutCase {
        int heading;
        int left, right;  // interior
    };
    const LayoutCase cases[] = {
        {1, 2, 11},   // " Spell" is 6: 1 + 6 + 4
        {2, 16, 21},  // shorter than its heading: " A" + 4
        {4, 50, 74},  // 49 + 21 + 4
        {5, 55, 79},  // 73 + 21 + 4 = 98, moved left until the border is on 80
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading));
        headingTable.current = c.heading;
        const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(c.heading)];
        EXPECT_EQ(entry.pullDownLeft, c.left);
        for (const MenuItem& item : entry.items) {
            // Texts are padded to the full interior, 10 characters for Alpha, so the shorter items
            // fill their rows too.
            EXPECT_EQ(static_cast<int>(item.displayText.size()), c.right - c.left + 1);
        }
        const std::string before = screenText();
        showPullDown();
        // Items start on row 3, so the last one is on row items + 2 and the bottom edge one below
        // it.
        const int bottom = static_cast<int>(entry.items.size()) + 2;
        EXPECT_EQ(headlessChar(c.left - 1, 2), 0xC9);
        EXPECT_EQ(headlessChar(c.right + 1, 2), 0xBB);
        EXPECT_EQ(headlessChar(c.left - 1, bottom + 1), 0xC8);
        EXPECT_EQ(headlessChar(c.right + 1, bottom + 1), 0xBC);
        EXPECT_TRUE(isPair(c.left - 1, 3, componentWindowFrame));
        EXPECT_EQ(headlessText(c.left, 3, c.right - c.left + 1), entry.items.front().displayText);
        closePullDown();
        // Closing has to restore what was covered, because the next heading is opened on the same
        // screen without a reset.
        EXPECT_EQ(screenText(), before);
    }
}

// A current heading outside the bar (none chosen yet, or past the table)
// is not drawn at all.
TEST_F(MenuEngine, ACurrentHeadingOutsideTheBarIsNotDrawn) {
    drawBar();
    const std::string before = screenText();
    for (int current : {0, -1, maxMenuHeadings + 1}) {
        SCOPED_TRACE(current);
        headingTable.current = current;
        drawCurrentHeading(true);
        EXPECT_EQ(screenText(), before);
        // The text comparison cannot see colours, so the first letter is checked as well: it must
        // still have the plain pair, not the highlighted one.
        EXPECT_TRUE(isPair(1, 1, componentHeadingShortcuts));
        drawCurrentHeading(false);
        EXPECT_EQ(screenText(), before);
    }
}

TEST_F(MenuEngine, ItemsAndHeadingsAreDrawnInTheirPairs) {
    drawBar();
    // drawCurrentHeading goes over a bar that is already drawn and changes the current heading
    // alone, so Alpha keeps its plain pairs.
    headingTable.current = 2;
    drawCurrentHeading(true);
    EXPECT_TRUE(isPair(1, 1, componentHeadingShortcuts));  // shortcut letter of "Alpha"
    EXPECT_TRUE(isPair(2, 1, componentHeadings));
    EXPECT_TRUE(isPair(15, 1, componentHeadingHighlighterShortcuts));  // "Longheading" selected
    EXPECT_TRUE(isPair(16, 1, componentHeadingHighlighter));
    EXPECT_EQ(headlessText(1, 1, 5), "Alpha");

    headingTable.current = 1;
    // The selection is left waiting, with the highlight on the second item and the others plain,
    // so both kinds of row can be read at once.
    waitInSelection("CMDA2");
    EXPECT_EQ(highlightedRow(1), 4);
    EXPECT_TRUE(isPair(3, 4, componentWindowHighlighterShortcuts));  // S of Save, highlighted
    EXPECT_TRUE(isPair(4, 4, componentWindowHighlighter));
    EXPECT_TRUE(isPair(3, 3, componentWindowShortcuts));  // O of Open
    EXPECT_TRUE(isPair(4, 3, componentWindowInterior));
    EXPECT_TRUE(isPair(3, 6, componentWindowInterior));   // Xray has no shortcut letter
    EXPECT_TRUE(isPair(4, 7, componentWindowShortcuts));  // the x of Exit
}

// With the tables a first start writes for a VGA terminal and the monochrome
// set of /M, the highlighted heading and item have shortcut letters in their
// own colours: those letters are underlined, and only those.
TEST_F(MenuEngine, ShortcutLettersInTheColoursOfTheirTextAreUnderlined) {
    for (const ColourTable* table : {&fontModeSet, &monochromeSet}) {
        fresh();
        // The tables count from 0 and colourPair from 1, hence k - 1. This comes after fresh,
        // which would put the distinct colours back.
        for (std::size_t k = 1; k <= 10; ++k)
            colourPair[k] = ColourPair{table->foreground[k - 1], table->background[k - 1]};
        drawBar();
        headingTable.current = 2;
        drawCurrentHeading(true);
        EXPECT_TRUE(headlessUnderlined(15, 1)) << "L of the highlighted \"Longheading\"";
        EXPECT_FALSE(headlessUnderlined(16, 1));
        EXPECT_FALSE(headlessUnderlined(1, 1)) << "A of \"Alpha\" has colours of its own";
        // Drawing the heading plain must also take the underline away, not just change the
        // colours.
        drawCurrentHeading(false);
        EXPECT_FALSE(headlessUnderlined(15, 1)) << "drawn plain again";

        headingTable.current = 1;
        waitInSelection("CMDA2");
        EXPECT_TRUE(headlessUnderlined(3, 4));  // S of Save, highlighted
        EXPECT_FALSE(headlessUnderlined(4, 4));
        EXPECT_FALSE(headlessUnderlined(3, 3));  // O of Open
    }
}

// steps is a std::string because one case puts its script together from repeated; a pointer into
// that temporary would dangle by the time the loop reads it.
struct SelectionCase {
    const char* name;
    const char* initial;
    std::string steps;
    const char* result;
};

// From the first of five items, five Downs go 2, 3, 4, 5 and back to 1. s takes Save, which stands
// above Spell, and x takes Exit because Xray has no shortcut letter.
TEST_F(MenuEngine, SelectionByKeys) {
    const SelectionCase cases[] = {
        {"Enter takes the first item", "", "<Enter>", "CMDA1"},
        {"Down", "", "<Down> <Enter>", "CMDA2"},
        {"Up on the first wraps to the last", "", "<Up> <Enter>", "CMDA5"},
        {"Down on the last wraps to the first", "", repeated("<Down>", 5) + " <Enter>", "CMDA1"},
        {"a shared letter takes the upper item", "", "s", "CMDA2"},
        {"letters ignore case", "", "S", "CMDA2"},
        {"a shortcut not at the start", "", "x", "CMDA5"},
        {"a letter nobody has changes nothing", "", "q <Down> <Enter>", "CMDA2"},
        {"other keys are ignored", "", "<Tab> <F2> <Home> 1 <Enter>", "CMDA1"},
        {"Esc cancels", "", "<Down> <Esc>", ""},
        {"Right", "", "<Down> <Right>", "R"},
        {"Left", "", "<Left>", "L"},
        {"the initial command is highlighted", "CMDA3", "<Enter>", "CMDA3"},
        {"and the keys go on from there", "CMDA4", "<Up> <Enter>", "CMDA3"},
        {"an unknown initial command starts at the top", "NOPE", "<Enter>", "CMDA1"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        headingTable.current = 1;
        const std::string before = screenText();
        script(c.steps);
        EXPECT_EQ(select(c.initial), c.result);
        // Nothing may be left in the script, or the selection returned before the last key.
        EXPECT_EQ(headlessScriptLeft(), 0u);
        // A longer result is a command; R, L and the empty string mean that no item was chosen,
        // and then the pull-down must be gone.
        const bool chosen = std::string(c.result).size() > 1;
        EXPECT_EQ(openPullDown(), chosen ? 1 : 0) << "kept open only when an item was chosen";
        if (chosen)
            EXPECT_EQ(highlightedRow(1), 0) << "the chosen item is drawn plain again";
        else
            EXPECT_EQ(screenText(), before);
        // Only a choice leaves it open, so only then is there something to close.
        if (chosen) closePullDown();
    }
}

// The counterpart of the cases above: with keepOpen false even a choice restores the screen.
// Loading the menu has already made heading 1 current.
TEST_F(MenuEngine, ChoosingWithoutKeepOpenClosesThePullDown) {
    const std::string before = screenText();
    script("<Enter>");
    EXPECT_EQ(select("", false), "CMDA1");
    EXPECT_EQ(screenText(), before);
}

// Item n is on row n + 2, so row 5 is CMDA3. Outside the pull-down a click counts for the
// highlighted item, and inside for the one under the pointer. In the last two cases the highlight
// has gone on to row 6 while the pointer is still on row 5, and the click gives CMDA3, not CMDA4.
TEST_F(MenuEngine, SelectionByMouse) {
    // Column 5 lies inside the first pull-down (interior 2 to 11).
    struct MouseCase {
        const char* name;
        const char* steps;
        const char* result;
    };
    const MouseCase cases[] = {
        {"a click on an item chooses it", "click:5,5", "CMDA3"},
        {"moving onto an item highlights it", "move:5,7 <Enter>", "CMDA5"},
        {"a click outside chooses the highlighted item", "move:5,4 click:40,12", "CMDA2"},
        {"moving outside keeps the highlight", "move:5,6 move:30,6 <Enter>", "CMDA4"},
        {"the right button cancels", "rclick:5,5", ""},
        {"a click after a wheel notch chooses the item under the pointer", "move:5,5 wheeldown:5,5 click:5,5",
         "CMDA3"},
        {"a click after Down chooses the item under the pointer", "move:5,5 <Down> click:5,5", "CMDA3"},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        headingTable.current = 1;
        script(c.steps);
        EXPECT_EQ(select(), c.result);
        if (std::string(c.result).size() > 1) closePullDown();
    }
}

// Two notches down go from the first item to the third, and one back up to the second. The Enter
// is needed in each script, because a notch by itself does not end the selection.
TEST_F(MenuEngine, TheWheelMovesLikeUpAndDownAndNeverChooses) {
    // Turned at column 40, row 12, outside the pull-down.
    const std::pair<const char*, const char*> cases[] = {
        {"wheeldown:40,12 wheeldown:40,12 <Enter>", "CMDA3"},
        {"wheelup:40,12 <Enter>", "CMDA5"},  // from the first it wraps to the last
        {"wheeldown:40,12 wheeldown:40,12 wheelup:40,12 <Enter>", "CMDA2"},
    };
    for (const auto& [steps, result] : cases) {
        SCOPED_TRACE(steps);
        fresh();
        headingTable.current = 1;
        script(steps);
        EXPECT_EQ(select(), result);
        // Each case ends with a choice that keeps the pull-down open.
        closePullDown();
    }
    fresh();
    headingTable.current = 1;
    script("wheeldown:5,4 wheeldown:5,4");  // over the second item: the pointer moves there, then Down
    // Row 4 is the second item, and two notches lead to row 6. The second notch comes from the
    // same cell and does not fetch the highlight back to row 4, which would have ended on row 5.
    waitInSelection("");
    EXPECT_EQ(highlightedRow(1), 6) << "still open: the pointer took the second item, two notches the fourth";
}

// While both buttons are down the next key is taken, here Down. The following move reports the
// cell the pointer was already on, so the second item stays highlighted for Enter.
TEST_F(MenuEngine, BothButtonsTogetherReadAKey) {
    script("both:5,3 <Down> move:5,3 <Enter>");
    EXPECT_EQ(select(), "CMDA2");
}

// Heading 3 has no items. The one step left in the script is the Enter, which shows that the call
// came back without reading input.
TEST_F(MenuEngine, AHeadingWithoutItemsReturnsAtOnceAndDrawsNothing) {
    headingTable.current = 3;
    script("<Enter>");
    const std::string before = screenText();
    EXPECT_EQ(select(), "");
    EXPECT_EQ(screenText(), before);
    EXPECT_EQ(headlessScriptLeft(), 1u);
}

// F would be a sixth heading, so its item is dropped, while C belongs to the third. The kept item
// is number 1 and not 0: record numbers follow the place in the file, dropped items included.
TEST_F(MenuEngine, ItemsOfHeadingsTheBarDoesNotHaveAreLeftOut) {
    ItemNode node;
    node.displayText = " Stray";
    node.macro = "STRAY";
    node.heading = 'F';  // the file has five headings
    ItemNode good = node;
    good.heading = 'C';
    writeMenuFile(data.string() + "/FIXTURE.MNU", ItemList{node, good});
    loadMenu(data.string() + "\\FIXTURE");
    EXPECT_EQ(headingTable.entries[3].items.size(), 1u);
    EXPECT_EQ(headingTable.entries[3].items.front().recordNumber, 1);
}

// Loading a set that is not there replaces the five headings of SetUp by none. With an empty
// script, select would report a failure if the engine waited for a key.
TEST_F(MenuEngine, MissingFilesGiveAnEmptyBar) {
    loadMenu(data.string() + "\\NOTHERE");
    EXPECT_EQ(headingTable.count, 0);
    EXPECT_EQ(select(), "");
}

}  // namespace
