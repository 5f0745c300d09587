/*
 * Checks how DOS paths become host paths, and how the calls that take such paths behave: existence
 * checks, searches, creating files and directories, and error reports. A test builds a small tree
 * below a scratch root with put() and host(), then compares results with expected host paths or
 * DOS error codes. Drives C: and A: are expected at the directories c and a of that root, while Q:
 * stands for a drive with no usable mapping. Tests of relative paths change the current directory
 * of the process, so they restore it before checking anything.
 */
#include "tests/dos/dos_scratch.h"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>

using Paths = DosScratch;

// The tree is spelt in mixed case on purpose: a result that merely echoed the DOS spelling would
// fail, since C:\WP50\VL.SET has to come back as c/Wp50/vl.set.
TEST_F(Paths, DosPathsMapOntoHostPaths) {
    put("c/Wp50/vl.set", "x");
    put("c/Wp50/Sub/menu.mnu", "x");
    put("a/VL.EXE", "x");
    std::filesystem::create_directories(host("c/empty"));

    struct Row {
        const char* dosPath;
        // When true, a missing last component is no error, but the directory that would hold it
        // must still exist.
        bool forCreate;
        int error;
        const char* hostPath;  // relative to the scratch root; "" for none
    };
    // At the root ".." stays put: in C:\WP50\..\..\..\WP50\VL.SET the first ".." returns to the
    // root, the next two change nothing, and WP50 is entered again.
    const Row rows[] = {
        {"C:\\WP50\\VL.SET", false, dosOk, "c/Wp50/vl.set"},
        {"c:/wp50/sub/MENU.MNU", false, dosOk, "c/Wp50/Sub/menu.mnu"},
        {"C:\\WP50\\\\VL.SET", false, dosOk, "c/Wp50/vl.set"},
        {"C:\\WP50\\.\\SUB\\..\\VL.SET", false, dosOk, "c/Wp50/vl.set"},
        {"C:\\..\\..\\WP50\\VL.SET", false, dosOk, "c/Wp50/vl.set"},  // never above the root
        {"C:\\WP50\\..\\..\\..\\WP50\\VL.SET", false, dosOk, "c/Wp50/vl.set"},
        {"A:VL.EXE", false, dosOk, "a/VL.EXE"},  // drive without slash: root
        {"a:vl.exe", false, dosOk, "a/VL.EXE"},
        {"C:", false, dosOk, "c"},
        {"C:\\", false, dosOk, "c"},
        {"C:\\WP50\\", false, dosOk, "c/Wp50"},
        {"C:\\WP50\\NEW.HGS", false, dosFileNotFound, "c/Wp50/NEW.HGS"},
        {"C:\\WP50\\NEW.HGS", true, dosOk, "c/Wp50/NEW.HGS"},  // created as spelt
        {"C:\\NOPE\\NEW.HGS", true, dosPathNotFound, ""},
        {"C:\\WP50\\VL.SET\\X", true, dosPathNotFound, ""},  // a file is no directory
        {"C:\\EMPTY\\X", false, dosFileNotFound, "c/empty/X"},
        {"Q:\\VL.SET", false, dosDriveNotReady, ""},
        {"Q:\\VL.SET", true, dosDriveNotReady, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dosPath);
        HostPath result = resolveDosPath(row.dosPath, row.forCreate);
        EXPECT_EQ(result.error, row.error);
        // Rows with an empty hostPath fix only the error code. A file that is merely missing still
        // has its path checked, because its directory was found.
        if (*row.hostPath) {
            EXPECT_EQ(result.path, host(row.hostPath));
        }
    }
}

