// The menu builder on the headless device over a scratch data directory:
// hand-made headings, menu files and libraries, and reading them back.
#pragma once

#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/builder/builder.h"
#include "setup/state.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// One item as a test writes and reads it: text, heading letter, shortcut.
struct TestItem {
    std::string text;
    char heading = 'A';
    std::uint8_t shortcut = 0;
    // Compares all three fields, which lets whole lists of items be checked with one EXPECT_EQ.
    bool operator==(const TestItem&) const = default;
};

// googletest prints items through this when a check fails. The shortcut is converted to int
// because a uint8_t would be written as a character: text Save, heading A, shortcut 1 gives "Save"
// A1.
inline std::ostream& operator<<(std::ostream& out, const TestItem& item) {
    return out << '"' << item.text << "\" " << item.heading << int(item.shortcut);
}

// The builder works on globals such as menuBuilder, so each test starts from SetUp and hands over
// through TearDown; the scratch directory is a member and outlives both.
struct Builder : ::testing::Test {
    ScratchDirectory scratch;

    void SetUp() override {
        startScreenTest(scratch.path);
        // The set's name matches the TEST.HGS and TEST.MNU that the helpers below write.
        currentMenuSet = "TEST";
        MouseReset();
        MouseShow();
    }
    void TearDown() override { resetProgramState(); }

    std::filesystem::path file(const std::string& name) const { return scratch.path / name; }

    // Headings laid out from column 1 with a gap of 3; text and shortcut.
    void writeHeadingFile(const std::vector<std::pair<std::string, std::uint8_t>>& headings) const {
        std::vector<HeadingRecord> records;
        int column = 1;
        for (const auto& [text, shortcut] : headings) {
            HeadingRecord record;
            record.text.assign(text);
            record.column = static_cast<std::uint8_t>(column);
            record.shortcut = shortcut;
            records.push_back(record);
            // A heading "File" in column 1 puts the next one in column 1 + 4 + 3 = 8.
            column += static_cast<int>(text.size()) + 3;
        }
        writeHeadings(file("TEST.HGS").string(), records);
    }
    // Fills the first and the last used line of the reference box with known text, so that a test
    // can tell whether the box was carried along with the item.
    static ItemRecord recordOf(const TestItem& item, const std::string& macro) {
        ItemRecord record;
        record.text.assign(item.text);
        record.heading = static_cast<std::uint8_t>(item.heading);
        record.shortcut = item.shortcut;
        record.macro.assign(macro);
        record.referenceBox[0].assign("Box of " + item.text);
        record.referenceBox[4].assign("line five");
        return record;
    }
    // Writes the records back to back as they lie in memory, with no header; an empty list leaves
    // a file of length zero.
    void writeRecords(const std::string& name, const std::vector<ItemRecord>& records) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        for (const ItemRecord& record : records)
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    void writeMenu(const std::vector<TestItem>& items) const {
        std::vector<ItemRecord> records;
        // The macro is numbered by the record's place, M0 for the first, and so shows later which
        // record an item came from.
        for (const TestItem& item : items)
            records.push_back(recordOf(item, "M" + std::to_string(records.size())));
        writeRecords("TEST.MNU", records);
    }
    void writeLibrary(const std::string& name, const std::vector<std::string>& texts) const {
        std::vector<ItemRecord> records;
        // Library entries belong to no menu heading yet and carry '*' in its place.
        for (const std::string& text : texts)
            records.push_back(recordOf({text, '*', 0}, "L" + std::to_string(records.size())));
        writeRecords(name + ".LIB", records);
    }
    // The menu file as items, in file order.
    std::vector<TestItem> readMenu() const {
        std::vector<TestItem> items;
        for (const ItemNode& node : readItemFile(file("TEST.MNU").string()))
            items.push_back({EditString(node.displayText, editLeading | editTrailing),
                             static_cast<char>(node.heading), node.shortcut});
        return items;
    }
    // Trims the texts just as readMenu does, so the list in memory and the file can be compared
    // with the same expected items.
    static std::vector<TestItem> menuListItems() {
        std::vector<TestItem> items;
        for (const ItemNode& node : menuBuilder.menuList)
            items.push_back({EditString(node.displayText, editLeading | editTrailing),
                             static_cast<char>(node.heading), node.shortcut});
        return items;
    }
    // A missing file reads as empty; a test that cares about the difference has to check that the
    // file exists.
    std::string bytes(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool isPlain(int column, int row) {
        return headlessForeground(column, row) == 7 && headlessBackground(column, row) == 0;
    }
    // The rows of the menu pane (6 to 19) that are drawn highlighted.
    static std::vector<int> highlightedRows(int column) {
        // Only the given column of each row is probed, so it must lie inside the pane.
        std::vector<int> rows;
        for (int row = 6; row <= 19; ++row)
            if (inPair(column, row, componentWindowHighlighter)) rows.push_back(row);
        return rows;
    }
    // The steps are queued before the builder starts, since it reads them as it runs.
    static RunOutcome runBuilder(std::string_view steps) {
        script(steps);
        return runScripted([] { runMenuBuilder(); }).outcome;
    }
};
