// Inserting and deleting headings. Item letters follow the headings' places,
// so every completed insertion or deletion renumbers the menu file and
// writes the heading file as one change, and the two always agree.
#include "setup/headings/headings.h"

#include "dos/dos.h"
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <string>

namespace {

constexpr int fieldRow = 13, messageRow = 14;

void redrawLayout() {
    layoutColumns();
    blankBarRow();
    drawBarPreview();
    markCurrent(true);
}

void blankField() { writeInPair(14, fieldRow, componentWindowInterior, std::string(15, ' ')); }

}  // namespace

bool renumberMenuItems(int heading, int step) {
    if (!mayReplaceAll(headingsEditorFiles)) return false;
    const std::string menu = menuFilePath();
    const bool renumbering = FileExists(menu);
    if (renumbering)
        writeInPair(39, messageRow, componentWindowShortcuts, "Reorganizing Menus...Please Wait!");
    writeHeadingsWithMenu(headingFilePath(), headingRecords(), menu, heading, step);
    if (renumbering) writeInPair(39, messageRow, componentWindowInterior, std::string(33, ' '));
    for (HeldFile& file : headingsEditorFiles) rememberFile(file);
    return true;
}

void insertHeading() {
    HeadingsEditor& editor = headingsEditor;
    const HeadingsEditor before = editor;
    const HeadingEntry newHeading{.text = " ", .column = 1, .shortcut = 1};
    if (editor.headingCount == 0) {
        editor.headings[1] = newHeading;
        editor.headingCount = 1;
        editor.currentHeading = 1;
    } else {
        const HeadingEntry& last = editor.headings[static_cast<std::size_t>(editor.headingCount)];
        // A one-letter heading gap columns after the last must end by column 79.
        if (80 - (last.column + static_cast<int>(last.text.size())) < editor.gap + 1) return;
        if (editor.headingCount == maxHeadings) return;
        markCurrent(false);
        for (int i = editor.headingCount; i > editor.currentHeading; --i)
            editor.headings[static_cast<std::size_t>(i + 1)] = editor.headings[static_cast<std::size_t>(i)];
        ++editor.headingCount;
        ++editor.currentHeading;
        editor.headings[static_cast<std::size_t>(editor.currentHeading)] = newHeading;
    }
    redrawLayout();
    editHeadingText();

    const std::string& text = editor.headings[static_cast<std::size_t>(editor.currentHeading)].text;
    if (text.find_first_not_of(" \t") == std::string::npos) {
        deleteHeading(false);  // named nothing: taken back, neither file touched
        return;
    }
    // Not written: taken back, or the table would no longer match the menu file.
    if (!renumberMenuItems(editor.currentHeading, +1)) restoreHeadings(before);
}

void deleteHeading(bool check) {
    HeadingsEditor& editor = headingsEditor;
    if (editor.headingCount == 0) return;
    if (check && FileExists(menuFilePath())) {
        writeInPair(46, messageRow, componentWindowShortcuts, "Checking Headings...");
        const bool hasItems =
            menuHasHeading(menuFilePath(), static_cast<std::uint8_t>(64 + editor.currentHeading));
        if (hasItems) {
            writeInPair(42, messageRow, componentWindowShortcuts, "Heading contains commands!");
            waitForMessage(false);  // the editor acts on the key or the press next
        }
        writeInPair(42, messageRow, componentWindowInterior, std::string(26, ' '));
        if (hasItems) return;
    }
    const int deleted = editor.currentHeading;
    const HeadingsEditor before = editor;

    if (editor.headingCount == 1) {
        editor.headingCount = 0;
        editor.headings[1] = HeadingEntry{};
        blankField();
    } else {
        markCurrent(false);
        blankField();
        for (int i = editor.currentHeading; i < editor.headingCount; ++i)
            editor.headings[static_cast<std::size_t>(i)] = editor.headings[static_cast<std::size_t>(i + 1)];
        editor.headings[static_cast<std::size_t>(editor.headingCount)] = HeadingEntry{};
        if (editor.currentHeading == editor.headingCount) --editor.currentHeading;
        --editor.headingCount;
    }
    redrawLayout();
    // The table first: the heading file is written with the menu file.
    if (check && !renumberMenuItems(deleted, -1)) restoreHeadings(before);
}
