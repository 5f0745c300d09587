// The reset of the Setup Utility's state calls every module's reset.
#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/menuengine.h"
#include "setup/picker.h"
#include "setup/state.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

namespace {

// Sets values that differ from the start values across the modules, calls resetSetupState() once,
// then reads them back. A value that already equalled its start value would let its check pass
// without any reset. Both the list and its window are dirtied in the picker, because an emptied
// list with a stale count would not be a fresh start.
TEST(ProgramState, EveryModuleStartsAfreshAfterTheReset) {
    resetProgramState();
    dataDirectory = "C:\\VL\\";
    currentMenuSet = "WP5";
    colourPair[componentHeadings] = ColourPair{.foreground = 1, .background = 2};
    residentRemoved = true;
    settings.displayMode = modeLcd;
    lastKey = Key{'x', 0x2D};
    headingTable.count = 3;
    headingTable.current = 2;
    picker.entries.push_back(PickerEntry{});
    picker.window = listWindowAtStart(1, pickerVisibleRows);
    menuBuilder.menuList.push_back(ItemNode{});
    menuBuilder.currentLibraryName = "WP5";
    menuBuilder.currentHeadingLetter = 'B';
    menuBuilder.currentHeadingName = "File";
    libraryEditor.currentLibraryName = "WP5";
    headingsEditor.headingCount = 4;
    headingsEditor.gap = 5;
    // The text has nine characters, so the last check reads nine columns from the same place and
    // expects blanks.
    WriteAt(1, 1, 7, 0, "left over");

    resetSetupState();

    EXPECT_EQ(dataDirectory, "");
    EXPECT_EQ(currentMenuSet, "");
    EXPECT_EQ(colourPair[componentHeadings].foreground, 7);
    EXPECT_FALSE(residentRemoved);
    EXPECT_EQ(settings.displayMode, modeNoAdapter);
    EXPECT_EQ(lastKey.character, 0);
    EXPECT_EQ(headingTable.count, 0);
    // The fresh value is 1, not 0, so a reset that zeroed the whole table would fail here.
    EXPECT_EQ(headingTable.current, 1);
    EXPECT_TRUE(picker.entries.empty());
    EXPECT_EQ(picker.window.count, 0);
    EXPECT_TRUE(menuBuilder.menuList.empty());
    EXPECT_EQ(menuBuilder.currentLibraryName, "");
    EXPECT_EQ(menuBuilder.currentHeadingLetter, 0);
    EXPECT_EQ(menuBuilder.currentHeadingName, "");
    EXPECT_EQ(libraryEditor.currentLibraryName, "");
    EXPECT_EQ(headingsEditor.headingCount, 0);
    EXPECT_EQ(headingsEditor.gap, 3);
    EXPECT_EQ(headlessText(1, 1, 9), std::string(9, ' '));
}

}  // namespace
