// The real vlinst in a terminal (tmux): a whole hard-disk installation from
// two disk directories, drive A a symbolic link re-pointed at each prompt.
#include "tests/e2e/vlinst_questions.h"
#include "tests/support/script.h"
#include "tests/support/shell.h"
#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct VlinstEndToEnd : ::testing::Test {
    ScratchDirectory scratch;  // removed with everything in it after the test
    fs::path directory = scratch.path;

    void SetUp() override {
        for (const char* name : {"disk1", "disk2", "c"}) fs::create_directories(directory / name);
        for (const char* name :
             {"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT", "WP5BASIC.MNU", "WP5BASIC.HGS"})
            put(directory / "disk1" / name, std::string("program disk: ") + name + "\r\n");
        for (const char* name : {"VLSET.MNU", "VLSET.HGS", "WP5.LIB", "WP5ADV.MNU", "WP5ADV.HGS"})
            put(directory / "disk2" / name, std::string("menus disk: ") + name + "\r\n");
        put(directory / "c" / "AUTOEXEC.BAT", "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\nPATH C:\\DOS\r\n");
        insertDisk("disk1");
    }
    static void put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Drive A is the link "a"; a disk goes in by re-pointing it.
    void insertDisk(const char* disk) const {
        const fs::path next = directory / "a.next";
        fs::remove(next);
        fs::create_directory_symlink(disk, next);
        fs::rename(next, directory / "a");
    }
};

TEST_F(VlinstEndToEnd, HardDiskInstallationChangingDisks) {
    const std::string vlinst = std::string(std::getenv("VL_BIN")) + "/vlinst";
    ASSERT_TRUE(fs::exists(vlinst)) << "build the vlinst target first";
    TmuxSession session(shellQuote(vlinst) + "; echo exit-status-$?",
                        {{"VLDRIVE_A", (directory / "a").string()},
                         {"VLDRIVE_C", (directory / "c").string()},
                         {"TERM", "xterm-256color"}},
                        directory.string());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Select the version of WordPerfect being used:")) << session.capture();
    EXPECT_NE(session.row(25).find("Installation Utility"), std::string::npos) << session.row(25);
    // No mouse is used, so none is reported: the terminal's own selection works.
    EXPECT_EQ(session.format("#{alternate_on}"), "1");
    EXPECT_EQ(session.format("#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag}"),
              "0000");
    ASSERT_TRUE(answerVlinstQuestions(session, {"a", "d", "a"}));
    EXPECT_NE(session.row(1).find("Copying VLSET.MNU..."), std::string::npos) << session.capture();
    insertDisk("disk2");
    session.sendText("x");
    ASSERT_TRUE(session.waitFor("Place the PROGRAM DISK in drive A")) << session.capture();
    EXPECT_NE(session.row(1).find("Copying WP5BASIC.MNU..."), std::string::npos) << session.capture();
    insertDisk("disk1");
    session.sendText("x");

    ASSERT_TRUE(session.waitFor("exit-status-0")) << session.capture();
    // The last screen stays in the pane after the program has ended.
    EXPECT_EQ(session.row(1).rfind("Velmora successfully installed.", 0), 0u) << session.capture();

    const fs::path target = directory / "c" / "WP50";
    for (const char* name : {"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT", "WP5BASIC.MNU", "WP5BASIC.HGS"})
        EXPECT_EQ(get(target / name), std::string("program disk: ") + name + "\r\n");
    for (const char* name : {"VLSET.MNU", "VLSET.HGS", "WP5.LIB", "WP5ADV.MNU", "WP5ADV.HGS"})
        EXPECT_EQ(get(target / name), std::string("menus disk: ") + name + "\r\n");
    EXPECT_EQ(fs::file_size(directory / "disk1" / "VL.SET"), 444u);
    EXPECT_EQ(get(target / "VL.SET"), get(directory / "disk1" / "VL.SET"));
    EXPECT_EQ(get(directory / "c" / "AUTOEXEC.BAT"), "SET VLPATH=C:\\WP50\r\n@ECHO OFF\r\nPATH C:\\DOS\r\n");
}

