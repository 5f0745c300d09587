// Locks between our own processes: another process's lock is seen with its
// process id, it goes when that process dies, and our own lock follows a
// rewrite of the file it holds.
#include "tests/dos/dos_scratch.h"
#include "dos/host.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks file locks from both sides, with a forked child standing in for the other program and a
// pipe telling the parent when the child's lock is in place. Tests take a lock through
// tryLockFile, then compare what lockHolder reports with what heldLockDescriptor reports, since
// the first names other processes and the second finds this process's own lock. The last test also
// probes with plain flock calls, as an unrelated opener would.
struct FileLocks : DosScratch {
    // A child that takes the lock of path, says so, and waits to be killed.
    pid_t holdInChild(const std::string& dosPath) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            LockAttempt attempt = tryLockFile(dosPath);
            // A missing file also counts as taken but has id 0, so the id must be checked too
            // before reporting a real lock.
            const char taken = attempt.taken && attempt.lock.id != 0 ? 'y' : 'n';
            if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
            // attempt stays in scope here, so the lock lasts until SIGKILL ends the process
            // without running destructors.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        // Starts as neither answer, so a child that dies before writing fails the check below
        // instead of passing.
        char taken = 0;
        EXPECT_EQ(::read(ready[0], &taken, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(taken, 'y');
        return child;
    }
    // Waiting for the child matters: once it is reaped its descriptors are closed, so a following
    // lock check cannot race with its exit.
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
        // Moving must hand over the registration, not drop it; the lock ends when the block does.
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
    // Opened before the rename, the descriptor stays with the new file when that file takes over
    // the target name.
    const int fd = ::open(host("c/.WP5.LIB.new").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::rename(host("c/.WP5.LIB.new").c_str(), target.c_str()), 0);
    moveHeldLock(target, fd);
    EXPECT_EQ(heldLockDescriptor(target), fd);
    // Another opener of the path finds the new file locked.
    const int other = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // flock belongs to the open file description, so a second open conflicts even within one
    // process.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    attempt.lock = FileLock();
    EXPECT_EQ(heldLockDescriptor(target), -1);
    const int after = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(after, LOCK_EX | LOCK_NB), 0);
    ::close(after);
}

}  // namespace
