// The menu engine on hand-made menu sets: layout, drawing and the selection
// loop inside a pull-down.
#include "mainloop_fixture.h"

namespace {

// Calls the engine directly on one small menu set: loadMenu fills headingTable, and
// pullDownSelection works on the heading that is current there and returns the chosen item's
// command, a one-letter code or nothing. Input is queued before the call. A selection that wants
// more than was queued throws ScriptExhausted, which select reports as a failure and
// waitInSelection expects. With 9 columns between headings the bar positions are 1, 15, 35, 49 and
// 73, the second being 1 + 5 + 9.
struct MenuEngineTest : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        for (std::size_t k = 1; k <= 10; ++k) {
            // The foregrounds run from 3 to 12, so no two pairs are alike and a test can name a
            // pair by its number. The backgrounds stay within 0 to 7.
            colourPair[k] = ColourPair{static_cast<std::uint8_t>(k + 2), static_cast<std::uint8_t>(k % 8)};
        }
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
    // A fresh console (which forgets all windows) and the menu loaded anew.
    void fresh() {
        // The menu is loaded again because a heading's entry holds its window, which the console
        // has just forgotten. The colour pairs stay as SetUp made them.
        headlessReset();
        loadMenu(data.string() + "\\FIXTURE");
    }

    std::string select(std::string_view initial = "", bool keepOpen = true) {
        try {
            return pullDownSelection(initial, keepOpen);
        } catch (const ScriptExhausted& e) {
            // The question mark returned after this equals no expected result.
            ADD_FAILURE() << "the pull-down wanted more input: " << e.what();
            return "?";
        }
    }
    // Here running out of input is the success. The pull-down is left open, so the caller can
    // inspect its rows and colours.
    void waitInSelection(std::string_view initial) {
        try {
            pullDownSelection(initial, true);
            ADD_FAILURE() << "the pull-down returned before the script ran out";
        } catch (const ScriptExhausted&) {}
    }
    // Characters only: screens that differ just in colour compare equal.
    static std::string screenText() {
        std::string text;
        for (int row = 1; row <= 25; ++row) text += headlessRow(row);
        return text;
    }
};

// Headings count from 1, records in the menu file from 0. Alpha has records 0 to 4 and Longheading
// record 5, so the fourth heading begins with 6. Empty gets neither a window nor a left column.
TEST_F(MenuEngineTest, LoadReadsHeadingsAndGroupsItemsByLetter) {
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

// The interior starts one column right of its heading and ends at heading column + longest text
// with its leading blank + 4. For the last heading the end is pulled back from 98 to 79; it keeps
// its width of 25 and so starts on 55.
TEST_F(MenuEngineTest, PullDownsAreLaidOutFromTheirHeadingAndShiftedLeftAtColumn80) {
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
            EXPECT_EQ(static_cast<int>(item.displayText.size()), c.right - c.left + 1);
        }
        const std::string before = screenText();
        showPullDown();
        // The row of the last item: five items fill rows 3 to 7, and the bottom edge follows on 8.
        const int bottom = static_cast<int>(entry.items.size()) + 2;
        EXPECT_EQ(headlessChar(c.left - 1, 2), 0xC9);
        EXPECT_EQ(headlessChar(c.right + 1, 2), 0xBB);
        EXPECT_EQ(headlessChar(c.left - 1, bottom + 1), 0xC8);
        EXPECT_EQ(headlessChar(c.right + 1, bottom + 1), 0xBC);
        EXPECT_TRUE(isPair(c.left - 1, 3, 10));
        EXPECT_EQ(headlessText(c.left, 3, c.right - c.left + 1), entry.items.front().displayText);
        closePullDown();
        EXPECT_EQ(screenText(), before);
    }
}

// Pairs 1 to 4 belong to the headings and 6 to 9 to the items, each group in the order text,
// shortcut letter, highlighted text, highlighted shortcut letter.
TEST_F(MenuEngineTest, ItemsAndHeadingsAreDrawnInTheirPairs) {
    drawBar();
    headingTable.current = 2;
    drawCurrentHeading(true);
    EXPECT_TRUE(isPair(1, 1, 2));  // shortcut letter of "Alpha"
    EXPECT_TRUE(isPair(2, 1, 1));
    EXPECT_TRUE(isPair(15, 1, 4));  // "Longheading" selected
    EXPECT_TRUE(isPair(16, 1, 3));
    EXPECT_EQ(headlessText(1, 1, 5), "Alpha");

    headingTable.current = 1;
    waitInSelection("CMDA2");
    EXPECT_EQ(highlightedRow(1), 4);
    // Item text begins on column 3, after the blank at the left edge of the interior.
    EXPECT_TRUE(isPair(3, 4, 9));  // S of Save, highlighted
    EXPECT_TRUE(isPair(4, 4, 8));
    EXPECT_TRUE(isPair(3, 3, 7));  // O of Open
    EXPECT_TRUE(isPair(4, 3, 6));
    EXPECT_TRUE(isPair(3, 6, 6));  // Xray has no shortcut letter
    EXPECT_TRUE(isPair(4, 7, 7));  // the x of Exit
}

struct SelectionCase {
    const char* name;
    const char* initial;
    std::vector<Key> keys;
    const char* result;
};

// Keys are given as the PC BIOS reports them: a character with its scan code, or character 0 and a
// scan code for the arrows.
constexpr Key enter{keyEnter, 0x1C};
constexpr Key esc{keyEsc, 0x01};
constexpr Key up{0, scanUp};
constexpr Key down{0, scanDown};
constexpr Key left{0, scanLeft};
constexpr Key right{0, scanRight};
// The scan code is 0, so a shortcut can be matched by the character alone.
constexpr Key letter(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }

