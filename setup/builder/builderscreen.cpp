// The builder's screen: opening on the current menu set, the frame, the
// titles and the legend, and the two ways out.
#include "setup/builder/builder.h"

#include "dos/dos.h"
#include "setup/kit/heldfiles.h"
#include "setup/state.h"
#include "setup/statusline.h"
#include "setup/libraryfile.h"

namespace {

constexpr int frameTop = 5, frameBottom = 20, separatorColumn = 41;

void showNoHeadings() {
    WindowHandle window = createComponentWindow(14, 13, 67, 13);
    showHidden(window);
    writeInPair(15, 13, componentWindowShortcuts, "You have not established any headings for this file!");
    waitForMessage(true);
    destroyHidden(window);
}

void drawFrame() {
    for (int row = builderTopRow; row < builderTopRow + builderRows; ++row)
        writeInPair(separatorColumn, row, componentWindowFrame, "\xB3");
    writeInPair(separatorColumn, frameTop, componentWindowFrame, "\xD1");
    writeInPair(separatorColumn, frameBottom, componentWindowFrame, "\xCF");
}

void saveWithMessage() {
    WindowHandle window = showPleaseWait(12);
    saveMenuFile();
    hideCurrentHidden();
    destroyHidden(window);
}

void leaveBuilder(WindowHandle& mainWindow) {
    waitForRelease();
    releaseBuilderLists();
    destroyHidden(mainWindow);
    blankPlainRow(builderLegend.row);
    drawStatusLine();
}

}  // namespace

void drawLibraryTitle() {
    const int column = 15 - static_cast<int>(menuBuilder.currentLibraryName.size()) / 2;
    writeInPair(column, frameTop, componentWindowShortcuts,
                " Library: " + menuBuilder.currentLibraryName + " ");
}

void drawHeadingTitle() {
    const int column = 56 - static_cast<int>(menuBuilder.currentHeadingName.size()) / 2;
    writeInPair(column, frameTop, componentWindowShortcuts,
                " Heading: " + menuBuilder.currentHeadingName + " ");
}

void drawLegend(LegendFocus focus) {
    if (focus == LegendFocus::library)
        drawLegend(builderLegend, libraryPaneLegend);
    else
        drawLegend(builderLegend, menuPaneLegend);
}

std::uint8_t runMenuBuilder() {
    menuBuilder.currentLibraryName = "WP5";
    menuBuilder.currentHeadingName.clear();
    menuBuilder.currentHeadingLetter = '*';
    releaseBuilderLists();

    // A pair of this set that a killed run left half replaced is finished first.
    settleMenuSet(dataDirectory, currentMenuSet);
    const std::string headingFile = dataDirectory + currentMenuSet + ".HGS";
    // The heading file is only read, but a headings editor elsewhere would
    // renumber the menu file under us.
    HeldFiles held;
    if (!holdFiles(held, {headingFile, dataDirectory + currentMenuSet + ".MNU"})) return 1;
    if (!FileExists(headingFile)) {
        showNoHeadings();
        return 0;
    }
    const std::vector<HeadingRecord> headings = readHeadings(headingFile);
    if (headings.empty()) {
        showNoHeadings();
        return 0;
    }
    menuBuilder.currentHeadingName = EditString(headings.front().text.view(), editDropBlanks);
    menuBuilder.currentHeadingLetter = 'A';

    WindowHandle mainWindow = createComponentWindow(2, builderTopRow, 79, builderTopRow + builderRows - 1);
    showHidden(mainWindow);
    drawFrame();
    drawLibraryTitle();
    drawHeadingTitle();
    drawLegend(LegendFocus::library);

    readLibraryList(menuBuilder.libraryList, menuBuilder.currentLibraryName);
    drawLibraryPane();
    readMenuList();
    buildHeadingView(menuBuilder.currentHeadingLetter);
    drawMenuPane();

    // Done asks first when another program changed the menu file meanwhile;
    // No goes back to the pane with the lists as they were.
    while (runLibraryPane() == BuilderExit::done) {
        if (mayReplace(held[1])) {
            saveWithMessage();
            break;
        }
    }
    leaveBuilder(mainWindow);
    return 0;
}
