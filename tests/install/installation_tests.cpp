// Whole installations: VL.SET on the source disk, the files copied with
// their disk prompts, AUTOEXEC.BAT, and every way the run can end.
#include "tests/install/install_fixture.h"
#include "tests/support/fifo_watchdog.h"

namespace {

const std::vector<std::string> firstFiveFiles{"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT", "VL.SET"};

std::string defaultRecordBytes(std::string_view menuSet) {
    return InstallRun::bytesOf(defaultSettings(AdapterPresence(), menuSet));
}

void expectEnding(const InstallRun& run, std::string_view message) {
    EXPECT_TRUE(run.ended) << run.whereItWaited;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(headlessText(1, 1, static_cast<int>(message.size())), message) << headlessScreen();
    EXPECT_EQ(headlessForeground(1, 1), 13);
    EXPECT_EQ(headlessBackground(1, 1), 0);
    EXPECT_EQ(headlessText(static_cast<int>(message.size()) + 1, 1, 80 - static_cast<int>(message.size())),
              std::string(80 - message.size(), ' '));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(headlessCursorColumn(), 1);
    EXPECT_EQ(headlessCursorRow(), 2);
    EXPECT_TRUE(headlessCursorVisible());
}

// A disk prompt over the copying: the file on row 1, the box's two lines
// white on blue from column, its corners on rows 9 and 12, the title kept.
struct DiskPrompt {
    std::string copying;
    int column;
    std::string first, second;
    int right;  // the lower right corner's column
};

void expectDiskPrompt(const DiskPrompt& p) {
    EXPECT_EQ(headlessText(1, 1, static_cast<int>(p.copying.size())), p.copying);
    EXPECT_EQ(headlessText(p.column, 10, static_cast<int>(p.first.size())), p.first);
    EXPECT_EQ(headlessText(p.column, 11, static_cast<int>(p.second.size())), p.second);
    EXPECT_EQ(headlessForeground(p.column, 10), 15);
    EXPECT_EQ(headlessBackground(p.column, 10), 1);
    EXPECT_EQ(headlessChar(p.column - 2, 9), 0xC9);
    EXPECT_EQ(headlessChar(p.right, 12), 0xBC);
    EXPECT_EQ(headlessChar(1, 24), 0xCD);  // the title stays
    EXPECT_EQ(headlessText(1, 25, 7), "Velmora");
}

using Installation = InstallRun;

// Up to the first disk prompt: the PROGRAM DISK's files have arrived, the
// rest not yet, and VL.SET went onto the disk in drive A first.
TEST_F(Installation, ProgramDiskFilesArriveBeforeTheMenusDiskIsAskedFor) {
    makeDisks();
    hardDiskAnswers("A", "D");
    run();
    ASSERT_FALSE(ended);
    expectDiskPrompt({"Copying VLSET.MNU... ", 22, "Place the MENUS & LIBRARIES DISK in",
                      "drive A and press any key to continue.", 61});

    EXPECT_EQ(get(disk1 / "VL.SET"), defaultRecordBytes("WP5BASIC"));
    EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(firstFiveFiles));
    for (const std::string& name : firstFiveFiles)
        EXPECT_EQ(get(hardDisk / "WP50" / name), get(disk1 / name)) << name;
    EXPECT_FALSE(fs::exists(hardDisk / "AUTOEXEC.BAT"));
}

