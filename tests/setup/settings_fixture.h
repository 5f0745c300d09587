// The settings screens on the headless device over a scratch data directory
// that holds a VL.SET of the program-wide record.
#pragma once

#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/settings/settings.h"
#include "setup/state.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>

struct SettingsRun : ::testing::Test {
    ScratchDirectory directory;
    std::string before;  // VL.SET as the test wrote it

    void SetUp() override {
        startScreenTest(directory.path);
        settingsFile = dataDirectory + "VL.SET";
        MouseReset();
        MouseShow();
        useSettings(defaultSettings(AdapterFlags{.cga = true}, "WP5ADV"));
    }
    void TearDown() override { clearFileFailures(); }

    void useSettings(const SettingsRecord& record) {
        settings = record;
        createSettingsFile(dataDirectory + "VL.SET", record);
        before = fileBytes();
    }
    // A VL.SET as another program writes it, loaded as start-up loads it:
    // the record's bytes after every string's last character filled with junk.
    void useSettingsWithJunkAfterTheStrings(const SettingsRecord& record) {
        createSettingsFile(dataDirectory + "VL.SET", record);
        std::string bytes = fileBytes();
        const struct { std::size_t offset, capacity; } strings[] = {{21, 8}, {30, 45}};
        auto fill = [&](std::size_t offset, std::size_t capacity) {
            const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[offset]));
            for (std::size_t i = offset + 1 + length; i <= offset + capacity; ++i) bytes[i] = '\xAA';
        };
        for (const auto& string : strings) fill(string.offset, string.capacity);
        for (std::size_t k = 0; k < 7; ++k) {
            fill(80 + 16 * k, 15);
            fill(192 + 36 * k, 35);
        }
        std::ofstream(directory.path / "VL.SET", std::ios::binary) << bytes;
        loadSettings(dataDirectory + "VL.SET", settings);
        before = fileBytes();
    }
    std::string fileBytes() const { return readFile("VL.SET"); }
    std::string readFile(const std::string& name) const {
        std::ifstream in(directory.path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void makeFile(const std::string& name) const { std::ofstream(directory.path / name) << "x"; }

    // The offsets at which VL.SET differs from what the test wrote.
    std::string changedOffsets() const {
        const std::string after = fileBytes();
        std::string offsets;
        for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
            if (after[i] != before[i]) offsets += std::to_string(i) + " ";
        }
        if (after.size() != before.size()) offsets += "size " + std::to_string(after.size());
        return offsets;
    }
    // The record VL.SET holds now.
    SettingsRecord saved() const {
        SettingsRecord record;
        loadSettings(dataDirectory + "VL.SET", record);
        return record;
    }

    // Runs a screen on the script queued so far; fails when it wants more.
    // The screen's result, -1 for a screen that returns nothing.
    template <typename Screen>
    int run(Screen command) {
        int result = -1;
        const RunResult outcome = runScripted([&] {
            if constexpr (std::is_void_v<std::invoke_result_t<Screen>>)
                command();
            else
                result = command();
        });
        EXPECT_EQ(outcome.outcome, RunOutcome::finished) << headlessScreen();
        return result;
    }
    // Runs it until the script runs out, to look at the screen meanwhile.
    template <typename Screen>
    void runUntilWaiting(Screen command) {
        const RunResult outcome = runScripted([&] { command(); });
        EXPECT_EQ(outcome.outcome, RunOutcome::waiting) << headlessScreen();
    }
};
