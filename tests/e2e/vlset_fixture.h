// The real vlset in a terminal (tmux) on a scratch copy of the shipped demo
// files; VL.SET is made by vlset itself unless a test writes one.
#pragma once

#include "tests/support/script.h"
#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct VlsetEndToEnd : ::testing::Test {
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ScratchDirectory scratch;  // removed with everything in it after the test
    std::filesystem::path directory = scratch.path;

    void SetUp() override {
        std::filesystem::create_directories(directory / "run");
        std::filesystem::permissions(directory / "run", std::filesystem::perms::owner_all);
        const char* bin = std::getenv("VL_BIN");
        ASSERT_NE(bin, nullptr);
        const char* build = std::getenv("VL_BUILD");
        const std::filesystem::path demo =
            build ? std::filesystem::path(build) / "demo" : std::filesystem::path(bin).parent_path() / "demo";
        for (const auto& entry : std::filesystem::directory_iterator(demo)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".HGS" || extension == ".MNU" || extension == ".LIB")
                std::filesystem::copy_file(entry.path(), directory / entry.path().filename());
        }
        ASSERT_TRUE(std::filesystem::exists(directory / "VLSET.HGS"));
    }

    static std::string vlsetProgram() { return std::string(std::getenv("VL_BIN")) + "/vlset"; }

    // vlset, then whether the terminal settings came back and its exit status.
    static std::string vlsetCheckingTheTerminal() {
        return "before=$(stty -g); " + shellQuote(vlsetProgram()) +
               "; status=$?; [ \"$(stty -g)\" = \"$before\" ] && echo tty-restored; "
               "echo exit-status-$status";
    }

    // A session in the data directory with VLPATH on it, a private runtime
    // directory and a colour terminal, plus the extra variables.
    TmuxSession start(const std::string& command, const Environment& extra = {}) const {
        Environment environment = {{"VLPATH", directory.string()},
                                   {"XDG_RUNTIME_DIR", (directory / "run").string()},
                                   {"TERM", "xterm-256color"}};
        environment.insert(environment.end(), extra.begin(), extra.end());
        return TmuxSession(command, environment, directory.string());
    }
};
