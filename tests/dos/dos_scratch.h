// A scratch host directory with drives A: and C: mapped into it, for the
// DOS stand-in tests; every program-wide state starts afresh.
#pragma once

#include "console/headless.h"
#include "dos/dos.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

struct DosScratch : ::testing::Test {
    ScratchDirectory scratch;                  // removed with everything in it after the test
    std::string root = scratch.path.string();  // host directory holding the drives a/ and c/

    void SetUp() override {
        std::filesystem::create_directories(root + "/a");
        std::filesystem::create_directories(root + "/c");
        setenv("VLDRIVE_A", (root + "/a").c_str(), 1);
        setenv("VLDRIVE_C", (root + "/c").c_str(), 1);
        unsetenv("VLDRIVE_Q");
        resetProgramState();
    }
    void TearDown() override {
        resetProgramState();
        unsetenv("VLDRIVE_A");
        unsetenv("VLDRIVE_C");
    }

    std::string host(std::string_view relative) const { return root + "/" + std::string(relative); }
    void put(std::string_view relative, std::string_view bytes) const {
        std::filesystem::create_directories(std::filesystem::path(host(relative)).parent_path());
        std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string get(std::string_view relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A child that does work, says so, and waits to be killed (killChild):
    // a program of ours at work, holding what it holds.
    static pid_t startInChild(const std::function<void()>& work) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            work();
            if (::write(ready[1], "y", 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char done = 0;
        EXPECT_EQ(::read(ready[0], &done, 1), 1);
        ::close(ready[0]);
        return child;
    }
    static void killChild(pid_t child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // Every entry of a host directory, hidden ones too, sorted.
    std::vector<std::string> entries(std::string_view relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(host(relative)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
