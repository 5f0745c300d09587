// Advisory locks between our own processes. flock, not fcntl: a POSIX
// record lock is dropped when the process closes any descriptor of the file,
// and the programs open the files they hold for reading many times.

#include "dos/dos.h"
#include "dos/host.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#if __has_include(<sys/sysmacros.h>)
#include <sys/sysmacros.h>  // major and minor, on glibc
#endif
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct HeldLock {
    int id;
    std::string hostPath;
    int fd;
};
std::vector<HeldLock> heldLocks;
// The targets of this process's rewrites under way: ours too, though no
// FileLock holds them.
struct RewriteLock {
    int fd;
    std::string hostPath;
};
std::vector<RewriteLock> rewriteLocks;

bool rewriting(const std::string& hostPath) {
    return std::any_of(rewriteLocks.begin(), rewriteLocks.end(),
                       [&](const RewriteLock& lock) { return lock.hostPath == hostPath; });
}
int lastLockId = 0;

std::vector<HeldLock>::iterator heldFor(const std::string& hostPath) {
    return std::find_if(heldLocks.begin(), heldLocks.end(),
                        [&](const HeldLock& held) { return held.hostPath == hostPath; });
}

void release(int id) {
    const auto held =
        std::find_if(heldLocks.begin(), heldLocks.end(), [&](const HeldLock& lock) { return lock.id == id; });
    if (held == heldLocks.end()) return;
    ::close(held->fd);
    heldLocks.erase(held);
}

// Linux lists every lock in /proc/locks with the process that took it:
// "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF". Elsewhere, -1.
long holderOf(const struct stat& file) {
    std::ifstream locks("/proc/locks");
    if (!locks) return -1;
    std::ostringstream device;
    device << std::hex;
    device.width(2);
    device.fill('0');
    device << major(file.st_dev) << ':';
    device.width(2);
    device << minor(file.st_dev) << ':' << std::dec << file.st_ino;
    const std::string wanted = device.str();
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind;
        if (kind == "->") continue;  // a waiter, not the holder
        fields >> mode >> access >> pid >> where;
        if (kind == "FLOCK" && where == wanted) {
            const long holder = std::strtol(pid.c_str(), nullptr, 10);
            return holder > 0 ? holder : -1;
        }
    }
    return -1;
}

enum class Probe { free, held, unlockable };

// Opens the host file and takes its lock, until the descriptor locked is
// the file the path names (a rewrite may move a new file over it between).
Probe lockOpen(const std::string& hostPath, int& fd, long& holder) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return Probe::unlockable;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            fd = -1;
            return Probe::unlockable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            fd = -1;
            if (error != EWOULDBLOCK) return Probe::unlockable;  // no locks on this file system
            holder = holderOf(opened);
            return Probe::held;
        }
        struct stat now {};
        if (::stat(hostPath.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
            return Probe::free;
        ::close(fd);
        fd = -1;
    }
    return Probe::unlockable;
}

std::string lockedPath(std::string_view dosPath) {
    const HostPath where = resolveDosPath(dosPath);
    return where.error == dosOk ? replacedFile(where.path) : std::string();
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : id(std::exchange(other.id, 0)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release(id);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

FileLock::~FileLock() { release(id); }

LockAttempt tryLockFile(std::string_view dosPath) {
    LockAttempt attempt;
    attempt.taken = true;
    const std::string hostPath = lockedPath(dosPath);
    // Nothing to hold: a file that is missing, or that we hold already.
    if (hostPath.empty() || heldFor(hostPath) != heldLocks.end() || rewriting(hostPath)) return attempt;
    int fd = -1;
    switch (lockOpen(hostPath, fd, attempt.holder)) {
    case Probe::held:
        attempt.taken = false;
        break;
    case Probe::free:
        heldLocks.push_back({++lastLockId, hostPath, fd});
        attempt.lock.id = lastLockId;
        break;
    case Probe::unlockable:
        break;
    }
    return attempt;
}

long lockHolder(std::string_view dosPath) {
    const std::string hostPath = lockedPath(dosPath);
    if (hostPath.empty() || heldFor(hostPath) != heldLocks.end() || rewriting(hostPath)) return 0;
    int fd = -1;
    long holder = 0;
    const Probe probe = lockOpen(hostPath, fd, holder);
    if (fd >= 0) ::close(fd);
    return probe == Probe::held ? holder : 0;
}

int heldLockDescriptor(const std::string& hostPath) {
    const auto held = heldFor(hostPath);
    return held == heldLocks.end() ? -1 : held->fd;
}

void moveHeldLock(const std::string& hostPath, int fd) {
    const auto held = heldFor(hostPath);
    if (held == heldLocks.end()) {
        ::close(fd);
        return;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);  // a new file: no one else can hold it yet
    ::close(held->fd);
    held->fd = fd;
}

std::string heldFileMessage(std::string_view dosPath, long holder) {
    std::string message = displayName(dosPath) + " is being edited by another program";
    if (holder > 0) message += " (process " + std::to_string(holder) + ")";
    return message + ".";
}

int lockReplaced(const std::string& hostPath, std::string_view dosName, int& fd) {
    fd = -1;
    if (heldFor(hostPath) != heldLocks.end() || rewriting(hostPath)) return dosOk;
    // A settler or a probe of another process holds a lock for an instant:
    // only one that stays is a holder.
    long holder = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const Probe probe = lockOpen(hostPath, fd, holder);
        if (probe == Probe::free) rewriteLocks.push_back({fd, hostPath});
        if (probe != Probe::held) return dosOk;
        ::usleep(2000);
    }
    setHostReasonText(heldFileMessage(dosName, holder));
    return dosSharingViolation;
}

void releaseReplacedLock(int& fd) {
    if (fd < 0) return;
    std::erase_if(rewriteLocks, [&](const RewriteLock& lock) { return lock.fd == fd; });
    ::close(fd);
    fd = -1;
}