// The whole installation from the two disks, changing the disk in drive A
// at each prompt: once a key before the disk is changed (the prompt comes
// back), then the change and a key.
TEST_F(Installation, HardDiskFromTwoDisks) {
    makeDisks();
    put(hardDisk / "AUTOEXEC.BAT",
        "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\nPATH C:\\DOS;C:\\WP50\r\nset vlpath=c:\\mine\r\nSET "
        "VLPATH=D:\\X\r\nWVL\r\n");
    hardDiskAnswers("a", "d");
    script("x");  // disk 1 still in
    headlessSetEnvironment("VLDRIVE_A", disk2.string());
    script("x");  // now the menus disk
    headlessSetEnvironment("VLDRIVE_A", disk1.string());
    script("x");  // for WP5BASIC.MNU
    run();
    expectEnding(*this, "Velmora successfully installed.");
    EXPECT_EQ(headlessScriptLeft(), 0u);

    const std::vector<std::string> expected{"VL.EXE",     "VLSET.EXE",  "UPDATE.DOC",   "WVL.BAT",
                                            "VL.SET",     "VLSET.MNU",  "VLSET.HGS",    "WP5.LIB",
                                            "WP5ADV.MNU", "WP5ADV.HGS", "WP5BASIC.MNU", "WP5BASIC.HGS"};
    EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(expected));
    for (const std::string& name : expected) {
        if (name == "VL.SET") continue;
        EXPECT_EQ(get(hardDisk / "WP50" / name), contentsOf(name)) << name;
    }
    // VL.SET went onto the disk that was in drive A after the last question.
    EXPECT_EQ(get(disk1 / "VL.SET"), defaultRecordBytes("WP5BASIC"));
    EXPECT_EQ(get(hardDisk / "WP50" / "VL.SET"), defaultRecordBytes("WP5BASIC"));
    EXPECT_FALSE(fs::exists(disk2 / "VL.SET"));
    EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"),
              "SET VLPATH=C:\\WP50\r\n@ECHO OFF\r\nPATH C:\\DOS;C:\\WP50\r\nset vlpath=c:\\mine\r\nWVL\r\n");
}

// VL.SET on the source disk, byte for byte, built here from the record's
// layout rather than from the code that writes it.
TEST_F(Installation, SettingsFileBytes) {
    struct Case {
        const char* adapters;  // "" for what the screen reports (EGA and VGA)
        const char* keys;
        std::string menuSet;
        std::uint8_t displayMode;
        std::vector<std::uint8_t> foreground, background;
    };
    const std::vector<std::uint8_t> none(10, 0);
    const std::vector<Case> cases{
        {"", "dd", "WP2BASIC", 2, {3, 7, 1, 1, 1, 3, 7, 1, 1, 7}, {1, 1, 7, 7, 0, 1, 1, 7, 7, 1}},
        {"HERCULES,VGA", "ca", "WP5ADV", 3, {7, 15, 0, 0, 7, 7, 15, 0, 0, 7}, {0, 0, 7, 7, 0, 0, 0, 7, 7, 0}},
        {"CGA", "bc", "WP2ADV", 6, {7, 15, 1, 15, 1, 1, 15, 7, 15, 1}, {0, 0, 7, 7, 0, 7, 7, 1, 1, 7}},
        {"NONE", "ab", "WP5BASIC", 0, none, none},
    };
    makeCombinedDisk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapters);
        resetProgramState();
        if (*c.adapters)
            setenv("VLADAPTER", c.adapters, 1);
        else
            unsetenv("VLADAPTER");
        fs::remove(disk1 / "VL.SET");
        hardDiskAnswers(std::string(1, c.keys[0]), std::string(1, c.keys[1]));
        run();
        unsetenv("VLADAPTER");
        EXPECT_TRUE(ended) << whereItWaited;

        std::string expected(444, '\0');
        auto counted = [&expected](std::size_t offset, std::string_view text) {
            expected[offset] = static_cast<char>(text.size());
            expected.replace(offset + 1, text.size(), text);
        };
        for (std::size_t k = 0; k < 10; ++k) {
            expected[k] = static_cast<char>(c.foreground[k]);
            expected[10 + k] = static_cast<char>(c.background[k]);
        }
        expected[20] = static_cast<char>(c.displayMode);
        counted(21, c.menuSet);
        expected[76] = 30;
        expected[77] = 19;
        expected[78] = 'A';
        expected[79] = 'R';
        counted(80, "ACTIVATE");
        counted(96, "REPEAT");
        counted(112, "|k");
        counted(128, "|k");
        counted(192, "Velmora");
        counted(228, "The Repeat Key");
        counted(264, "Block On/Off");
        counted(300, "Block On/Off");
        EXPECT_EQ(get(disk1 / "VL.SET"), expected);
    }
}

