// Another of our programs, as far as the locks go: a child process that
// takes the lock our programs take (flock) on each host file named and holds
// it until it is ended (killed, as a kill would end a real holder). Not
// through tryLockFile: the child has a copy of this process's table of the
// locks it holds, and would take itself for their holder.
//
//     LockHolder other({(data / "WP5.LIB").string()});
//     ... other.pid() holds it ...
//     other.end();   // or at the end of its scope
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <initializer_list>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class LockHolder {
public:
    explicit LockHolder(std::initializer_list<std::string> hostPaths) {
        int ready[2];
        if (::pipe(ready) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char taken = 'y';
            for (const std::string& path : hostPaths) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) taken = 'n';
            }
            if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char taken = 0;
        if (pid_ < 0 || ::read(ready[0], &taken, 1) != 1) taken = 0;
        ::close(ready[0]);
        EXPECT_EQ(taken, 'y') << "the child could not take every lock";
    }
    ~LockHolder() { end(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    long pid() const { return static_cast<long>(pid_); }
    // Killed and reaped: the system drops its locks.
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};