TEST_F(Paths, HostPathsAndRelativePaths) {
    put("c/Wp50/vl.set", "x");
    // A leading slash is a host path, matched without case below it too.
    EXPECT_EQ(resolveDosPath(host("c/WP50/VL.SET")).path, host("c/Wp50/vl.set"));
    // The ".." is folded out of the result, not just followed.
    EXPECT_EQ(resolveDosPath(host("c/Wp50/../Wp50/vl.set")).path, host("c/Wp50/vl.set"));

    // No drive: the host's current directory; ".." climbs as on the host.
    std::string previous = std::filesystem::current_path().string();
    // The current directory belongs to the whole process, so the results are gathered in locals
    // and the directory is put back before they are compared.
    ASSERT_EQ(chdir(host("c/Wp50").c_str()), 0);
    HostPath here = resolveDosPath("VL.SET");
    HostPath up = resolveDosPath("..\\WP50\\vl.SET");
    HostPath nowhere = resolveDosPath("NONE.TXT");
    bool exists = FileExists("vl.set");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(here.error, dosOk);
    EXPECT_EQ(here.path, "vl.set");
    EXPECT_EQ(up.error, dosOk);
    // The result stays relative: backslashes turn into slashes and WP50 takes the case found on
    // disk, but no absolute prefix is added.
    EXPECT_EQ(up.path, "../Wp50/vl.set");
    EXPECT_EQ(nowhere.error, dosFileNotFound);
    EXPECT_TRUE(exists);
}

TEST_F(Paths, OfNamesDifferingOnlyInCaseTheOneAsSpeltElseTheFirstInOrderIsTaken) {
    // These three files can only exist side by side on a host file system that tells case apart.
    put("c/vl.set", "lower");
    put("c/VL.SET", "upper");
    put("c/Vl.Set", "mixed");
    // Both directories hold the same Menu.mnu, so only the choice of directory can make the
    // results below differ.
    put("c/wp50/Menu.mnu", "x");
    put("c/WP50/Menu.mnu", "x");
    EXPECT_EQ(resolveDosPath("C:\\VL.SET").path, host("c/VL.SET"));
    EXPECT_EQ(resolveDosPath("c:\\vl.set").path, host("c/vl.set"));
    EXPECT_EQ(resolveDosPath("c:\\Vl.Set").path, host("c/Vl.Set"));
    // No file is spelt vL.sEt, so byte order decides: capitals sort before small letters, which
    // puts VL.SET ahead of Vl.Set and vl.set.
    EXPECT_EQ(resolveDosPath("c:\\vL.sEt").path, host("c/VL.SET"));
    // A host path spelt exactly is that path, also where another case exists.
    EXPECT_EQ(resolveDosPath(host("c/wp50/menu.MNU")).path, host("c/wp50/Menu.mnu"));
    EXPECT_EQ(resolveDosPath("C:\\wp50\\MENU.MNU").path, host("c/wp50/Menu.mnu"));
    // Each component is matched by itself: Wp50 has no exact match, so WP50 wins over wp50, and
    // only then is the file looked up inside it.
    EXPECT_EQ(resolveDosPath("C:\\Wp50\\MENU.MNU").path, host("c/WP50/Menu.mnu"));
}

TEST_F(Paths, UnmappedDrivesHoldNothing) {
    EXPECT_FALSE(FileExists("Q:\\VL.SET"));
    EXPECT_FALSE(FileExists("Q:"));
    EXPECT_TRUE(findFiles("Q:\\*.*").empty());
    EXPECT_EQ(makeDirectory("Q:\\WP50"), dosDriveNotReady);
    RecordFile file;
    EXPECT_EQ(tryCreateRecordFile(file, "Q:\\VL.SET", 4), dosDriveNotReady);
    // A mapping to something that is not a directory is no drive either.
    put("plain", "x");
    setenv("VLDRIVE_Q", host("plain").c_str(), 1);
    // With forCreate true a missing X would be accepted, so the error has to come from the drive.
    EXPECT_EQ(resolveDosPath("Q:\\X", true).error, dosDriveNotReady);
}