// The files arrive in the order of the copy list: each disk prompt finds
// exactly the files before it in the target directory.
TEST_F(Installation, FilesArriveInListOrder) {
    makeDisks();
    hardDiskAnswers("c", "c");
    const std::vector<CopyEntry> list = buildCopyList('C', 'C');
    // Stop at each prompt in turn: every prompt changes the disk.
    std::vector<std::size_t> prompts;
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].disk != list[i - 1].disk) prompts.push_back(i);
    ASSERT_EQ(prompts.size(), 4u);  // VLSET.MNU, WP2BASIC.MNU, WP5ADV.MNU, WP5BASIC.MNU
    for (std::size_t stop = 0; stop <= prompts.size(); ++stop) {
        SCOPED_TRACE(testing::Message() << "stop " << stop);
        resetProgramState();
        std::error_code ignored;
        fs::remove_all(hardDisk / "WP50", ignored);
        setenv("VLDRIVE_A", disk1.c_str(), 1);
        hardDiskAnswers("c", "c");
        for (std::size_t k = 0; k < stop; ++k) {
            headlessSetEnvironment("VLDRIVE_A", (list[prompts[k]].disk == 1 ? disk1 : disk2).string());
            script("<Space>");
        }
        run();
        std::vector<std::string> before;
        const std::size_t upTo = stop < prompts.size() ? prompts[stop] : list.size();
        for (std::size_t i = 0; i < upTo; ++i) before.push_back(list[i].fileName);
        EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(before));
        if (stop < prompts.size()) {
            ASSERT_FALSE(ended);
            EXPECT_EQ(headlessText(1, 1, 20),
                      ("Copying " + list[prompts[stop]].fileName + "...").substr(0, 20));
        } else {
            expectEnding(*this, "Velmora successfully installed.");
        }
    }
}

TEST_F(Installation, ProgramDiskPromptForTheBasicMenus) {
    makeDisks();
    // All of disk 2's files on disk 1 too, but not the basic menus on disk 2:
    // the first prompt comes for WP5BASIC.MNU with disk 2 in the drive.
    for (const std::string& name : menusDiskFiles()) put(disk1 / name, contentsOf(name));
    for (const std::string& name : programDiskFiles()) put(disk2 / name, contentsOf(name));
    fs::remove(disk2 / "WP5BASIC.MNU");
    setenv("VLDRIVE_A", disk2.c_str(), 1);
    hardDiskAnswers("A", "C");
    run();
    ASSERT_FALSE(ended);
    expectDiskPrompt({"Copying WP5BASIC.MNU...", 24, "Place the PROGRAM DISK in drive A",
                      "and press any key to continue.", 58});
    EXPECT_EQ(get(disk2 / "VL.SET"), defaultRecordBytes("WP5ADV"));
    EXPECT_EQ(namesIn(hardDisk / "WP50").size(), 10u);
}

