// The headings editor on the headless device over a scratch data directory
// holding the menu set TEST.
#pragma once

#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/headings/headings.h"
#include "setup/state.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct BarHeading {
    std::string text;
    int column;
    int shortcut;
};

struct HeadingsRun : ::testing::Test {
    ScratchDirectory dir;
    std::string headingFile = (dir.path / "TEST.HGS").string();
    std::string menuFile = (dir.path / "TEST.MNU").string();

    void SetUp() override {
        startScreenTest(dir.path);
        currentMenuSet = "TEST";
        MouseReset();
        MouseShow();
    }
    void TearDown() override { clearFileFailures(); }

    // A heading file with the columns and shortcuts as given.
    void writeBar(const std::vector<BarHeading>& bar) const {
        std::vector<HeadingRecord> records;
        for (const BarHeading& heading : bar) {
            HeadingRecord record;
            record.text.assign(heading.text);
            record.column = static_cast<std::uint8_t>(heading.column);
            record.shortcut = static_cast<std::uint8_t>(heading.shortcut);
            records.push_back(record);
        }
        writeHeadings(headingFile, records);
    }
    // Headings laid out from column 1, each with its first letter as shortcut.
    void writeBar(const std::vector<std::string>& texts, int gap) const {
        std::vector<BarHeading> bar;
        int column = 1;
        for (const std::string& text : texts) {
            bar.push_back({text, column, 1});
            column += static_cast<int>(text.size()) + gap;
        }
        writeBar(bar);
    }

    // A menu file with one item per letter; every record carries junk after
    // its strings, so that a rewrite that touched more than the heading byte
    // would show.
    static std::string menuBytes(const std::string& letters) {
        std::string bytes;
        for (std::size_t k = 0; k < letters.size(); ++k) {
            ItemRecord record;
            record.text.assign("Item " + std::to_string(k));
            record.text.chars[30] = static_cast<std::uint8_t>(0xC0 + k);
            record.shortcut = 2;
            record.heading = static_cast<std::uint8_t>(letters[k]);
            record.macro.assign("MAC" + std::to_string(k));
            record.macro.chars[13] = 0x5A;
            record.referenceBox[2].assign("reference line");
            record.referenceBox[4].chars[70] = static_cast<std::uint8_t>(k);
            bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
        }
        return bytes;
    }
    void writeMenu(const std::string& letters) const {
        std::ofstream(menuFile, std::ios::binary) << menuBytes(letters);
    }
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The heading letters of the menu file, in record order.
    std::string menuLetters() const {
        const std::string bytes = readBytes(menuFile);
        std::string letters;
        for (std::size_t at = 37; at < bytes.size(); at += sizeof(ItemRecord)) letters += bytes[at];
        return letters;
    }

    // "text@column/shortcut" for each heading of the file.
    std::string savedBar() const {
        std::string summary;
        for (const HeadingRecord& record : readHeadings(headingFile)) {
            if (!summary.empty()) summary += ' ';
            summary += record.text.str() + "@" + std::to_string(record.column) + "/" +
                       std::to_string(record.shortcut);
        }
        return summary;
    }
    // The same for the editor's table while the screen waits.
    static std::string editorBar() {
        std::string summary;
        for (int i = 1; i <= headingsEditor.headingCount; ++i) {
            const HeadingEntry& heading = headingsEditor.headings[static_cast<std::size_t>(i)];
            if (!summary.empty()) summary += ' ';
            summary +=
                heading.text + "@" + std::to_string(heading.column) + "/" + std::to_string(heading.shortcut);
        }
        return summary;
    }

    // Runs the editor on the script.
    static RunResult run(std::string_view steps) {
        script(steps);
        return runScripted([] { runHeadingsEditor(); });
    }
};