TEST_F(Paths, MessagesShowHostPathsInTheHostsFormAndDosPathsAsTheyAre) {
    // A drive letter with a colon marks a DOS path, which keeps its backslashes. In the other rows
    // backslashes become slashes, and the pair "/\" shrinks to a single slash.
    const std::pair<const char*, const char*> rows[] = {
        {"/home/ann/wp50\\VLSET.MNU", "/home/ann/wp50/VLSET.MNU"},
        {"/home/ann/wp50/\\VL.SET", "/home/ann/wp50/VL.SET"},
        {"wp50\\VL.SET", "wp50/VL.SET"},
        {"VL.SET", "VL.SET"},
        {"C:\\WP50\\VL.SET", "C:\\WP50\\VL.SET"},
        {"a:VL.SET", "a:VL.SET"},
        {"", ""},
    };
    for (const auto& [path, shown] : rows) EXPECT_EQ(displayName(path), shown) << path;
}

// The report names the file and says why, in one line.
TEST_F(Paths, ARunTimeErrorIsOneStatementWithTheFileAndTheReason) {
    struct Row {
        std::string path;
        int error;
        std::string report;
    };
    // The line feed's glyph is three UTF-8 bytes. Its literal is split before "50" because a hex
    // escape would otherwise take in those digits too. The last row's path has no drive, so its
    // backslash is reported as a slash.
    const std::vector<Row> rows{
        {"Q:\\WP50\\VL.SET", dosDriveNotReady,
         "Runtime error 152 at create Q:\\WP50\\VL.SET: drive Q: is not mapped (VLDRIVE_Q is not set)\n"},
        // A line feed in the path (VL.SET's location, say) is shown as its glyph.
        {"Q:\\WP\n50\\VL.SET", dosDriveNotReady,
         "Runtime error 152 at create Q:\\WP\xE2\x97\x99"
         "50\\VL.SET: drive Q: is not mapped (VLDRIVE_Q is not "
         "set)\n"},
        {"C:\\NONE\\VL.SET", dosPathNotFound,
         "Runtime error 3 at create C:\\NONE\\VL.SET: there is no directory " + host("c/NONE") + "\n"},
        {host("none") + "\\VL.SET", dosPathNotFound,
         "Runtime error 3 at create " + host("none") + "/VL.SET: there is no directory " + host("none") +
             "\n"},
    };
    for (const Row& row : rows) {
        // The whole standard output is compared below, so nothing from the previous row may remain
        // in it.
        headlessReset();
        RecordFile file;
        // The same error number is expected as the exit code and, in the report, after "Runtime
        // error".
        EXPECT_EQ(exitCodeOf([&] { createRecordFile(file, row.path, 4); }), row.error) << row.path;
        EXPECT_EQ(headlessStandardOutput(), row.report);
        EXPECT_EQ(headlessStandardError(), "");
    }
}

TEST_F(Paths, FileExistsFindsFilesAndDirectories) {
    put("c/Wp50/VLSET.MNU", "x");
    EXPECT_TRUE(FileExists("C:\\WP50\\vlset.mnu"));
    EXPECT_TRUE(FileExists("C:\\WP50"));
    EXPECT_FALSE(FileExists("C:\\WP50\\VLSET.HGS"));
    EXPECT_FALSE(FileExists("C:\\NONE\\VLSET.MNU"));
}

TEST_F(Paths, SearchListsDosNamesSortedInUpperCase) {
    // Besides good names, the list holds ones that must stay hidden: a base longer than eight
    // characters, a second dot, a blank, a leading dot, a four-letter extension and a non-ASCII
    // letter.
    for (const char* name :
         {"wp5adv.mnu", "Basic.MNU", "A.MNU", "zz.mnu", "a_b-c.mnu", "vlset.mnu", "toolongname.mnu",
          "two.dots.mnu", "with blank.mnu", ".hidden.mnu", "x.mnux", "noext", "wp5adv.hgs", "ümlaut.mnu"})
        put(std::string("c/Wp50/") + name, "x");
    // The name fits both the pattern and the 8.3 form, so DIR.MNU is missing from the result only
    // because it is a directory.
    std::filesystem::create_directories(host("c/Wp50/dir.mnu"));

    // A.MNU precedes A_B-C.MNU because the dot sorts before the underscore.
    EXPECT_EQ(findFiles("C:\\WP50\\*.MNU"), (std::vector<std::string>{"A.MNU", "A_B-C.MNU", "BASIC.MNU",
                                                                      "VLSET.MNU", "WP5ADV.MNU", "ZZ.MNU"}));
    EXPECT_EQ(findFiles("c:\\wp50\\*.hgs"), (std::vector<std::string>{"WP5ADV.HGS"}));
    EXPECT_EQ(findFiles("C:\\WP50\\WP5*.*"), (std::vector<std::string>{"WP5ADV.HGS", "WP5ADV.MNU"}));
    EXPECT_EQ(findFiles("C:\\WP50\\?.MNU"), (std::vector<std::string>{"A.MNU"}));
    // Unlike in a host shell, "*" is not everything: a pattern without an extension leaves out the
    // names that have one.
    EXPECT_EQ(findFiles("C:\\WP50\\*"), (std::vector<std::string>{"NOEXT"}));  // no extension
    EXPECT_TRUE(findFiles("C:\\NONE\\*.MNU").empty());

    std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(host("c/Wp50").c_str()), 0);
    std::vector<std::string> here = findFiles("*.HGS");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(here, (std::vector<std::string>{"WP5ADV.HGS"}));
}

