// The real vlset's messages at start and on a run-time error, each naming
// its cause: no terminal, the installed demo data, a data directory that
// cannot be written, an error in the middle of a session.
#include "datafiles/datafiles.h"
#include "tests/e2e/vlset_fixture.h"
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct VlsetMessages : VlsetEndToEnd {
    // A user who cannot write where root can: nobody, when the tests run as
    // root; else the user running them, with the directory made read-only.
    std::string asUser(const std::string& command) const {
        return ::geteuid() == 0 ? "runuser -u nobody -- " + command : command;
    }
    void readOnlyForTheUser(const fs::path& path) {
        fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        readOnly.push_back(path);
    }
    // Writable again, so that the scratch directory can be removed.
    void TearDown() override {
        for (const fs::path& path : readOnly)
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    }
    std::vector<fs::path> readOnly;
    // The layout an installation makes: PREFIX/bin/vlset beside
    // PREFIX/share/velmora/demo.
    fs::path install() const {
        const fs::path prefix = directory / "usr";
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share" / "velmora" / "demo");
        fs::copy_file(vlsetProgram(), prefix / "bin" / "vlset");
        for (const char* name : {"VLSET.HGS", "VLSET.MNU", "WP5ADV.HGS", "WP5ADV.MNU", "WP5.LIB"})
            fs::copy_file(directory / name, prefix / "share" / "velmora" / "demo" / name);
        return prefix;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// setsid takes the terminal away: the program says so and writes nothing.
TEST_F(VlsetMessages, WithoutATerminalNothingIsWritten) {
    const Ran ran = runCommandWithErrors("VLPATH=" + shellQuote(directory.string()) + " setsid -w " +
                                         shellQuote(vlsetProgram()) + " </dev/null");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "This program needs a terminal.\n");
    EXPECT_FALSE(fs::exists(directory / "VL.SET"));
}

// A directory without the own menu set, from an installation: the message
// says how to start from the demo data it ships.
TEST_F(VlsetMessages, TheInstalledDemoDataIsNamed) {
    const fs::path prefix = fs::canonical(install());
    fs::create_directories(directory / "empty");
    const fs::path empty = fs::canonical(directory / "empty");
    const Ran ran = runCommand("VLPATH=" + shellQuote(empty.string()) + " " +
                               shellQuote((prefix / "bin" / "vlset").string()) + " </dev/null");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find("The installed demo data holds them; to start from a copy of it: cp -r " +
                           (prefix / "share" / "velmora" / "demo").string() + "/. " + empty.string() + "\n"),
              std::string::npos)
        << ran.out;
    EXPECT_TRUE(fs::is_empty(empty));
}

// The installed demo directory itself as the data directory: it cannot be
// written, and that is what the user is told, before anything is tried.
TEST_F(VlsetMessages, ADataDirectoryThatCannotBeWrittenIsNamed) {
    const fs::path demo = fs::canonical(install() / "share" / "velmora" / "demo");
    readOnlyForTheUser(demo);
    const Ran ran = runCommandWithErrors(asUser("env VLPATH=" + shellQuote(demo.string()) + " " +
                                                shellQuote((directory / "usr" / "bin" / "vlset").string())) +
                                         " </dev/null");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "\nThe data directory " + demo.string() +
                           "/ cannot be written, so VL.SET cannot be made there.\n"
                           "Copy its files to a directory of your own and name that in VLPATH, for example:\n"
                           "  cp -r " +
                           demo.string() + " ~/velmora && VLPATH=~/velmora vlset\n");
    EXPECT_FALSE(fs::exists(demo / "VL.SET"));
}

// A run-time error in the middle of a session: the screen is left first, so
// the shell gets the report alone, none of the screen's rows.
TEST_F(VlsetMessages, ARuntimeErrorLeavesTheScreenBeforeItsReport) {
    createSettingsFile((directory / "VL.SET").string(), defaultSettings(AdapterFlags{.vga = true}, "WP5ADV"));
    readOnlyForTheUser(directory);
    fs::permissions(directory / "VL.SET",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TmuxSession session = start(asUser(shellQuote(vlsetProgram())) + "; echo exit-status-$?");
    ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
    session.sendText("o");
    ASSERT_TRUE(session.waitFor("Hotkeys")) << session.capture();
    session.sendText("h");
    ASSERT_TRUE(session.waitFor("Repeat")) << session.capture();
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("exit-status-5")) << session.capture();
    const std::string shown = session.capture();
    EXPECT_NE(shown.find("Runtime error 5 at open " + directory.string() + "/VL.SET"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Setup Utility"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Files"), std::string::npos) << shown;
}

}  // namespace