// Five Downs over five items come back to the first. x reaches Exit because Xray has no shortcut,
// and the Down and Enter after q show that the highlight had not moved.
TEST_F(MenuEngineTest, SelectionByKeys) {
    const SelectionCase cases[] = {
        {"Enter takes the first item", "", {enter}, "CMDA1"},
        {"Down", "", {down, enter}, "CMDA2"},
        {"Up on the first wraps to the last", "", {up, enter}, "CMDA5"},
        {"Down on the last wraps to the first", "", {down, down, down, down, down, enter}, "CMDA1"},
        {"a shared letter takes the upper item", "", {letter('s')}, "CMDA2"},
        {"letters ignore case", "", {letter('S')}, "CMDA2"},
        {"a shortcut not at the start", "", {letter('x')}, "CMDA5"},
        {"a letter nobody has changes nothing", "", {letter('q'), down, enter}, "CMDA2"},
        {"other keys are ignored",
         "",
         {Key{keyTab, 0x0F}, Key{0, 59}, Key{0, scanHome}, letter('1'), enter},
         "CMDA1"},
        {"Esc cancels", "", {down, esc}, ""},
        {"Right", "", {down, right}, "R"},
        {"Left", "", {left}, "L"},
        {"the initial command is highlighted", "CMDA3", {enter}, "CMDA3"},
        {"and the keys go on from there", "CMDA4", {up, enter}, "CMDA3"},
        {"an unknown initial command starts at the top", "NOPE", {enter}, "CMDA1"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        headingTable.current = 1;
        const std::string before = screenText();
        for (const Key& key : c.keys) headlessKey(key.character, key.scan);
        EXPECT_EQ(select(c.initial), c.result);
        // A key left over would mean that the selection returned too early.
        EXPECT_EQ(headlessScriptLeft(), 0u);
        // Commands in this set have five characters, the codes R and L one, and a cancelled
        // selection none, so the length tells a choice from the rest.
        const bool chosen = std::string(c.result).size() > 1;
        EXPECT_EQ(openPullDown(), chosen ? 1 : 0) << "kept open only when an item was chosen";
        if (chosen)
            EXPECT_EQ(highlightedRow(1), 0) << "the chosen item is drawn plain again";
        else
            EXPECT_EQ(screenText(), before);
        if (chosen) closePullDown();
    }
}

TEST_F(MenuEngineTest, ChoosingWithoutKeepOpenClosesThePullDown) {
    const std::string before = screenText();
    headlessKeys("\r");
    EXPECT_EQ(select("", false), "CMDA1");
    EXPECT_EQ(screenText(), before);
}

// A state is column, row and buttons, and a click is a press followed by a release. Row 5 holds
// the third item, CMDA3. States are queued ahead of the keys.
TEST_F(MenuEngineTest, SelectionByMouse) {
    // Column 5 lies inside the first pull-down (interior 2 to 11).
    struct MouseCase {
        const char* name;
        std::vector<std::tuple<int, int, unsigned>> states;
        std::vector<Key> keys;
        const char* result;
    };
    const MouseCase cases[] = {
        {"a click on an item chooses it", {{5, 5, buttonLeft}, {5, 5, 0}}, {}, "CMDA3"},
        {"moving onto an item highlights it", {{5, 7, 0}}, {enter}, "CMDA5"},
        {"a click outside chooses the highlighted item",
         {{5, 4, 0}, {40, 12, buttonLeft}, {40, 12, 0}},
         {},
         "CMDA2"},
        {"moving outside keeps the highlight", {{5, 6, 0}, {30, 6, 0}}, {enter}, "CMDA4"},
        {"the right button cancels", {{5, 5, buttonRight}, {5, 5, 0}}, {}, ""},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        headingTable.current = 1;
        for (const auto& [column, row, buttons] : c.states) headlessMouse(column, row, buttons);
        for (const Key& key : c.keys) headlessKey(key.character, key.scan);
        EXPECT_EQ(select(), c.result);
        if (std::string(c.result).size() > 1) closePullDown();
    }
}

// Down moves to the second item while both buttons are held. The release on row 3, where the
// pointer already was, does not pull the highlight back, so Enter gives CMDA2 and not CMDA1.
TEST_F(MenuEngineTest, BothButtonsTogetherReadAKey) {
    headlessMouse(5, 3, buttonLeft | buttonRight);
    headlessExtended(scanDown);
    headlessMouse(5, 3, 0);
    headlessKeys("\r");
    EXPECT_EQ(select(), "CMDA2");
}

// The Enter is queued in order to be left over: it shows that no key was read.
TEST_F(MenuEngineTest, AHeadingWithoutItemsReturnsAtOnceAndDrawsNothing) {
    headingTable.current = 3;
    headlessKeys("\r");
    const std::string before = screenText();
    EXPECT_EQ(select(), "");
    EXPECT_EQ(screenText(), before);
    EXPECT_EQ(headlessScriptLeft(), 1u);
}

// Letters count the headings from A, so C is the third and F a sixth. The item kept has record
// number 1, because the one left out still counts as record 0.
TEST_F(MenuEngineTest, ItemsOfHeadingsTheBarDoesNotHaveAreLeftOut) {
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

// The five headings loaded by SetUp must go. No input is queued, so select succeeds only if the
// engine returns without asking for a key.
TEST_F(MenuEngineTest, MissingFilesGiveAnEmptyBar) {
    loadMenu(data.string() + "\\NOTHERE");
    EXPECT_EQ(headingTable.count, 0);
    EXPECT_EQ(select(), "");
}

}  // namespace
