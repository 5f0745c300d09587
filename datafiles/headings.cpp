// .HGS: 18-byte HeadingRecords in bar order.
#include "datafiles/datafiles.h"

#include <algorithm>

#include "dos/dos.h"

namespace {

constexpr std::size_t headingSize = sizeof(HeadingRecord);

// Blanks and tabs go from the middle too, not just the ends: "Save As" becomes "SaveAs".
std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

}  // namespace

std::vector<HeadingRecord> readHeadings(std::string_view path) {
    RecordFile file;
    openRecordFile(file, path, headingSize, OpenMode::read);
    std::vector<HeadingRecord> headings(recordCount(file));
    for (std::size_t k = 0; k < headings.size(); ++k) readRecord(file, k, &headings[k]);
    closeRecordFile(file);
    return headings;
}

void createEmptyHeadings(std::string_view path) {
    RecordFile file;
    createRecordFile(file, path, headingSize);
    closeRecordFile(file);
}

// Leaves the file open, so that the caller can choose when to close it, alone or together with the
// menu file.
static void startHeadings(RecordFile& file, std::string_view path,
                          const std::vector<HeadingRecord>& headings) {
    createRecordFile(file, path, headingSize);
    for (std::size_t k = 0; k < headings.size(); ++k) {
        // The caller's headings are const, so the text is normalised in a copy.
        HeadingRecord out = headings[k];
        out.text.normalise();
        writeRecord(file, k, &out);
    }
}

void writeHeadings(std::string_view path, const std::vector<HeadingRecord>& headings) {
    RecordFile file;
    startHeadings(file, path, headings);
    closeRecordFile(file);
}

void writeHeadingsWithMenu(std::string_view headingPath, const std::vector<HeadingRecord>& headings,
                           std::string_view menuPath, int heading, int step) {
    // The heading file first: a target that cannot be replaced ends the
    // program before the menu file is read.
    RecordFile headingFile, menuFile;
    startHeadings(headingFile, headingPath, headings);
    // With heading 3 and step 1, items under C move to D and later letters likewise; step -1 takes
    // D back to C. If there is no menu, or no letter changes, menuFile reaches the closing call
    // unopened.
    if (FileExists(menuPath)) startRenumberedMenu(menuFile, menuPath, heading, step);
    closeRecordFilePair(menuFile, headingFile);
}

std::vector<HeadingEntry> readHeadingEntries(std::string_view path) {
    std::vector<HeadingEntry> entries;
    for (const HeadingRecord& heading : readHeadings(path))
        entries.push_back({withoutBlanks(heading.text.str()), heading.column, heading.shortcut});
    return entries;
}

int headingGap(const std::vector<HeadingRecord>& headings) {
    if (headings.size() < 2) return 3;
    // Counts the blanks between the first two headings, taking the first to start in column 1:
    // "File" with the second at column 8 gives 8 - 4 - 1 = 3. Signed arithmetic lets an overlap
    // come out negative.
    return int(headings[1].column) - int(headings[0].text.str().size()) - 1;
}

int loadHeadingEntries(std::string_view path, HeadingEntryTable& table) {
    // Clearing comes before the early return, so no entry of an earlier load survives, even when
    // the file is missing.
    table.fill(HeadingEntry{});
    if (!FileExists(path)) {
        createEmptyHeadings(path);
        return 0;
    }
    const std::vector<HeadingEntry> entries = readHeadingEntries(path);
    const int count = std::min(static_cast<int>(entries.size()), maxHeadings);
    // The table counts from 1 and place 0 stays blank, so it needs maxHeadings + 1 places.
    // Headings beyond maxHeadings are dropped.
    for (int i = 1; i <= count; ++i)
        table[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(i - 1)];
    return count;
}
