// Locks between our own processes: another process's lock is seen with its
// process id, it goes when that process dies, and our own lock follows a
// rewrite of the file it holds.
#include "tests/dos/dos_scratch.h"
#include "dos/host.h"

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FileLocks : DosScratch {
    // A child that takes the lock of path, says so, and waits to be killed.
    pid_t holdInChild(const std::string& dosPath) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            LockAttempt attempt = tryLockFile(dosPath);
            const char taken = attempt.taken && attempt.lock.id != 0 ? 'y' : 'n';
            if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char taken = 0;
        EXPECT_EQ(::read(ready[0], &taken, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(taken, 'y');
        return child;
    }
    static void killAndReap(pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
};

TEST_F(FileLocks, AnotherProcessHoldsTheFileUntilItIsKilled) {
    put("c/WP5.LIB", "records");
    const pid_t child = holdInChild("C:\\WP5.LIB");
    LockAttempt attempt = tryLockFile("C:\\WP5.LIB");
    EXPECT_FALSE(attempt.taken);
    EXPECT_EQ(attempt.holder, child);
    EXPECT_EQ(lockHolder("C:\\wp5.lib"), child);
    EXPECT_EQ(heldFileMessage("C:\\WP5.LIB", child),
              "C:\\WP5.LIB is being edited by another program (process " + std::to_string(child) + ").");
    killAndReap(child);
    EXPECT_EQ(lockHolder("C:\\WP5.LIB"), 0);
    LockAttempt after = tryLockFile("C:\\WP5.LIB");
    EXPECT_TRUE(after.taken);
    EXPECT_NE(after.lock.id, 0);
}

TEST_F(FileLocks, OurOwnLockIsNoHolderAndGoesWithItsFileLock) {
    put("c/WP5.LIB", "records");
    {
        LockAttempt attempt = tryLockFile("C:\\WP5.LIB");
        ASSERT_TRUE(attempt.taken);
        EXPECT_EQ(lockHolder("C:\\WP5.LIB"), 0);
        EXPECT_NE(heldLockDescriptor(replacedFile(host("c/WP5.LIB"))), -1);
        FileLock moved = std::move(attempt.lock);
        EXPECT_NE(heldLockDescriptor(replacedFile(host("c/WP5.LIB"))), -1);
    }
    EXPECT_EQ(heldLockDescriptor(replacedFile(host("c/WP5.LIB"))), -1);
}

TEST_F(FileLocks, AMissingFileHoldsNothing) {
    LockAttempt attempt = tryLockFile("C:\\NEW.LIB");
    EXPECT_TRUE(attempt.taken);
    EXPECT_EQ(attempt.lock.id, 0);
    EXPECT_EQ(lockHolder("C:\\NEW.LIB"), 0);
}

TEST_F(FileLocks, AHeldLockMovesToTheNewFileARenamePutsInPlace) {
    put("c/WP5.LIB", "old");
    LockAttempt attempt = tryLockFile("C:\\WP5.LIB");
    ASSERT_NE(attempt.lock.id, 0);
    const std::string target = replacedFile(host("c/WP5.LIB"));
    put("c/.WP5.LIB.new", "new");
    const int fd = ::open(host("c/.WP5.LIB.new").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::rename(host("c/.WP5.LIB.new").c_str(), target.c_str()), 0);
    moveHeldLock(target, fd);
    EXPECT_EQ(heldLockDescriptor(target), fd);
    // Another opener of the path finds the new file locked.
    const int other = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    attempt.lock = FileLock();
    EXPECT_EQ(heldLockDescriptor(target), -1);
    const int after = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(after, LOCK_EX | LOCK_NB), 0);
    ::close(after);
}

// The inode a path names now.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Another opener of the path would find it locked.
bool lockedAgainstOthers(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

void writeSet() {
    RecordFile menu, headings;
    createRecordFile(menu, "C:\\SET.MNU", 4);
    writeRecord(menu, 0, "newM");
    createRecordFile(headings, "C:\\SET.HGS", 4);
    writeRecord(headings, 0, "newH");
    closeRecordFilePair(menu, headings);
}

// Every way of replacing a file refuses one another process holds, names
// the holder and changes nothing.
TEST_F(FileLocks, AFileAnotherProcessHoldsIsNotReplaced) {
    std::string printed;
    const struct {
        const char* operation;  // of the report; "" for COPY, which prints the holder
        const char* held;
        std::function<void()> write;
    } writers[] = {
        {"create", "C:\\AUTOEXEC.BAT", [] { writeTextLines("C:\\AUTOEXEC.BAT", {"x"}); }},
        {"open", "C:\\WP5.LIB",
         [] {
             RecordFile file;
             openRecordFile(file, "C:\\WP5.LIB", 4, OpenMode::update);
         }},
        {"create", "C:\\SET.HGS", writeSet},
        {"", "C:\\VL.EXE",
         [&] {
             RunCommand("COPY A:VL.EXE C:", printed);
             EndProgram(dosSharingViolation);
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.held);
        for (const char* name :
             {"c/AUTOEXEC.BAT", "c/WP5.LIB", "c/SET.MNU", "c/SET.HGS", "c/VL.EXE", "a/VL.EXE"})
            put(name, "old!");
        resetProgramState();
        const pid_t child = holdInChild(writer.held);
        EXPECT_EQ(exitCodeOf(writer.write), dosSharingViolation);
        const std::string message = heldFileMessage(writer.held, child);
        if (*writer.operation)
            EXPECT_EQ(headlessStandardOutput(), "Runtime error 32 at " + std::string(writer.operation) + " " +
                                                    writer.held + ": " + message + "\n");
        else
            EXPECT_EQ(printed, heldFileMessage("C:VL.EXE", child) + "\r\n        0 file(s) copied\r\n");
        killAndReap(child);
        EXPECT_EQ(entries("c"),
                  (std::vector<std::string>{"AUTOEXEC.BAT", "SET.HGS", "SET.MNU", "VL.EXE", "WP5.LIB"}));
        for (const char* name : {"c/AUTOEXEC.BAT", "c/WP5.LIB", "c/SET.MNU", "c/SET.HGS", "c/VL.EXE"})
            EXPECT_EQ(get(name), "old!");
    }
}

// A rewrite holds the file it replaces until it is done.
TEST_F(FileLocks, ARewriteHoldsItsFileUntilItIsDone) {
    put("c/WP5.LIB", "old!");
    RecordFile file;
    createRecordFile(file, "C:\\WP5.LIB", 4);
    EXPECT_TRUE(lockedAgainstOthers(replacedFile(host("c/WP5.LIB"))));
    // Our own rewrite is no holder to this process: a build that streams
    // into a file and then takes its lock is not stopped by itself.
    EXPECT_EQ(lockHolder("C:\\WP5.LIB"), 0);
    EXPECT_TRUE(tryLockFile("C:\\WP5.LIB").taken);
    writeRecord(file, 0, "new!");
    closeRecordFile(file);
    EXPECT_FALSE(lockedAgainstOthers(replacedFile(host("c/WP5.LIB"))));
    EXPECT_EQ(get("c/WP5.LIB"), "new!");
}

// A save of what this process holds keeps holding it: the lock is on the
// new file, single or one of a pair.
TEST_F(FileLocks, OurOwnSaveKeepsTheLockOnTheNewFile) {
    put("c/WP5.LIB", "old!");
    put("c/SET.MNU", "oldM");
    put("c/SET.HGS", "oldH");
    LockAttempt library = tryLockFile("C:\\WP5.LIB");
    LockAttempt menu = tryLockFile("C:\\SET.MNU");
    LockAttempt headings = tryLockFile("C:\\SET.HGS");
    ASSERT_TRUE(library.lock.id != 0 && menu.lock.id != 0 && headings.lock.id != 0);
    writeTextLines("C:\\WP5.LIB", {"new"});
    writeSet();
    EXPECT_EQ(get("c/WP5.LIB") + get("c/SET.MNU") + get("c/SET.HGS"), "new\r\nnewMnewH");
    for (const char* name : {"c/WP5.LIB", "c/SET.MNU", "c/SET.HGS"}) {
        SCOPED_TRACE(name);
        const std::string target = replacedFile(host(name));
        struct stat held {};
        ASSERT_EQ(::fstat(heldLockDescriptor(target), &held), 0);
        EXPECT_EQ(held.st_ino, inodeOf(target));
        EXPECT_TRUE(lockedAgainstOthers(target));
    }
    EXPECT_EQ(entries("c"), (std::vector<std::string>{"SET.HGS", "SET.MNU", "WP5.LIB"}));
}

}  // namespace
