// The README's two set-up commands: what they run, that CI runs exactly the
// test command, and that the package step works for root without sudo and
// for a user with sudo (apt-get, dpkg, id and sudo stand-ins on the PATH).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeScript(const fs::path& path, const std::string& body) {
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// The indented lines of the README that start with the package step.
std::vector<std::string> readmeCommands() {
    std::istringstream readme(readText(fs::path(VL_SOURCE_DIR) / "README.md"));
    std::vector<std::string> commands;
    // rfind from position 0 tests only the start of the line, and substr(4) drops the indentation.
    for (std::string line; std::getline(readme, line);)
        if (line.rfind("    tools/build-deps", 0) == 0) commands.push_back(line.substr(4));
    return commands;
}

TEST(SetupCommands, TheReadmeHasOneBuildAndRunAndOneTestCommandAndCiRunsTheTestOne) {
    const std::string build = "tools/build-deps && cmake -S . -B build && cmake --build build -j\"$(nproc)\"";
    const std::vector<std::string> commands = readmeCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(
        commands[0],
        build + " && { [ -d menus ] || cp -r build/demo menus; } && VLPATH=\"$PWD/menus\" build/bin/vlset");
    EXPECT_EQ(commands[1], build + " && ctest --test-dir build --output-on-failure -j\"$(nproc)\"");
    const std::string ci = readText(fs::path(VL_SOURCE_DIR) / ".ci" / "run");
    // The newlines on both sides ask for a whole line: the command with extra options after it
    // would not match.
    EXPECT_NE(ci.find("\n" + commands[1] + "\n"), std::string::npos) << ci;
    EXPECT_NE(ci.find("cd \"$(dirname \"$0\")/..\""), std::string::npos) << "from the repository root";
    // Then the sanitizer build, which the README tells how to run by hand.
    EXPECT_NE(ci.find("\n" + commands[1] + "\ntools/sanitize\n"), std::string::npos) << ci;
    EXPECT_NE(readText(fs::path(VL_SOURCE_DIR) / "README.md").find("\n    tools/sanitize\n"),
              std::string::npos);
}

struct PackageStep : ::testing::Test {
    fs::path directory;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vldeps-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        fs::create_directories(directory / "bin");
        // The stand-ins log what would have run, and as whom.
        writeScript(directory / "bin" / "id", "echo \"$STUB_UID\"\n");
        writeScript(directory / "bin" / "dpkg", "exit \"$STUB_DPKG\"\n");
        // A direct call logs, for example, "self noninteractive apt-get update -q"; the second
        // word shows that DEBIAN_FRONTEND reached apt-get.
        writeScript(directory / "bin" / "apt-get",
                    "echo \"${STUB_AS:-self} $DEBIAN_FRONTEND apt-get $*\" >> \"$STUB_LOG\"\n");
        fs::create_symlink("/usr/bin/env", directory / "bin" / "env");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
    // Gains no rights: it runs its arguments with STUB_AS set, so apt-get logs "sudo" in place of
    // "self".
    void withSudo() const { writeScript(directory / "bin" / "sudo", "STUB_AS=sudo exec \"$@\"\n"); }

    // Runs the step with only the stand-ins on the PATH; its exit status.
    int run(const char* uid, bool installed) const {
        // env -i drops the caller's variables, so only those listed here reach the step; /bin/sh
        // needs its full path because this PATH has no shell.
        const std::string command = "cd " + std::string(VL_SOURCE_DIR) +
                                    " && env -i PATH=" + (directory / "bin").string() + " STUB_UID=" + uid +
                                    " STUB_DPKG=" + (installed ? "0" : "1") +
                                    " STUB_LOG=" + (directory / "log").string() +
                                    " /bin/sh tools/build-deps 2> " + (directory / "err").string();
        const int status = std::system(command.c_str());
        // -1 equals no real exit status, so a shell ended by a signal cannot pass for an expected
        // result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Also empty when the file was never made, that is when apt-get did not run.
    std::string log() const { return readText(directory / "log"); }
};

const std::string packages =
    "cmake g++ clang libclang-rt-dev libgtest-dev libvterm-dev tmux clang-format groff-base lintian";

TEST_F(PackageStep, RootWithoutSudoRunsAptGetItself) {
    EXPECT_EQ(run("0", false), 0) << readText(directory / "err");
    EXPECT_EQ(log(), "self noninteractive apt-get update -q\nself noninteractive apt-get install -y -q " +
                         packages + "\n");
}

TEST_F(PackageStep, AUserGoesThroughSudo) {
    withSudo();
    EXPECT_EQ(run("1000", false), 0) << readText(directory / "err");
    EXPECT_EQ(log(), "sudo noninteractive apt-get update -q\nsudo noninteractive apt-get install -y -q " +
                         packages + "\n");
}

TEST_F(PackageStep, AUserWithoutSudoIsToldWhatIsNeeded) {
    EXPECT_EQ(run("1000", false), 1);
    EXPECT_EQ(log(), "");
    EXPECT_NE(readText(directory / "err").find("needs root"), std::string::npos)
        << readText(directory / "err");
}

TEST_F(PackageStep, NothingIsAskedForWhenAllIsThere) {
    // With sudo at hand, its absence cannot explain an empty log; both runs share the log, so one
    // check covers them.
    withSudo();
    EXPECT_EQ(run("1000", true), 0);
    EXPECT_EQ(run("0", true), 0);
    EXPECT_EQ(log(), "");
}

}  // namespace