// The name rule of the data files is the search's own: a byte is a name
// character exactly when a file named with it is listed.
TEST_F(Paths, TheNameCharactersAreWhatTheSearchLists) {
    // NUL and '/' cannot occur in a host file name, a '.' would add a second dot, and '*' and '?'
    // are the wildcards.
    for (int c = 1; c < 256; ++c) {
        if (c == '/' || c == '.' || c == '*' || c == '?') continue;
        put("c/Names/A" + std::string(1, char(c)) + ".LIB", "x");
    }
    const std::vector<std::string> listed = findFiles("C:\\NAMES\\*.LIB");
    for (int c = 1; c < 256; ++c) {
        if (c == '/' || c == '.' || c == '*' || c == '?') continue;
        const char ch = static_cast<char>(c);
        // The search lists names in upper case, so the byte is raised as well: byte 97 creates
        // Aa.LIB, which is looked up as AA.LIB. Passing the int c keeps toupper's argument within
        // 1 to 255, where a plain char could be negative.
        const bool found = std::find(listed.begin(), listed.end(),
                                     "A" + std::string(1, char(std::toupper(c))) + ".LIB") != listed.end();
        EXPECT_EQ(found, isFileNameCharacter(ch)) << "byte " << c;
    }
}

TEST_F(Paths, MakeDirectory) {
    EXPECT_EQ(makeDirectory("C:\\WP50"), dosOk);
    EXPECT_TRUE(std::filesystem::is_directory(host("c/WP50")));
    EXPECT_EQ(makeDirectory("c:\\wp50"), dosAccessDenied);  // exists
    // Only the last component is created; a missing parent is an error.
    EXPECT_EQ(makeDirectory("C:\\NONE\\SUB"), dosPathNotFound);
    // The parent is found as WP50 in spite of its case, while the new directory keeps the spelling
    // given.
    EXPECT_EQ(makeDirectory("C:\\wp50\\Sub"), dosOk);
    EXPECT_TRUE(std::filesystem::is_directory(host("c/WP50/Sub")));
}

TEST_F(Paths, EnvironmentNamesMatchWithoutCase) {
    setenv("VlPath", "C:\\WP50", 1);
    EXPECT_EQ(GetEnvironmentValue("VLPATH"), "C:\\WP50");
    EXPECT_EQ(GetEnvironmentValue("vlpath"), "C:\\WP50");
    setenv("VLEMPTY", "", 1);
    EXPECT_EQ(GetEnvironmentValue("VLEMPTY"), "");
    // An unset name gives the same empty string as one set to nothing.
    EXPECT_EQ(GetEnvironmentValue("VLNOSUCHNAME"), "");
    // The whole name has to match: VLPAT is only the beginning of VlPath.
    EXPECT_EQ(GetEnvironmentValue("VLPAT"), "");
    // The environment outlives the test, so later tests in this process would still see these
    // names.
    unsetenv("VlPath");
    unsetenv("VLEMPTY");
}
