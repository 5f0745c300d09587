// A scratch data directory for whole runs of the Setup Utility on the
// headless device: VLPATH points at it, the resident runtime directory is
// private, every program-wide state starts afresh, and runs report how they
// ended.
#pragma once

#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/filecmds.h"
#include "setup/mainloop.h"
#include "setup/menuengine.h"
#include "setup/startup.h"
#include "setup/statusline.h"
#include "setup/state.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

// Distinct colours for the ten pairs, so a test can tell them apart.
inline SettingsRecord distinctColourSettings() {
    SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
    for (std::size_t k = 1; k <= 10; ++k) {
        record.foreground[k - 1] = static_cast<std::uint8_t>(k + 2);  // 3..12
        record.background[k - 1] = static_cast<std::uint8_t>(k % 8);
    }
    return record;
}

// One heading and its items for a hand-made menu set.
struct FixtureHeading {
    std::string text;
    std::uint8_t shortcut;
    std::vector<std::pair<std::string, std::uint8_t>> items;  // text, shortcut
};

struct SetupRun : ::testing::Test {
    ScratchDirectory scratch;    // removed with everything in it after the test
    std::filesystem::path root;  // the scratch directory: holds data/, run/ and cwd/
    std::filesystem::path data;
    std::filesystem::path savedDirectory;
    int exitCode = -1;
    bool ended = false;  // false: the script ran out while it waited

    void SetUp() override {
        root = scratch.path;
        data = root / "data";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(root / "cwd");
        std::filesystem::create_directory(root / "run");
        chmod((root / "run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("VLPATH", data.c_str(), 1);
        unsetenv("VLADAPTER");
        savedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(root / "cwd");
        resetProgramState();
    }
    void TearDown() override {
        resetProgramState();
        std::filesystem::current_path(savedDirectory);
        unsetenv("VLPATH");
        unsetenv("VLADAPTER");
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The build's demo/ folder: under VL_BUILD, or beside VL_BIN (bin/).
    static std::filesystem::path demoDirectory() {
        if (const char* build = std::getenv("VL_BUILD")) return std::filesystem::path(build) / "demo";
        if (const char* bin = std::getenv("VL_BIN")) return std::filesystem::path(bin).parent_path() / "demo";
        return "demo";
    }
    // VLSET's own menu set as the build writes it.
    void copyOwnMenu(const std::filesystem::path& to) const {
        std::filesystem::create_directories(to);
        for (const char* name : {"VLSET.HGS", "VLSET.MNU"}) {
            std::filesystem::copy_file(demoDirectory() / name, to / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    void copyOwnMenu() const { copyOwnMenu(data); }

    void writeSettings(const SettingsRecord& record, const std::filesystem::path& directory) const {
        createSettingsFile(directory.string() + "/VL.SET", record);
    }
    void writeSettings(const SettingsRecord& record) const { writeSettings(record, data); }

    // A menu set laid out from column 1 with the given gap.
    void writeMenuSet(const std::string& name, const std::vector<FixtureHeading>& headings,
                      int gap = 3) const {
        std::vector<HeadingRecord> records;
        ItemList items;
        int column = 1;
        for (std::size_t h = 0; h < headings.size(); ++h) {
            HeadingRecord record;
            record.text.assign(headings[h].text);
            record.column = static_cast<std::uint8_t>(column);
            record.shortcut = headings[h].shortcut;
            records.push_back(record);
            column += static_cast<int>(headings[h].text.size()) + gap;
            int k = 0;
            for (const auto& [text, shortcut] : headings[h].items) {
                ItemNode node;
                node.displayText = " " + text;
                node.displayText.resize(39, ' ');
                node.macro = "CMD" + std::string(1, static_cast<char>('A' + h)) + std::to_string(++k);
                node.shortcut = shortcut;
                node.heading = static_cast<std::uint8_t>('A' + h);
                items.push_back(node);
            }
        }
        writeHeadings(data.string() + "/" + name + ".HGS", records);
        writeMenuFile(data.string() + "/" + name + ".MNU", items);
    }

    void writeBytes(const std::filesystem::path& path, std::size_t size) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << std::string(size, '\0');
    }
    static std::string readBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::vector<const char*> argumentVector(const std::vector<std::string>& arguments) {
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        return argv;
    }

    // Runs the whole program with the script queued so far.
    void runProgram(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "vlset");
        const std::vector<const char*> argv = argumentVector(arguments);
        noteRun(runScripted([&] { runMainSequence(static_cast<int>(arguments.size()), argv.data()); }));
    }
    // Start-up alone; true when it returned (false when it ended the program).
    bool runStartupOnly(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "vlset");
        const std::vector<const char*> argv = argumentVector(arguments);
        const RunResult result =
            runScripted([&] { runStartup(static_cast<int>(arguments.size()), argv.data()); });
        noteRun(result);
        if (result.outcome == RunOutcome::waiting)
            ADD_FAILURE() << "start-up waited for input: " << result.waitedAt;
        return result.outcome == RunOutcome::finished;
    }
    // How the last run ended, in ended and exitCode.
    void noteRun(const RunResult& result) {
        ended = result.outcome == RunOutcome::ended;
        exitCode = result.exitCode;
    }

    // The ten pairs in distinct colours, as distinctColourSettings gives
    // them, for screens drawn without a start-up.
    static void useDistinctColours() {
        const SettingsRecord record = distinctColourSettings();
        for (std::size_t k = 1; k <= 10; ++k)
            colourPair[k] = ColourPair{record.foreground[k - 1], record.background[k - 1]};
    }

    // The heading whose pull-down shows its first item on row 3, or 0.
    static int openPullDown() {
        for (int h = 1; h <= headingTable.count; ++h) {
            const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
            if (entry.items.empty()) continue;
            const std::string& text = entry.items.front().displayText;
            if (headlessText(entry.pullDownLeft, 3, static_cast<int>(text.size())) == text &&
                headlessChar(entry.pullDownLeft - 1, 3) == 0xBA)
                return h;
        }
        return 0;
    }
    // The heading drawn in the heading highlighter's colours, or 0.
    static int selectedHeading() {
        int found = 0;
        for (int h = 1; h <= headingTable.count; ++h) {
            const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(h)];
            int column = entry.barColumn + (entry.shortcut == 1 ? 1 : 0);
            if (entry.text.size() < 2) column = entry.barColumn;
            if (isPair(column, 1, componentHeadingHighlighter)) found = found == 0 ? h : -1;
        }
        return found;
    }
    static bool isPair(int column, int row, int pair) {
        return headlessForeground(column, row) == colourPair[static_cast<std::size_t>(pair)].foreground &&
               headlessBackground(column, row) == colourPair[static_cast<std::size_t>(pair)].background;
    }
    // The row (3 = first item) of the open pull-down drawn in the window
    // highlighter's colours, or 0.
    static int highlightedRow(int heading) {
        const HeadingTableEntry& entry = headingTable.entries[static_cast<std::size_t>(heading)];
        int found = 0;
        for (int k = 1; k <= static_cast<int>(entry.items.size()); ++k) {
            if (isPair(entry.pullDownLeft, k + 2, componentWindowHighlighter))
                found = found == 0 ? k + 2 : -1;
        }
        return found;
    }
};