TEST_F(Installation, FloppyInstallationLeavesAutoexecAlone) {
    makeCombinedDisk();
    put(hardDisk / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    script("bbB <Enter> <Enter>");  // WordPerfect 4.2, basic, floppy, drive B, drive A
    run();
    expectEnding(*this, "Velmora successfully installed.");
    EXPECT_EQ(namesIn(floppy), sorted({"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT", "VL.SET", "VLSET.MNU",
                                       "VLSET.HGS", "WP2.LIB", "WP2BASIC.MNU", "WP2BASIC.HGS"}));
    EXPECT_EQ(get(floppy / "WP2BASIC.HGS"), contentsOf("WP2BASIC.HGS"));
    EXPECT_EQ(get(disk1 / "VL.SET"), defaultRecordBytes("WP2BASIC"));
    EXPECT_EQ(get(floppy / "VL.SET"), defaultRecordBytes("WP2BASIC"));
    EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
    EXPECT_FALSE(fs::exists(hardDisk / "WP50"));
}

TEST_F(Installation, FloppyTargetAndSourceAsTyped) {
    const fs::path source = root / "e";
    fs::create_directories(source);
    for (const std::string& name : programDiskFiles()) put(source / name, contentsOf(name));
    for (const std::string& name : menusDiskFiles()) put(source / name, contentsOf(name));
    setenv("VLDRIVE_E", source.c_str(), 1);
    setenv("VLDRIVE_F", hardDisk.c_str(), 1);
    script("daBfe");  // both versions (4.2), advanced, floppy, F:, E:
    run();
    expectEnding(*this, "Velmora successfully installed.");
    EXPECT_EQ(get(source / "VL.SET"), defaultRecordBytes("WP2ADV"));
    EXPECT_FALSE(fs::exists(disk1 / "VL.SET"));
    EXPECT_EQ(namesIn(hardDisk),
              sorted({"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT", "VL.SET", "VLSET.MNU", "VLSET.HGS",
                      "WP5.LIB", "WP2.LIB", "WP2ADV.MNU", "WP2ADV.HGS", "WP5ADV.MNU", "WP5ADV.HGS"}));
    unsetenv("VLDRIVE_E");
    unsetenv("VLDRIVE_F");
}

struct AutoexecCase {
    const char* name;
    bool exists;
    std::string before;
    std::string after;
};

TEST_F(Installation, AutoexecGetsTheVlpathLineFirst) {
    const std::string longLine = "REM " + std::string(196, 'x');
    const std::vector<AutoexecCase> cases{
        {"missing", false, "", "SET VLPATH=C:\\WP50\r\n"},
        {"zero bytes", true, "", "SET VLPATH=C:\\WP50\r\n"},
        {"only old lines", true, "SET VLPATH=C:\\OLD\r\nset VLPATH=C:\\X\r\n", "SET VLPATH=C:\\WP50\r\n"},
        {"old lines anywhere, small letters kept", true,
         "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\nPATH C:\\DOS\r\nset vlpath=c:\\low\r\nREM VLPATH=\r\nSET "
         "P=%VLPATH%\r\n",
         "SET VLPATH=C:\\WP50\r\n@ECHO OFF\r\nPATH C:\\DOS\r\nset vlpath=c:\\low\r\nSET P=%VLPATH%\r\n"},
        {"a 200-character line is carried whole", true, "@ECHO OFF\r\n" + longLine + "\r\nVL\r\n",
         "SET VLPATH=C:\\WP50\r\n@ECHO OFF\r\n" + longLine + "\r\nVL\r\n"},
        {"line feeds alone and no last line end", true, "PATH C:\\DOS\nVL",
         "SET VLPATH=C:\\WP50\r\nPATH C:\\DOS\r\nVL\r\n"},
        {"an end-of-file mark stays last", true, "PATH C:\\DOS\r\n\x1a",
         "SET VLPATH=C:\\WP50\r\nPATH C:\\DOS\r\n\x1a"},
        {"text after a Ctrl-Z is kept as it was", true,
         "PATH C:\\DOS\r\n\x1aSET VLPATH=C:\\OLD\r\nold notes\x1a\r\n",
         "SET VLPATH=C:\\WP50\r\nPATH C:\\DOS\r\n\x1aSET VLPATH=C:\\OLD\r\nold notes\x1a\r\n"},
    };
    makeCombinedDisk();
    for (const AutoexecCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        fs::remove(hardDisk / "AUTOEXEC.BAT");
        if (c.exists) put(hardDisk / "AUTOEXEC.BAT", c.before);
        hardDiskAnswers();
        run();
        expectEnding(*this, "Velmora successfully installed.");
        EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), c.after);
    }
}

TEST_F(Installation, AutoexecOnTheDriveAnswered) {
    makeCombinedDisk();
    const fs::path other = root / "d";
    fs::create_directories(other);
    setenv("VLDRIVE_D", other.c_str(), 1);
    script("aaa <BS> <BS> <BS> <BS> VL <Enter> ad");
    run();
    expectEnding(*this, "Velmora successfully installed.");
    EXPECT_EQ(get(other / "AUTOEXEC.BAT"), "SET VLPATH=C:\\VL\r\n");
    EXPECT_FALSE(fs::exists(hardDisk / "AUTOEXEC.BAT"));
    EXPECT_EQ(namesIn(hardDisk / "VL").size(), 10u);
    unsetenv("VLDRIVE_D");
}

