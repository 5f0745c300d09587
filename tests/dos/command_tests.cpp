/*
 * Runs COPY command lines through RunCommand against host directories mapped as drives A: and C:,
 * then compares the return code, the exact text printed and the files left on the host. Files are
 * set up and inspected directly on the host, with case-exact names, so the tests also see how a
 * copied file is spelt. Failures are provoked either by the command line itself or by arming a
 * file operation to fail before the command runs.
 */
#include "tests/dos/dos_scratch.h"

#include <sys/stat.h>

using Command = DosScratch;

namespace {
// Compared as whole strings, so the eight blanks before the count and the CR LF are part of what
// is tested.
const std::string oneCopied = "        1 file(s) copied\r\n";
const std::string noneCopied = "        0 file(s) copied\r\n";
}  // namespace

TEST_F(Command, CopyIntoADirectoryOrOntoAFile) {
    struct Row {
        const char* command;
        const char* copiedTo;  // relative to the scratch root
    };
    // A new file takes the name as typed in the command, not as stored on the host: the source is
    // vl.exe, yet the first row yields VL.EXE. A target that already exists keeps its own
    // spelling, so OLD.EXE writes into old.exe.
    const Row rows[] = {
        {"COPY A:VL.EXE C:\\WP50", "c/wp50/VL.EXE"},
        {"copy   a:vl.exe   c:\\wp50\\ ", "c/wp50/vl.exe"},  // named as spelt
        {"Copy A:VL.EXE C:", "c/VL.EXE"},
        {"COPY A:VL.EXE C:\\WP50\\PROGRAM.EXE", "c/wp50/PROGRAM.EXE"},
        {"COPY A:VL.EXE C:\\WP50\\old.exe", "c/wp50/old.exe"},  // replaced
        {"COPY A:VL.EXE C:\\WP50\\OLD.EXE", "c/wp50/old.exe"},  // whatever its case
        {"COPY A:VL.EXE C:\\NEWNAME", "c/NEWNAME"},             // no such directory: a file
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Without this, VL.EXE from the first row would still be there in the second, be matched
        // regardless of case and keep its upper-case name, so the expected vl.exe would not
        // appear.
        std::filesystem::remove_all(host("c"));
        // The explicit length carries the content past the zero byte; a plain literal would end
        // after "MZ" and not show that copying is binary.
        put("a/vl.exe", std::string("MZ\0\x01program", 10));
        put("c/wp50/old.exe", "old");
        std::string printed;
        EXPECT_EQ(RunCommand(row.command, printed), 0);
        EXPECT_EQ(printed, oneCopied);
        EXPECT_EQ(get(row.copiedTo), std::string("MZ\0\x01program", 10));
        EXPECT_EQ(get("a/vl.exe"), std::string("MZ\0\x01program", 10));
    }
}

// COPY's switches, wherever they stand and in any case, are no file names.
TEST_F(Command, SwitchesAnywhereAreNotFileNames) {
    const char* const commands[] = {
        "COPY /V A:VL.EXE C:\\WP50",          "COPY A:VL.EXE C:\\WP50 /V",     "COPY A:VL.EXE /B C:\\WP50",
        "COPY /A /B A:VL.EXE C:\\WP50 /V /Y", "copy a:VL.EXE /-y c:\\wp50 /v",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        std::filesystem::remove_all(host("c"));
        // The directory must exist again after the removal, or C:\WP50 would be taken as the name
        // of a new file.
        std::filesystem::create_directories(host("c/wp50"));
        put("a/VL.EXE", "program");
        std::string printed;
        EXPECT_EQ(RunCommand(command, printed), 0);
        EXPECT_EQ(printed, oneCopied);
        EXPECT_EQ(get("c/wp50/VL.EXE"), "program");
    }
}

TEST_F(Command, ACopyKeepsTheDateOfTheFile) {
    put("a/VL.EXE", "program");
    std::filesystem::create_directories(host("c/WP50"));
    // 400 days back, so a copy stamped with the current time cannot match by chance.
    auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(host("a/VL.EXE"), then);
    std::string printed;
    RunCommand("COPY A:VL.EXE C:\\WP50", printed);
    EXPECT_EQ(std::filesystem::last_write_time(host("c/WP50/VL.EXE")), then);
}

