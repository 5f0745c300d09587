// F1 at each question: the window lists the keys the question takes, the
// key that closes it does nothing else, and vlinst.1 names the same keys.
#include "tests/install/install_fixture.h"
#include "tests/support/manpage.h"

#include <set>

namespace {

// Comparing sets ignores the order of the keys and repeats, but a key found only in the manual or
// only in the program fails.
TEST(QuestionHelpTables, TheManualNamesTheKeysOfEveryQuestion) {
    for (const QuestionHelp& question : everyQuestionHelp()) {
        SCOPED_TRACE(question.purpose);
        const std::set<std::string> keys(question.keys.begin(), question.keys.end());
        EXPECT_EQ(
            manTableKeys(fs::path(VL_SOURCE_DIR) / "man" / "vlinst.1", std::string(question.manSection)),
            keys);
        EXPECT_EQ(question.lines.size() >= 2, true);
    }
}

struct AtQuestion {
    const char* name;
    const char* keysBefore;  // from the start to the question
    std::size_t question;    // its place in everyQuestionHelp
};

// The last number is an index, not the order of asking: "ada" picks the hard disk and stops at the
// directory, entry 6, while two more Enters accept it and the source drive and reach entry 5.
const AtQuestion atQuestions[] = {
    {"version", "", 0},
    {"menu type", "a", 1},
    {"disk", "ad", 2},
    {"target drive", "adb", 3},
    {"source drive", "adb <Enter>", 4},
    {"AUTOEXEC.BAT drive", "ada <Enter> <Enter>", 5},
    {"directory", "ada", 6},
};

// InstallRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct QuestionHelpTest : InstallRun, ::testing::WithParamInterface<AtQuestion> {
    // Starts afresh and plays the keys until the script runs out, which must leave the program
    // waiting. The result holds the text, colours and cursor position, so two equal results mean
    // the same picture.
    std::string runTo(const std::string& keys) {
        resetProgramState();
        script(keys);
        run();
        EXPECT_FALSE(ended) << keys;
        std::string cells;
        for (int row = 1; row <= screenRows; ++row) {
            cells += headlessRow(row);
            for (int column = 1; column <= screenColumns; ++column) {
                // Colours go in as raw bytes, so the result is for comparing; failure messages
                // print headlessScreen() instead.
                cells += static_cast<char>(headlessForeground(column, row));
                cells += static_cast<char>(headlessBackground(column, row));
            }
        }
        return cells + std::to_string(headlessCursorColumn()) + "," + std::to_string(headlessCursorRow());
    }
};

TEST_P(QuestionHelpTest, F1ListsTheKeysAndTheKeyThatClosesItDoesNothingElse) {
    const AtQuestion& at = GetParam();
    const QuestionHelp help = everyQuestionHelp()[at.question];
    const std::string before = runTo(at.keysBefore);

    // The returned snapshot is not needed here: the run leaves the open window on the headless
    // screen, which is searched next.
    runTo(std::string(at.keysBefore) + " <F1>");
    const std::string screen = headlessScreen();
    EXPECT_NE(screen.find(std::string(help.purpose)), std::string::npos) << screen;
    for (const HelpLine& line : help.lines) {
        EXPECT_NE(screen.find(line.keys), std::string::npos) << line.keys << "\n" << screen;
        EXPECT_NE(screen.find(line.what), std::string::npos) << line.what;
    }
    // Each of these answers or ends the question when it is not taken.
    for (const char* closer : {"<Esc>", "a", "<Enter>"})
        EXPECT_TRUE(runTo(std::string(at.keysBefore) + " <F1> " + closer) == before) << closer << "\n"
                                                                                     << headlessScreen();
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, QuestionHelpTest, ::testing::ValuesIn(atQuestions),
                         [](const ::testing::TestParamInfo<AtQuestion>& param) {
                             // GoogleTest allows no spaces or dots in test names, and
                             // "AUTOEXEC.BAT drive" has both.
                             return testNameOf(param.param.name);
                         });

}  // namespace