// An AUTOEXEC.BAT that is a FIFO would block the read for ever: it is
// refused with the report.
TEST_F(Installation, AnAutoexecThatIsNoFileEndsWithTheReportAtOnce) {
    makeCombinedDisk();
    FifoWatchdog fifo(hardDisk / "AUTOEXEC.BAT");
    ASSERT_TRUE(fifo.made());
    hardDiskAnswers();
    run();
    EXPECT_FALSE(fifo.fired()) << "the read blocked";
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, dosAccessDenied);
    EXPECT_EQ(headlessStandardOutput(), "Runtime error 5 at open C:\\AUTOEXEC.BAT: not a regular file (" +
                                            (hardDisk / "AUTOEXEC.BAT").string() + ")\n");
    EXPECT_EQ(fs::status(hardDisk / "AUTOEXEC.BAT").type(), fs::file_type::fifo);
}

// A failing rewrite of AUTOEXEC.BAT ends with the error report and leaves
// the old file as it was.
TEST_F(Installation, FailedAutoexecRewriteKeepsTheOldFile) {
    makeCombinedDisk();
    const std::string before = "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\n";
    for (FileOperation operation : {FileOperation::write, FileOperation::flush, FileOperation::rename}) {
        resetProgramState();
        put(hardDisk / "AUTOEXEC.BAT", before);
        failNextFileOperation(operation, "AUTOEXEC.BAT", dosDiskWrite);
        hardDiskAnswers();
        run();
        EXPECT_TRUE(ended);
        EXPECT_EQ(exitCode, dosDiskWrite);
        EXPECT_NE(headlessStandardOutput().find("Runtime error 101"), std::string::npos);
        EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), before);
    }
}

TEST_F(Installation, WriteProtectedSourceDiskAsksUntilWritable) {
    makeCombinedDisk();
    failNextFileOperation(FileOperation::create, "VL.SET", dosWriteProtected);
    hardDiskAnswers();
    run();  // waits at the message
    ASSERT_FALSE(ended);
    EXPECT_EQ(headlessText(16, 10, 49), " Remove the write-protect tab from this disk     ");
    EXPECT_EQ(headlessText(16, 11, 49), " before continuing.  Press any key when ready... ");
    EXPECT_EQ(headlessForeground(16, 10), 15);
    EXPECT_EQ(headlessBackground(16, 10), 1);
    EXPECT_EQ(headlessChar(15, 9), 0xC9);
    EXPECT_EQ(headlessChar(65, 12), 0xBC);
    EXPECT_FALSE(fs::exists(disk1 / "VL.SET"));
    EXPECT_FALSE(fs::exists(hardDisk / "WP50" / "VL.EXE"));

    // Any other key tries again: the file is created and all goes on.
    resetProgramState();
    failNextFileOperation(FileOperation::create, "VL.SET", dosWriteProtected);
    failNextFileOperation(FileOperation::create, "VL.SET", dosWriteProtected);
    hardDiskAnswers();
    script("x <F1>");
    run();
    expectEnding(*this, "Velmora successfully installed.");
    EXPECT_EQ(get(disk1 / "VL.SET"), defaultRecordBytes("WP5ADV"));
    EXPECT_EQ(get(hardDisk / "WP50" / "VL.SET"), defaultRecordBytes("WP5ADV"));
}

TEST_F(Installation, AnUnknownAdapterWordEndsWithStatusTwoBeforeAnyQuestion) {
    makeCombinedDisk();
    setenv("VLADAPTER", "VGA,bogus", 1);
    hardDiskAnswers();
    run();
    unsetenv("VLADAPTER");
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, 2);
    EXPECT_NE(
        headlessStandardError().find("vlinst: VLADAPTER: \"bogus\" is not a display adapter; use VGA, EGA"),
        std::string::npos)
        << headlessStandardError();
    EXPECT_EQ(headlessScriptLeft(), 6u) << "no question was asked";
    EXPECT_FALSE(fs::exists(disk1 / "VL.SET"));
    EXPECT_FALSE(fs::exists(hardDisk / "WP50"));
}

