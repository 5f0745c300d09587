// "B_HEAD" from the Setup Utility's own menu: the editor runs with the
// pull-down closed and works on the current menu set.
#include "tests/setup/mainloop_fixture.h"

#include "setup/headings/headings.h"
#include "tests/support/script.h"

namespace {

// The menu set has two headings so that the gap is read from stored columns: File at 1 and Edit at
// 8 leave 3 columns between them. The tests below build on these positions.
struct HeadingsDispatch : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        copyOwnMenu();
        writeSettings(distinctColourSettings());
        writeMenuSet("WP5ADV", {{"File", 1, {{"Save", 1}}}, {"Edit", 1, {{"Copy", 1}, {"Cut", 2}}}});
    }
};

TEST_F(HeadingsDispatch, OpensOnTheCurrentSetWithThePullDownClosed) {
    script("b h");
    runProgram();
    ASSERT_FALSE(ended);
    EXPECT_EQ(headlessText(1, 10, 12), "File   Edit ");
    EXPECT_EQ(headlessText(3, 13, 8), "Heading:");
    EXPECT_EQ(headlessRow(4), std::string(80, ' ')) << "the pull-down is closed";
}

TEST_F(HeadingsDispatch, InsertNameDoneThenBackOnTheBar) {
    script("b h <Right> <Ins> Macros <Enter> D");
    runProgram();
    ASSERT_FALSE(ended);
    const std::vector<HeadingRecord> saved = readHeadings((data / "WP5ADV.HGS").string());
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].text.str(), "Macros");
    // Edit starts at 8 and is 4 long, and the gap is 3, so the new heading goes to 8 + 4 + 3 = 15.
    EXPECT_EQ(saved[2].column, 15);
    EXPECT_EQ(headlessRow(10), std::string(80, ' '));
    EXPECT_EQ(headlessRow(13), std::string(80, ' '));
    EXPECT_EQ(headlessText(1, 1, 30), "Files   Build   Options   Quit");
    // The b of the script chose Build, the second heading; the moves made inside the editor leave
    // that choice alone.
    EXPECT_EQ(selectedHeading(), 2);
    EXPECT_EQ(headingsEditor.headingCount, 0) << "nothing kept";
}

}  // namespace
