/*
 * Rewrites the right end of row 1 with the current menu set's name and a size in K worked out from
 * its .MNU record count; a missing file shows 0K.
 */
#include "setup/statusline.h"

#include "dos/dos.h"
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <string>

void drawStatusLine() {
    writeInPair(55, 1, componentHeadings, std::string(25, ' '));
    std::size_t size = 0;
    std::string menuPath = dataDirectory + currentMenuSet + ".MNU";
    if (FileExists(menuPath)) {
        RecordFile file;
        openRecordFile(file, menuPath, sizeof(ItemRecord));
        size = recordCount(file) * 67 / 1024;
        closeRecordFile(file);
    }
    std::string sizeText = std::to_string(size) + "K";
    if (sizeText.size() > 3) sizeText.resize(3);
    sizeText = EditString(sizeText, editDropBlanks);
    if (size < 1) sizeText = "0K";
    // The closing bracket lands in column 80: for WP5ADV and 6K, 75 - 6 - 2 - 3 = 64, so the name
    // starts at 70.
    int column = 75 - static_cast<int>(currentMenuSet.size()) - static_cast<int>(sizeText.size()) - 3;
    writeInPair(column, 1, componentHeadingShortcuts, "File:");
    writeInPair(column + 6, 1, componentHeadings, currentMenuSet + " (" + sizeText + ")");
}