// Esc at the write-protect prompt cancels, as at every other prompt.
TEST_F(Installation, EscAtTheWriteProtectPromptCancels) {
    makeCombinedDisk();
    put(hardDisk / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    failNextFileOperation(FileOperation::create, "VL.SET", dosWriteProtected);
    failNextFileOperation(FileOperation::create, "VL.SET", dosWriteProtected);
    hardDiskAnswers();
    script("x <Esc>");
    run();
    expectEnding(*this, "Installation cancelled by user.");
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_FALSE(fs::exists(disk1 / "VL.SET"));
    EXPECT_TRUE(namesIn(hardDisk / "WP50").empty()) << "the directory was made, nothing copied";
    EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
}

TEST_F(Installation, OtherSettingsFileFailuresEndWithTheErrorReport) {
    makeCombinedDisk();
    failNextFileOperation(FileOperation::create, "VL.SET", dosAccessDenied);
    hardDiskAnswers();
    run();
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, dosAccessDenied);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 5 at"), std::string::npos);
    EXPECT_FALSE(fs::exists(hardDisk / "WP50" / "VL.EXE"));

    // No drive mapped as the source: drive not ready.
    resetProgramState();
    unsetenv("VLDRIVE_A");
    hardDiskAnswers();
    run();
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, dosDriveNotReady);
    EXPECT_EQ(headlessStandardOutput(),
              "Runtime error 152 at create A:VL.SET: drive A: is not mapped (VLDRIVE_A is not set)\n");
}

// Every drive the installation will use is checked once the questions are
// answered, before VL.SET is written and before any disk prompt: an unmapped
// one ends the run with the report that names its variable.
TEST_F(Installation, UnmappedDrivesEndTheRunBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::string steps;
        const char* report;
    };
    const Case cases[] = {
        {"the default floppy", "aab <Enter> <Enter>",
         "Runtime error 152 at copy to drive B: drive B: is not mapped (VLDRIVE_B is not set)\n"},
        {"the target directory's drive", "aaa " + repeated("<Left>", 7) + " D <Enter> <Enter> <Enter>",
         "Runtime error 152 at copy to D:\\WP50: drive D: is not mapped (VLDRIVE_D is not set)\n"},
        {"the drive of AUTOEXEC.BAT", "aaa <Enter> <Enter> d",
         "Runtime error 152 at create D:\\AUTOEXEC.BAT: drive D: is not mapped (VLDRIVE_D is not set)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        fs::remove(disk1 / "VL.SET");
        makeDisks();  // the menus disk is not in the drive: a prompt would wait
        unsetenv("VLDRIVE_B");
        unsetenv("VLDRIVE_D");
        script(c.steps);
        run();
        EXPECT_TRUE(ended) << whereItWaited;
        EXPECT_EQ(exitCode, dosDriveNotReady);
        EXPECT_EQ(headlessStandardOutput(), c.report);
        EXPECT_FALSE(fs::exists(disk1 / "VL.SET")) << "VL.SET not written";
        EXPECT_TRUE(namesIn(hardDisk / "WP50").empty()) << "nothing copied";
        setenv("VLDRIVE_B", floppy.c_str(), 1);
    }
}

// Esc ends the installation at every question; what was done stays done.
TEST_F(Installation, EscAtEveryQuestion) {
    struct Case {
        const char* question;
        const char* keysBefore;
        bool directoryCreated;
    };
    const std::vector<Case> cases{
        {"version", "", false},
        {"menu type", "a", false},
        {"disk", "ab", false},
        {"directory", "cda", false},
        {"target drive", "cdb", false},
        {"source drive after a floppy", "dcbC", false},
        {"source drive after the directory", "aaa <Enter>", true},
        {"AUTOEXEC.BAT drive", "aaa <Enter> <Enter>", true},
    };
    makeCombinedDisk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        resetProgramState();
        std::error_code ignored;
        fs::remove_all(hardDisk / "WP50", ignored);
        script(c.keysBefore);
        script("<Esc>");
        run();
        expectEnding(*this, "Installation cancelled by user.");
        EXPECT_EQ(fs::is_directory(hardDisk / "WP50"), c.directoryCreated);
        EXPECT_FALSE(fs::exists(disk1 / "VL.SET"));
        EXPECT_TRUE(namesIn(floppy).empty());
        EXPECT_FALSE(fs::exists(hardDisk / "AUTOEXEC.BAT"));
    }
}

