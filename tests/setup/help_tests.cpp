// F1 on each screen: the window lists the screen's keys and clicks from the
// table the screen dispatches from, the key or click that closes it does
// nothing else, and the manual page names the same keys.
#include "setup/screenhelp.h"
#include "tests/setup/mainloop_fixture.h"
#include "tests/support/manpage.h"

#include <set>

namespace {

namespace fs = std::filesystem;

// The result refers into the vector passed in, so the caller must keep that vector alive while
// using it; a temporary would leave the reference dangling. An unknown section throws, which fails
// the test with the section's name.
const ScreenHelp& helpOf(const std::vector<ScreenHelp>& screens, std::string_view section) {
    for (const ScreenHelp& screen : screens)
        if (screen.manSection == section) return screen;
    throw std::runtime_error("no table for " + std::string(section));
}

// Both checks run over the tables of everyScreenHelp(), so a screen listed there is covered
// without a case of its own.
TEST(ScreenHelpTables, EveryCommandHasItsHelpLineAndTheManualNamesTheSameKeys) {
    const std::vector<ScreenHelp> screens = everyScreenHelp();
    for (const ScreenHelp& screen : screens) {
        SCOPED_TRACE(screen.manSection);
        EXPECT_EQ(screen.help.commandsWithoutHelp, 0);
        EXPECT_LE(screen.help.purpose.size(), 74u) << "the window's width inside";
        // As sets, the two lists may differ in order and in repeats; a key missing on either side
        // still fails.
        const std::set<std::string> keys(screen.help.keys.begin(), screen.help.keys.end());
        // Without this, a table with no keys would match a manual section in which none were
        // found.
        EXPECT_FALSE(keys.empty());
        EXPECT_EQ(manTableKeys(fs::path(VL_SOURCE_DIR) / "man" / "vlset.1", std::string(screen.manSection)),
                  keys);
    }
}

enum class SampleCommand { none, go, stop };
// The second part has no text and so nothing to click, but its key still belongs to the table and
// must appear among the keys.
constexpr std::array sampleParts{
    LegendPart<SampleCommand>{3, "Go", 1, {'G', 0}, SampleCommand::go},
    LegendPart<SampleCommand>{0, "", 0, {keyEsc, 0}, SampleCommand::stop},
};
// stop has no entry, which makes it the one command to be counted.
constexpr std::array sampleHelp{CommandHelp<SampleCommand>{SampleCommand::go, "go"}};

// stop can be reached in two ways, by Esc and by the right button, yet it counts once: commands
// are counted, not the ways to them.
TEST(ScreenHelpTables, ACommandWithoutItsHelpLineIsCounted) {
    constexpr CommandTable<SampleCommand> table{
        .purpose = "A sample.",
        .legend = {.row = 21,
                   .text = componentHeadings,
                   .shortcut = componentHeadingShortcuts,
                   .fillRow = false},
        .parts = sampleParts,
        .areas = {},
        .rightButton = SampleCommand::stop,
        .help = sampleHelp,
    };
    EXPECT_EQ(tableHelp(table).commandsWithoutHelp, 1);
    // Compared as a vector, so the order matters here: the keys come in the order of the parts.
    EXPECT_EQ(tableHelp(table).keys, (std::vector<std::string>{"G", "Esc"}));
}

// The section must equal a table's manSection to the letter, or helpOf throws.
struct HelpCase {
    const char* section;
    const char* keys;  // from the start of the program to the screen
};

// The keys start from the main bar each time, so the empty string is the main bar itself. The
// sections also become the test names, and those must stay distinct.
const HelpCase helpCases[] = {
    {"The menu builder", "b m"},
    {"The menu pane", "b m <Tab>"},
    {"The headings editor", "b h"},
    {"The heading's text", "b h <Enter>"},
    {"The heading's shortcut letter", "b h s"},
    {"The gap", "b h g"},
    {"The library editor", "b l"},
    {"The description", "b l <Enter>"},
    {"The macro file name", "b l <Ins> <Enter> m"},
    {"The reference box", "b l r"},
    {"Preview Menu Set", "b p"},
    {"The file picker", "f l"},
    {"The main bar", ""},
    {"New Menu Set", "f n"},
    {"Delete Menu Set", "f d"},
    {"A pull-down", "f"},
    {"The display mode", "o a"},
    {"The screen components", "o c"},
    {"The hotkeys", "o h"},
    {"The mouse buttons", "o m"},
    {"The mouse button's command", "o m <Enter>"},
    {"The location of files", "o l"},
    {"The colour grid", "o c <Enter>"},
    {"The heading chooser", "b m h"},
    {"The item's shortcut letter", "b m <Tab> s"},
};

// Each case gets its own copy of the demo files, so that screens which need menu sets have some to
// show. The base SetUp must run before the copying, and copy_file throws if a file of that name is
// already in the data directory.
struct ScreenHelpTest : SetupRun, ::testing::WithParamInterface<HelpCase> {
    void SetUp() override {
        SetupRun::SetUp();
        for (const fs::directory_entry& file : fs::directory_iterator(demoDirectory()))
            fs::copy_file(file.path(), data / file.path().filename());
        writeSettings(distinctColourSettings());
    }
    // The screen after the keys, as it waits for the next one.
    std::string runTo(const std::string& keys) {
        // Every call starts the program afresh, so one run's keys can't influence the next. Runs
        // are comparable because they differ only in the keys given.
        resetProgramState();
        script(keys);
        runProgram();
        EXPECT_FALSE(ended) << keys;
        return picture();
    }
    // Packs the characters, both colours of each cell, and the cursor's place and visibility into
    // one string, so comparing two strings compares two whole screens. A highlight that moved
    // without changing a character still shows as a difference.
    static std::string picture() {
        std::string cells;
        for (int row = 1; row <= screenRows; ++row) {
            cells += headlessRow(row);
            for (int column = 1; column <= screenColumns; ++column) {
                cells += static_cast<char>(headlessForeground(column, row));
                cells += static_cast<char>(headlessBackground(column, row));
            }
        }
        return cells + std::to_string(headlessCursorColumn()) + "," + std::to_string(headlessCursorRow()) +
               (headlessCursorVisible() ? " on" : " off");
    }
    // The row and column where text stands on the screen, or {0, 0}.
    static std::pair<int, int> find(const std::string& text, int fromRow = 1) {
        // Rows are searched from the top, so the first match wins, and the result counts from 1.
        // Row 0 can therefore stand for not found.
        for (int row = fromRow; row <= screenRows; ++row)
            if (const std::size_t at = headlessRow(row).find(text); at != std::string::npos)
                return {row, static_cast<int>(at) + 1};
        return {0, 0};
    }
};

TEST_P(ScreenHelpTest, F1ListsTheKeysAndWhatClosesItDoesNothingElse) {
    const HelpCase& c = GetParam();
    const std::vector<ScreenHelp> screens = everyScreenHelp();
    const ScreenHelp& screen = helpOf(screens, c.section);
    // The screen as it must look again once the help window is closed.
    const std::string before = runTo(c.keys);

    runTo(std::string(c.keys) + " <F1>");
    const auto [purposeRow, purposeColumn] = find(std::string(screen.help.purpose));
    // The checks of the frame below count from this position and would mean nothing without it.
    ASSERT_NE(purposeRow, 0) << headlessScreen();
    EXPECT_TRUE(isPair(purposeColumn, purposeRow, componentWindowInterior));
    // The purpose starts one row below the frame's top and two columns right of its left edge, so
    // the corner lies at -2 and -1 from it.
    EXPECT_EQ(headlessChar(purposeColumn - 2, purposeRow - 1), 0xC9) << "the window's corner";
    EXPECT_TRUE(isPair(purposeColumn - 2, purposeRow - 1, componentWindowFrame));
    for (const HelpLine& line : screen.help.lines) {
        // The two blanks keep a short key from matching the start of a longer word: "G" must not
        // be found in "Go".
        const auto [row, column] = find(line.keys + "  ");
        ASSERT_NE(row, 0) << line.keys << "\n" << headlessScreen();
        EXPECT_TRUE(isPair(column, row, componentWindowShortcuts)) << line.keys;
        // Searched from the key's own row downwards, so the same words further up don't count.
        EXPECT_NE(find(line.what, row).first, 0) << line.what;
    }

    // Each of these would do something on the screen behind. The clicks are
    // off every screen's rows, where a pointer resting over a list would
    // move its highlight; the right button leaves or cancels anywhere.
    for (const char* closer : {"<Esc>", "D", "<Enter>", "rclick:2,23", "click:2,23"})
        EXPECT_TRUE(runTo(std::string(c.keys) + " <F1> " + closer) == before) << closer << "\n"
                                                                              << headlessScreen();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenHelpTest, ::testing::ValuesIn(helpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& param) {
                             // Test names may hold only letters, digits and underscores, while the
                             // sections contain blanks and apostrophes.
                             return testNameOf(param.param.section);
                         });

}  // namespace
