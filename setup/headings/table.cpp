// The headings editor's table: loading, column layout, field width, saving.
#include "setup/headings/headings.h"

#include "dos/dos.h"
#include "setup/state.h"

#include <algorithm>
#include <vector>

HeadingsEditor headingsEditor;
HeldFiles headingsEditorFiles;

// Clearing the held files as well lets go of their locks, so a reset also gives up the right to
// write those files unchallenged.
void resetHeadingsEditor() {
    headingsEditor = HeadingsEditor{};
    headingsEditorFiles.clear();
}

std::string headingFilePath() { return dataDirectory + currentMenuSet + ".HGS"; }
std::string menuFilePath() { return dataDirectory + currentMenuSet + ".MNU"; }

// Sets each heading one gap after the end of the one before it. With a gap of 2, "File" starts at
// column 1 and the next heading at 1 + 4 + 2 = 7. Entries count from 1, so slot 0 is skipped.
void layoutColumns() {
    HeadingsEditor& editor = headingsEditor;
    int column = 1;
    for (int i = 1; i <= editor.headingCount; ++i) {
        HeadingEntry& heading = editor.headings[static_cast<std::size_t>(i)];
        heading.column = static_cast<std::uint8_t>(column);
        column += static_cast<int>(heading.text.size()) + editor.gap;
    }
}

void computeFieldWidth() {
    HeadingsEditor& editor = headingsEditor;
    if (editor.headingCount == 0) return;
    const HeadingEntry& last = editor.headings[static_cast<std::size_t>(editor.headingCount)];
    const HeadingEntry& current = editor.headings[static_cast<std::size_t>(editor.currentHeading)];
    // Columns left after the last heading, up to 80: a six-letter text at column 70 ends at 75, so
    // 81 - 70 - 6 = 5. A four-letter current heading then gets 4 + 5 + 1 = 10.
    const int freeColumns = 81 - last.column - static_cast<int>(last.text.size());
    // A bar read from a file may run far past column 80; the field keeps at
    // least the cursor's one column rather than a negative width.
    editor.fieldWidth = std::clamp(static_cast<int>(current.text.size()) + freeColumns + 1, 1, 15);
}

std::vector<HeadingRecord> headingRecords() {
    std::vector<HeadingRecord> records;
    for (int i = 1; i <= headingsEditor.headingCount; ++i) {
        const HeadingEntry& heading = headingsEditor.headings[static_cast<std::size_t>(i)];
        HeadingRecord record;
        record.text.assign(heading.text);
        record.column = heading.column;
        record.shortcut = heading.shortcut;
        records.push_back(record);
    }
    return records;
}

bool saveHeadings() {
    // Only the first held file is checked, so it has to be the heading file that is written next.
    // With nothing held, the write goes ahead unasked.
    if (!headingsEditorFiles.empty() && !mayReplace(headingsEditorFiles.front())) return false;
    writeHeadings(headingFilePath(), headingRecords());
    return true;
}
