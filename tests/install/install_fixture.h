// Whole runs of the Installation Utility on the headless device: two
// distribution disks, a hard disk C: and a floppy B:, each a directory in a
// scratch directory mapped as a drive; every program-wide state starts afresh.
#pragma once

#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "install/installer.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

// What each disk holds: every file of the copy lists, on the disk the lists name.
inline const std::vector<std::string>& programDiskFiles() {
    static const std::vector<std::string> files{"VL.EXE",       "VLSET.EXE",    "UPDATE.DOC",
                                                "WVL.BAT",      "WP5BASIC.MNU", "WP5BASIC.HGS",
                                                "WP2BASIC.MNU", "WP2BASIC.HGS"};
    return files;
}
inline const std::vector<std::string>& menusDiskFiles() {
    static const std::vector<std::string> files{"VLSET.MNU",  "VLSET.HGS",  "WP5.LIB",    "WP2.LIB",
                                                "WP5ADV.MNU", "WP5ADV.HGS", "WP2ADV.MNU", "WP2ADV.HGS"};
    return files;
}

struct InstallRun : ::testing::Test {
    ScratchDirectory scratch;  // removed with everything in it after the test
    fs::path root;             // the scratch directory
    fs::path disk1, disk2, hardDisk, floppy;
    fs::path savedDirectory;
    int exitCode = -1;
    bool ended = false;         // false: the script ran out while the program waited
    std::string whereItWaited;  // the exhausted script's message

    void SetUp() override {
        root = scratch.path;
        disk1 = root / "disk1";
        disk2 = root / "disk2";
        hardDisk = root / "c";
        floppy = root / "b";
        for (const fs::path& directory : {disk1, disk2, hardDisk, floppy, root / "cwd"})
            fs::create_directories(directory);
        setenv("VLDRIVE_A", disk1.c_str(), 1);
        setenv("VLDRIVE_B", floppy.c_str(), 1);
        setenv("VLDRIVE_C", hardDisk.c_str(), 1);
        unsetenv("VLDRIVE_D");
        unsetenv("VLADAPTER");
        savedDirectory = fs::current_path();
        fs::current_path(root / "cwd");
        resetProgramState();
    }
    void TearDown() override {
        resetProgramState();
        fs::current_path(savedDirectory);
        unsetenv("VLDRIVE_A");
        unsetenv("VLDRIVE_B");
        unsetenv("VLDRIVE_C");
    }

    static std::string contentsOf(std::string_view name) {
        return "contents of " + std::string(name) + "\r\n";
    }

    // The two distribution disks, each in its own directory.
    void makeDisks() const {
        for (const std::string& name : programDiskFiles()) put(disk1 / name, contentsOf(name));
        for (const std::string& name : menusDiskFiles()) put(disk2 / name, contentsOf(name));
    }
    // Both disks' files in one directory: no disk prompt is ever needed.
    void makeCombinedDisk() const {
        for (const std::string& name : programDiskFiles()) put(disk1 / name, contentsOf(name));
        for (const std::string& name : menusDiskFiles()) put(disk1 / name, contentsOf(name));
    }

    static void put(const fs::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::vector<std::string> namesIn(const fs::path& directory) {
        std::vector<std::string> names;
        if (!fs::is_directory(directory)) return names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the installer with the script queued so far.
    void run(std::vector<std::string> arguments = {}) {
        std::vector<const char*> argv{"vlinst"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        const RunResult result =
            runScripted([&] { runInstaller(static_cast<int>(argv.size() - 1), argv.data()); });
        ended = result.outcome == RunOutcome::ended;
        exitCode = result.exitCode;
        whereItWaited = result.waitedAt;
    }

    static SettingsRecord settingsFromBytes(const std::string& bytes) {
        SettingsRecord record;
        if (bytes.size() == sizeof record) std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }
    static std::string bytesOf(const SettingsRecord& record) {
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    }

    // The hard-disk answers up to and including the AUTOEXEC.BAT drive.
    static void hardDiskAnswers(std::string_view version = "A", std::string_view menuType = "A") {
        script(version);
        script(menuType);
        script("A <Enter> <Enter> <Enter>");
    }
};