// Ctrl-C ends the installation at a question, at a disk prompt or between
// two files, with status 130; every file copied is whole, AUTOEXEC.BAT is
// not changed, and the screen says so and which files were copied.
TEST_F(Installation, CtrlCEndsBetweenTwoStepsWithStatus130) {
    struct Case {
        const char* where;
        bool atAPrompt;  // else between two files
        std::vector<std::string> copied;
    };
    std::vector<std::string> afterTheMenus = firstFiveFiles;
    afterTheMenus.push_back("VLSET.MNU");
    const std::vector<Case> cases{
        {"at a disk prompt", true, firstFiveFiles},
        {"between two files", false, afterTheMenus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        resetProgramState();
        std::error_code ignored;
        fs::remove_all(hardDisk / "WP50", ignored);
        makeDisks();
        put(hardDisk / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
        hardDiskAnswers();
        if (!c.atAPrompt) headlessSetEnvironment("VLDRIVE_A", disk2.string());
        script("x <Ctrl-C>");
        run();
        ASSERT_TRUE(ended) << whereItWaited;
        EXPECT_EQ(exitCode, 130);
        EXPECT_EQ(headlessRow(1).rfind("Velmora was not completely installed: Ctrl-C ended it. These files "
                                       "were copied:",
                                       0),
                  0u)
            << headlessScreen();
        std::vector<std::string> listed;
        int row = 2;
        for (; headlessText(1, row, 2) == "  "; ++row)
            listed.push_back(EditString(headlessRow(row), editLeading | editTrailing));
        EXPECT_EQ(listed, c.copied);  // in the order copied
        EXPECT_EQ(EditString(headlessRow(row), editTrailing), "AUTOEXEC.BAT was not changed.");
        EXPECT_EQ(headlessCursorRow(), row + 1);
        EXPECT_TRUE(headlessCursorVisible());
        EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(c.copied));
        for (const std::string& name : c.copied) {
            if (name != "VL.SET") {
                EXPECT_EQ(get(hardDisk / "WP50" / name), contentsOf(name)) << name;
            }
        }
        EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
        setenv("VLDRIVE_A", disk1.c_str(), 1);
    }
    // At the first question: nothing at all is written.
    resetProgramState();
    fs::remove(disk1 / "VL.SET");
    script("<Ctrl-C>");
    run();
    EXPECT_EQ(exitCode, 130);
    EXPECT_FALSE(fs::exists(disk1 / "VL.SET"));
}

TEST_F(Installation, EscAtADiskPromptKeepsWhatWasDone) {
    makeDisks();
    put(hardDisk / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    hardDiskAnswers();
    script("x <Esc>");  // a key without changing the disk, then Esc
    run();
    expectEnding(*this, "Installation cancelled by user.");
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(get(disk1 / "VL.SET"), defaultRecordBytes("WP5ADV"));
    EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(firstFiveFiles));
    EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
}

// Esc cancels even when the right disk is in the drive by then.
TEST_F(Installation, EscAfterChangingTheDiskStillCancels) {
    makeDisks();
    hardDiskAnswers();
    headlessSetEnvironment("VLDRIVE_A", disk2.string());
    script("<Esc>");
    run();
    expectEnding(*this, "Installation cancelled by user.");
    EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(firstFiveFiles));
    EXPECT_FALSE(fs::exists(hardDisk / "AUTOEXEC.BAT"));
}