// Ctrl-C at a disk prompt: the shell is told which files arrived and that
// AUTOEXEC.BAT was not changed, with status 130.
TEST_F(VlinstEndToEnd, CtrlCAtADiskPromptSaysWhatWasCopied) {
    const std::string vlinst = std::string(std::getenv("VL_BIN")) + "/vlinst";
    // The shell waits out the interrupt that ends vlinst.
    TmuxSession session("trap : INT; " + shellQuote(vlinst) + "; echo exit-status-$?",
                        {{"VLDRIVE_A", (directory / "a").string()},
                         {"VLDRIVE_C", (directory / "c").string()},
                         {"TERM", "xterm-256color"}},
                        directory.string());
    ASSERT_TRUE(session.waitFor("Select the version of WordPerfect being used:")) << session.capture();
    ASSERT_TRUE(answerVlinstQuestions(session, {"a", "d", "a"}));
    session.sendKeys({"C-c"});
    ASSERT_TRUE(session.waitFor("exit-status-130")) << session.capture();
    const std::string shown = session.capture();
    EXPECT_NE(shown.find("Velmora was not completely installed: Ctrl-C ended it. These files were copied:\n"
                         "  VL.EXE\n  VLSET.EXE\n  UPDATE.DOC\n  WVL.BAT\n  VL.SET\n"
                         "AUTOEXEC.BAT was not changed.\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(get(directory / "c" / "AUTOEXEC.BAT"), "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\nPATH C:\\DOS\r\n");
}

// A word vlinst does not know: the usage on standard error, status 2, and
// no screen at all; "/M" and "/m" stay.
TEST_F(VlinstEndToEnd, AnUnknownWordGivesTheUsage) {
    const std::string vlinst = std::string(std::getenv("VL_BIN")) + "/vlinst";
    const Ran ran = runCommand(shellQuote(vlinst) + " /X 2>&1 >/dev/null </dev/null");
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "vlinst: unknown word \"/X\"\nUsage: vlinst [/M]\n");
    EXPECT_FALSE(fs::exists(directory / "disk1" / "VL.SET"));
}

// Ctrl-Z at a question gives the shell back and fg the question again;
// Ctrl-C then ends with status 130 and the terminal as it was.
TEST_F(VlinstEndToEnd, CtrlZSuspendsAndCtrlCEnds) {
    const std::string vlinst = std::string(std::getenv("VL_BIN")) + "/vlinst";
    TmuxSession session("set -m; trap : INT; before=$(stty -g); " + shellQuote(vlinst) +
                            " & fg; echo stopped; read line; fg; status=$?; "
                            "[ \"$(stty -g)\" = \"$before\" ] && echo tty-restored; echo exit-status-$status",
                        {{"VLDRIVE_A", (directory / "a").string()},
                         {"VLDRIVE_C", (directory / "c").string()},
                         {"TERM", "xterm-256color"}},
                        directory.string());
    ASSERT_TRUE(session.waitFor("Select the version of WordPerfect being used:")) << session.capture();
    session.sendText("a");
    ASSERT_TRUE(session.waitFor("Select the type of menus")) << session.capture();
    session.sendKeys({"C-z"});
    ASSERT_TRUE(session.waitFor("stopped")) << session.capture();
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("Select the type of menus")) << session.capture();
    EXPECT_NE(session.row(25).find("Installation Utility"), std::string::npos) << session.capture();
    session.sendKeys({"C-c"});
    ASSERT_TRUE(session.waitFor("exit-status-130")) << session.capture();
    EXPECT_NE(session.capture().find("tty-restored"), std::string::npos) << session.capture();
    EXPECT_EQ(session.capture().find("Select the type of menus"), std::string::npos) << session.capture();
    EXPECT_FALSE(fs::exists(directory / "disk1" / "VL.SET"));
}

}  // namespace