TEST_F(Command, WhatTheInterpreterSaysWhenACopyFails) {
    struct Row {
        const char* command;
        std::string printed;
    };
    const Row rows[] = {
        {"COPY A:NONE.EXE C:\\WP50", "File not found - A:NONE.EXE\r\n" + noneCopied},
        {"COPY A:\\SUB\\VL.EXE C:\\WP50", "File not found - A:\\SUB\\VL.EXE\r\n" + noneCopied},
        {"COPY Q:VL.EXE C:\\WP50", "drive Q: is not mapped (VLDRIVE_Q is not set)\r\n" + noneCopied},
        {"COPY A:VL.EXE Q:", "drive Q: is not mapped (VLDRIVE_Q is not set)\r\n" + noneCopied},
        {"COPY A:VL.EXE C:\\NONE\\SUB", "Invalid directory\r\n" + noneCopied},
        {"COPY A:VL.EXE C:\\NONE\\", "Invalid directory\r\n" + noneCopied},
        {"COPY A:VL.EXE A:", "File cannot be copied onto itself\r\n" + noneCopied},
        {"COPY A:VL.EXE a:\\Vl.Exe", "File cannot be copied onto itself\r\n" + noneCopied},
        {"COPY", "Required parameter missing\r\n"},
        {"COPY A:VL.EXE C:\\WP50 C:\\", "Too many parameters - C:\\\r\n"},
        {"XCOPY A:VL.EXE C:\\WP50", "Bad command or file name\r\n"},
        {"A:VL.EXE", "Bad command or file name\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        put("a/VL.EXE", "program");
        std::filesystem::create_directories(host("c/WP50"));
        // The text already present must survive, because RunCommand appends to the string rather
        // than replacing it.
        std::string printed = "before\r\n";
        EXPECT_NE(RunCommand(row.command, printed), 0);
        EXPECT_EQ(printed, "before\r\n" + row.printed);
        EXPECT_EQ(get("a/VL.EXE"), "program");
        EXPECT_TRUE(entries("c/WP50").empty());
    }
}

TEST_F(Command, AFailingCopyLeavesTheOldTarget) {
    struct Row {
        FileOperation operation;
        const char* file;
        int error;
        std::string printed;
    };
    // Source and target share the name VL.EXE, so the operation decides which side fails: reading
    // blames drive A, creating blames drive C. The rename row shows that the copy reaches its
    // final name by a rename.
    const Row rows[] = {
        {FileOperation::write, "VL.EXE", dosDiskWrite, "Insufficient disk space\r\n"},
        {FileOperation::flush, "VL.EXE", dosDiskWrite, "Insufficient disk space\r\n"},
        {FileOperation::create, "VL.EXE", dosWriteProtected, "Write protect error writing drive C\r\n"},
        {FileOperation::rename, "VL.EXE", dosAccessDenied, "Access denied\r\n"},
        {FileOperation::read, "VL.EXE", dosDiskRead, "Read fault error reading drive A\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.printed);
        // Each row starts from fresh program state, so a failure armed for one row cannot reach
        // the next.
        resetProgramState();
        put("a/VL.EXE", "new program");
        put("c/WP50/VL.EXE", "old program");
        failNextFileOperation(row.operation, row.file, row.error);
        std::string printed;
        EXPECT_NE(RunCommand("COPY A:VL.EXE C:\\WP50", printed), 0);
        EXPECT_EQ(printed, row.printed + noneCopied);
        EXPECT_EQ(get("c/WP50/VL.EXE"), "old program");
        // The listing includes hidden entries, so a half-written file left under another name
        // would be noticed too.
        EXPECT_EQ(entries("c/WP50"), (std::vector<std::string>{"VL.EXE"}));
    }
}

TEST_F(Command, AnEmptyLineDoesNothing) {
    std::string printed;
    // A line of blanks counts as success, unlike an unknown command, which returns a nonzero code.
    EXPECT_EQ(RunCommand("   ", printed), 0);
    EXPECT_EQ(printed, "");
}