// A file on neither disk: the prompt comes back after every key until Esc.
TEST_F(Installation, FileOnNeitherDiskPromptsUntilEsc) {
    makeCombinedDisk();
    fs::remove(disk1 / "WP5.LIB");
    hardDiskAnswers();
    script("xy <F1>");
    run();
    ASSERT_FALSE(ended);
    EXPECT_EQ(headlessText(1, 1, 18), "Copying WP5.LIB...");
    EXPECT_EQ(headlessText(22, 10, 35), "Place the MENUS & LIBRARIES DISK in");
    EXPECT_EQ(namesIn(hardDisk / "WP50").size(), 7u);

    resetProgramState();
    hardDiskAnswers();
    script("xy <Esc>");
    run();
    expectEnding(*this, "Installation cancelled by user.");
    EXPECT_FALSE(fs::exists(hardDisk / "WP50" / "WP5ADV.MNU"));
    EXPECT_FALSE(fs::exists(hardDisk / "AUTOEXEC.BAT"));
}

// A copy that fails does not stop the installation, but the end says which
// files are missing and why instead of reporting success.
TEST_F(Installation, FailedCopiesAreReportedAtTheEnd) {
    struct Case {
        const char* name;
        const char* directoryKeys;          // typed into the directory field
        std::vector<std::string> failures;  // rows 2... from column 3
        std::vector<std::string> arrived;   // in the target directory
    };
    std::vector<std::string> allButWvl;
    for (const CopyEntry& entry : buildCopyList('A', 'A'))
        if (entry.fileName != "WVL.BAT") allButWvl.push_back(entry.fileName);
    std::vector<std::string> everyFile;
    for (const CopyEntry& entry : buildCopyList('A', 'A'))
        everyFile.push_back(entry.fileName + ": Invalid directory");
    // A full C: (VL.SET goes onto the source disk first, so only its copy
    // would fail there too; it is left out to keep the source disk writable).
    std::vector<std::string> full;
    for (const CopyEntry& entry : buildCopyList('A', 'A'))
        if (entry.fileName != "VL.SET") full.push_back(entry.fileName + ": Insufficient disk space");
    const std::vector<Case> cases{
        {"a full disk for one file", "", {"WVL.BAT: Insufficient disk space"}, allButWvl},
        {"a directory whose parent is missing", "\\NEW", everyFile, {}},
        {"a full hard disk", "", full, {"VL.SET"}},
    };
    const std::string autoexec = "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\n";
    makeCombinedDisk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        std::error_code ignored;
        fs::remove_all(hardDisk / "WP50", ignored);
        put(hardDisk / "AUTOEXEC.BAT", autoexec);
        for (const std::string& failure : c.failures)
            if (failure.ends_with("Insufficient disk space"))
                failNextFileOperation(FileOperation::create, failure.substr(0, failure.find(':')),
                                      dosDiskWrite);
        // Were AUTOEXEC.BAT written, the full disk would end the run with the error report.
        failNextFileOperation(FileOperation::write, "AUTOEXEC.BAT", dosDiskWrite);
        script("aaa");
        script(c.directoryKeys);
        script("<Enter> <Enter> <Enter>");
        run();
        EXPECT_TRUE(ended) << whereItWaited;
        EXPECT_EQ(exitCode, 1);
        const std::string heading = "Velmora was not completely installed. These files were not copied:";
        EXPECT_EQ(headlessRow(1), heading + std::string(80 - heading.size(), ' '));
        EXPECT_EQ(headlessForeground(1, 1), 13);
        int row = 2;
        for (const std::string& failure : c.failures) {
            EXPECT_EQ(headlessRow(row), "  " + failure + std::string(78 - failure.size(), ' '));
            EXPECT_EQ(headlessForeground(3, row), 7);
            ++row;
        }
        const std::string unchanged = "AUTOEXEC.BAT was not changed.";
        EXPECT_EQ(headlessRow(row), unchanged + std::string(80 - unchanged.size(), ' '));
        EXPECT_EQ(headlessForeground(1, row), 13);
        ++row;
        for (; row <= 25; ++row) EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(headlessCursorRow(), 3 + static_cast<int>(c.failures.size()));
        EXPECT_EQ(headlessCursorColumn(), 1);
        EXPECT_TRUE(headlessCursorVisible());
        EXPECT_EQ(namesIn(hardDisk / "WP50"), sorted(c.arrived));
        EXPECT_EQ(headlessStandardOutput(), "") << "no error report";
        EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), autoexec);
    }
}

}  // namespace
