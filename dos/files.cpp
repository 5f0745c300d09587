// Record files and text files with DOS error numbers. Nothing is written in
// place: a new file is written beside the old one and moved over it on close.

#include "dos/dos.h"
#include "dos/host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <map>
#include <signal.h>
#include <new>
#include <set>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// ---- Errors and the report ----------------------------------------------------

namespace {
// One slot for the whole program: each new failure overwrites it and success doesn't clear it, so
// a report has to take it before another call can fail.
std::string hostReason;

struct PlantedFailure {
    FileOperation operation;
    std::string name;
    int error;
    std::size_t afterBytes;  // a read: the bytes that come before it fails
};
// Kept in the order planted; each entry is used up by the first operation it matches.
std::vector<PlantedFailure> plantedFailures;

}  // namespace

// The direction matters only for errors not listed: EIO gives dosDiskWrite (101) when writing and
// dosDiskRead (100) when reading.
int dosErrorFromErrno(int error, bool forWrite) {
    switch (error) {
    case ENOENT:
        return dosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return dosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
        return dosAccessDenied;
    case EROFS:
        return dosWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return dosDiskWrite;
    case ENOMEM:
        return dosNoMemory;
    case EMFILE:
    case ENFILE:
        return 4;  // too many open files
    default:
        return forWrite ? dosDiskWrite : dosDiskRead;
    }
}

const std::string& lastHostReason() { return hostReason; }

// The operation is the report's own; the reason says what happened, and to
// which host file.
void setHostReason(std::string_view, std::string_view hostPath, int error) {
    hostReason = std::string(std::strerror(error)) + " (" + std::string(hostPath) + ")";
}

// For failures that have no errno of their own, such as a target that is not a regular file.
void setHostReasonText(std::string reason) { hostReason = std::move(reason); }

void failNextFileOperation(FileOperation operation, std::string_view fileName, int error,
                           std::size_t afterBytes) {
    plantedFailures.push_back({operation, std::string(fileName), error, afterBytes});
}

static void endFileOperationLog();

void clearFileFailures() {
    plantedFailures.clear();
    endFileOperationLog();
}

// Compares the last component only, and an entry with an empty name matches any file. Of several
// matches the one planted first is taken.
static std::vector<PlantedFailure>::iterator plantedFor(FileOperation operation, std::string_view dosName) {
    const std::string name = lastComponent(dosName);
    return std::find_if(plantedFailures.begin(), plantedFailures.end(), [&](const PlantedFailure& planted) {
        return planted.operation == operation && (planted.name.empty() || equalNoCase(planted.name, name));
    });
}

// What a planted error does where it strikes: the kill, the Ctrl-C, or
// the operation's failure with its reason.
static int strikePlanted(int error) {
    if (error == plantedKill) ::kill(::getpid(), SIGKILL);
    if (error == plantedInterrupt) {
        ::raise(SIGINT);
        return dosOk;
    }
    hostReason = "failure planted by a test (DOS error " + std::to_string(error) + ")";
    return error;
}

static int usePlanted(std::vector<PlantedFailure>::iterator planted) {
    const int error = planted->error;
    plantedFailures.erase(planted);
    return strikePlanted(error);
}

// ---- The log of file operations, and the power cut ------------------------------

namespace {

struct OperationLog {
    bool on = false;
    std::vector<LoggedFileOperation> operations;
    std::size_t failAt = 0;  // 0: none
    int error = dosOk;
};
OperationLog operationLog;

// What a power cut would leave: each directory's names as at its last flush
// (as first seen, for one the log had not touched yet), and each file's
// bytes as at its last flush (as first seen, for one there before).
using DeviceInode = std::pair<dev_t, ino_t>;
struct DurableDirectory {
    DeviceInode identity;
    std::string path;
    std::map<std::string, ino_t> names;
};
std::vector<DurableDirectory> durableDirectories;
std::map<DeviceInode, std::string> durableBytes;

std::string bytesOf(int fd) {
    std::string bytes;
    char buffer[1 << 14];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// The regular files of a directory by name; with keepBytes, the bytes of
// those not known yet are taken as durable.
std::map<std::string, ino_t> namesIn(const std::string& directory, dev_t device, bool keepBytes) {
    std::map<std::string, ino_t> names;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return names;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        names[entry->d_name] = info.st_ino;
        if (keepBytes && durableBytes.count({device, info.st_ino}) == 0) {
            const int fd = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0) {
                durableBytes[{device, info.st_ino}] = bytesOf(fd);
                ::close(fd);
            }
        }
    }
    ::closedir(listing);
    return names;
}

DurableDirectory* durableDirectory(const DeviceInode& identity) {
    for (DurableDirectory& directory : durableDirectories)
        if (directory.identity == identity) return &directory;
    return nullptr;
}

// Before the first change the log sees in a directory: all of it is durable.
void noteDirectory(std::string_view changedPath) {
    std::string path(changedPath);
    const std::size_t cut = path.find_last_of('/');
    path = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || durableDirectory({info.st_dev, info.st_ino}) != nullptr) return;
    durableDirectories.push_back({{info.st_dev, info.st_ino}, path, namesIn(path, info.st_dev, true)});
}

}  // namespace

// After a file's flush: its bytes survive a power cut. The file may be open
// for writing only (the record of a pair): then it is read through /proc.
static void noteFileFlushed(int fd) {
    struct stat info {};
    if (!operationLog.on || ::fstat(fd, &info) != 0) return;
    const int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    durableBytes[{info.st_dev, info.st_ino}] = bytesOf(reader >= 0 ? reader : fd);
    if (reader >= 0) ::close(reader);
}

// After a directory's flush: its names survive a power cut.
static void noteDirectoryFlushed(int fd) {
    struct stat info {};
    if (!operationLog.on || ::fstat(fd, &info) != 0) return;
    if (DurableDirectory* directory = durableDirectory({info.st_dev, info.st_ino}))
        directory->names = namesIn(directory->path, info.st_dev, false);
}

void startFileOperationLog() {
    endFileOperationLog();
    operationLog.on = true;
}

static void endFileOperationLog() {
    operationLog = OperationLog();
    durableDirectories.clear();
    durableBytes.clear();
}

const std::vector<LoggedFileOperation>& fileOperationLog() { return operationLog.operations; }

void failFileOperationNumber(std::size_t k, int error) {
    operationLog.failAt = k;
    operationLog.error = error;
}

void cutPower() {
    for (const DurableDirectory& directory : durableDirectories) {
        for (const auto& [name, inode] : namesIn(directory.path, directory.identity.first, false))
            ::unlink((directory.path + "/" + name).c_str());
        for (const auto& [name, inode] : directory.names) {
            const int fd =
                ::open((directory.path + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) continue;
            const auto bytes = durableBytes.find({directory.identity.first, inode});
            if (bytes != durableBytes.end()) writeAll(fd, bytes->second.data(), bytes->second.size(), name);
            ::close(fd);
        }
    }
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

static int loggedOperation(FileOperation operation, std::string_view dosName, std::string_view changed) {
    operationLog.operations.push_back({operation, lastComponent(dosName)});
    if (!changed.empty()) noteDirectory(changed);
    if (operationLog.operations.size() != operationLog.failAt) return dosOk;
    const int error = operationLog.error;
    if (error == plantedPowerCut) cutPower();
    return strikePlanted(error);
}

int takePlantedFailure(FileOperation operation, std::string_view dosName, std::string_view changed) {
    if (operationLog.on && operation != FileOperation::open && operation != FileOperation::read) {
        if (int error = loggedOperation(operation, dosName, changed)) return error;
    }
    if (plantedFailures.empty())  // asked for every record: keep it cheap
        return dosOk;
    const auto planted = plantedFor(operation, dosName);
    return planted == plantedFailures.end() ? dosOk : usePlanted(planted);
}

// at is the number of bytes read so far, size the number wanted next. With afterBytes 100, a
// request for 65536 at 0 is cut to 100 and succeeds; the request at 100 fails. Callers therefore
// have to ask again before each read, with the offset moved on.
int plantedReadFault(std::string_view dosName, std::size_t at, std::size_t& size) {
    if (plantedFailures.empty()) return dosOk;
    const auto planted = plantedFor(FileOperation::read, dosName);
    if (planted == plantedFailures.end()) return dosOk;
    if (at >= planted->afterBytes) return usePlanted(planted);
    size = std::min(size, planted->afterBytes - at);
    return dosOk;
}

// ---- Writing beside the old file --------------------------------------------------

static std::string parentOf(const std::string& hostPath) {
    // "/wp/VL.SET" gives "/wp", "/VL.SET" gives "/", and "VL.SET" gives ".".
    std::size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : hostPath.substr(0, cut);
}

static std::string baseName(const std::string& hostPath) {
    const std::size_t cut = hostPath.find_last_of('/');
    return cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
}

static void syncDirectory(const std::string& directory) {
    // A failed flush of a directory has nothing to report: the seam may only kill there.
    takePlantedFailure(FileOperation::flushDirectory, directory, directory + "/");
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (::fsync(fd) == 0) noteDirectoryFlushed(fd);
        ::close(fd);
    }
}

// ---- What lies beside the user's files, and who owns it ------------------------
//
// A new file is ".NAME.vl<pid>-<n>" and the record of a pending pair
// ".NAME.MNU.vl<pid>-pair", NAME the DOS name of the file written; the
// process id only keeps names apart. The writer holds an advisory lock on
// each while it lives, so the file is another's while it is locked, and its
// owner gone once we can lock it: the system drops the lock with the
// process however it ends, and a reused process id changes nothing.

static bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// The files the programs write, by their DOS names: only their new files
// are ever cleaned up, so a user's ".diary.vl1-2" stays.
constexpr std::string_view writtenNames[] = {"VL.SET",    "AUTOEXEC.BAT", "VL.EXE",
                                             "VLSET.EXE", "UPDATE.DOC",   "WVL.BAT"};
constexpr std::string_view writtenExtensions[] = {".HGS", ".MNU", ".LIB"};

static bool isWrittenName(std::string_view name) {
    if (!isDosName(name)) return false;
    for (std::string_view written : writtenNames)
        if (equalNoCase(name, written)) return true;
    for (std::string_view extension : writtenExtensions)
        if (name.size() > 4 && equalNoCase(name.substr(name.size() - 4), extension)) return true;
    return false;
}

// The NAME of ".NAME.vl<digits>-<tag>", or "" for another name.
static std::string_view markedName(std::string_view name, std::string_view& tag) {
    const std::size_t mark = name.rfind(".vl");
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2) return {};
    const std::string_view rest = name.substr(mark + 3);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash))) return {};
    tag = rest.substr(dash + 1);
    return name.substr(1, mark - 1);
}

// The new files of one owner ".build.vl<pid>-<k>" are ".NAME.vl<pid>-<k>b<n>":
// the owner's lock, held for the whole run, owns all of them, so that each
// needs a descriptor only while it is written.
constexpr std::string_view ownerName = "build";

static bool isSharedTag(std::string_view tag) {
    const std::size_t b = tag.find('b');
    return b != std::string_view::npos && allDigits(tag.substr(0, b)) && allDigits(tag.substr(b + 1));
}

// A new file of ours: the name of the file it replaces, or "".
static std::string_view newFileTarget(std::string_view name) {
    std::string_view tag;
    const std::string_view target = markedName(name, tag);
    return (allDigits(tag) || isSharedTag(tag)) && isWrittenName(target) ? target : std::string_view();
}

// The owner of a shared new file ".NAME.vl<pid>-<k>b<n>": ".build.vl<pid>-<k>",
// or "" for a new file that owns itself.
static std::string sharedOwnerOf(std::string_view name) {
    std::string_view tag;
    markedName(name, tag);
    if (!isSharedTag(tag)) return {};
    const std::string_view mark = name.substr(name.rfind(".vl"));
    return "." + std::string(ownerName) +
           std::string(mark.substr(0, mark.size() - (tag.size() - tag.find('b'))));
}

static bool isOwnerFile(std::string_view name) {
    std::string_view tag;
    return markedName(name, tag) == ownerName && allDigits(tag);
}

// The record of a pending pair: the NAME of the set, or "".
constexpr std::string_view pairTag = "pair";
static std::string_view pairRecordSet(std::string_view name) {
    std::string_view tag;
    const std::string_view menu = markedName(name, tag);
    if (tag != pairTag || menu.size() < 5 || !isDosName(menu) ||
        !equalNoCase(menu.substr(menu.size() - 4), ".MNU"))
        return {};
    return menu.substr(0, menu.size() - 4);
}

static bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file of ours in a directory whose owner is gone: locked, and the name
// still names what is locked. Its descriptor (the lock goes with it), or -1.
static int lockIfOwnerGone(int directory, const std::string& name) {
    int fd = ::openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

enum class Claim { locked, lost, unlockable };

// Locks a file just made, before anyone may take it for a leftover: lost
// when a settler locked or removed it first (then try another name).
static Claim claimNewFile(int fd, const std::string& path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Claim::lost : Claim::unlockable;  // no locks on this file system
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &named) != 0 || !sameFile(opened, named))
        return Claim::lost;
    return Claim::locked;
}

// The record: a first field naming its kind, then the new file and the
// target of each file of the pair, bare names in the record's directory,
// then a last field; NUL after each. A record cut short was never followed
// by a rename.
constexpr std::string_view pairRecordFirst = "vlpair", pairRecordLast = "end";

static std::vector<std::string> recordFields(int fd) {
    std::vector<std::string> fields;
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || content.size() > 65536) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    for (std::size_t start = 0, end; (end = content.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(content.substr(start, end - start));
    return fields;
}

// A whole record names the new files .NAME.MNU.vl... and .NAME.HGS.vl... of
// the set its own name names, each beside its target in this directory.
static bool isWholeRecord(const std::vector<std::string>& fields, std::string_view set) {
    if (fields.size() != 6 || fields.front() != pairRecordFirst || fields.back() != pairRecordLast)
        return false;
    bool menu = false, headings = false;
    for (std::size_t k = 1; k < 5; k += 2) {
        const std::string& temp = fields[k];
        const std::string& target = fields[k + 1];
        if (temp.find('/') != std::string::npos || target.find('/') != std::string::npos) return false;
        if (!equalNoCase(newFileTarget(temp), target) || target.size() != set.size() + 4 ||
            !equalNoCase(std::string_view(target).substr(0, set.size()), set))
            return false;
        const std::string_view extension = std::string_view(target).substr(set.size());
        if (equalNoCase(extension, ".MNU"))
            menu = true;
        else if (equalNoCase(extension, ".HGS"))
            headings = true;
        else
            return false;
    }
    return menu && headings;
}

enum class PairEnd { finished, leftForLater, halfReplaced };

// Finishes the pair a record of a gone owner names: every new file still
// there is moved over its target. A record that is not whole is only
// removed: no rename came before it was, or we did not write it.
static PairEnd finishPair(int directory, const std::string& recordName) {
    const int record = lockIfOwnerGone(directory, recordName);
    if (record < 0) return PairEnd::leftForLater;  // its writer is at work
    const std::vector<std::string> fields = recordFields(record);
    bool whole = isWholeRecord(fields, pairRecordSet(recordName));
    std::vector<int> locks;
    PairEnd end = PairEnd::finished;
    // Each new file moved already, or one of ours no one uses, over a file.
    for (std::size_t k = 1; whole && k < 5; k += 2) {
        struct stat info {};
        if (::fstatat(directory, fields[k + 1].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(info.st_mode))
            whole = false;
        else if (::fstatat(directory, fields[k].c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            locks.push_back(-1);  // moved already
        else if (const int fd = lockIfOwnerGone(directory, fields[k]); fd >= 0)
            locks.push_back(fd);
        else if (S_ISREG(info.st_mode))
            end = PairEnd::leftForLater;  // another process has it
        else
            whole = false;
    }
    for (std::size_t k = 1; whole && end == PairEnd::finished && k < 5; k += 2) {
        if (locks[k / 2] < 0) continue;
        int error = takePlantedFailure(FileOperation::rename, fields[k + 1]);
        if (error == dosOk && ::renameat(directory, fields[k].c_str(), directory, fields[k + 1].c_str()) != 0)
            error = dosErrorFromErrno(errno, true);
        if (error != dosOk) end = PairEnd::halfReplaced;  // the record stays for the next try
        ::fsync(directory);
    }
    if (end == PairEnd::finished) {
        ::unlinkat(directory, recordName.c_str(), 0);
        ::fsync(directory);
    }
    for (int fd : locks)
        if (fd >= 0) ::close(fd);
    ::close(record);
    return end;
}

// A listing of an open directory from its start (a duplicate descriptor
// shares the place where the last listing ended).
static DIR* listDirectory(int directory) {
    const int fd = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    ::rewinddir(listing);
    return listing;
}

// The names of every file the records in a directory name, whoever wrote
// them: a new file a pair still needs is no leftover.
static std::vector<std::string> namedByRecords(int directory) {
    std::vector<std::string> named;
    DIR* listing = listDirectory(directory);
    if (listing == nullptr) return named;
    while (const dirent* entry = ::readdir(listing)) {
        if (pairRecordSet(entry->d_name).empty()) continue;
        const int fd =
            ::openat(directory, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        const std::vector<std::string> fields = recordFields(fd);
        ::close(fd);
        named.insert(named.end(), fields.begin(), fields.end());
    }
    ::closedir(listing);
    return named;
}

// What killed processes left in a directory, in one pass: their pending
// pairs are finished, then their new files removed. Pairs come first, and a
// new file a record names stays, so that a pair's new file is never taken
// for a leftover. The sets whose pair could not be finished.
static std::vector<std::string> removeLeftovers(const std::string& directoryPath) {
    std::vector<std::string> halfReplaced;
    const int directory = ::open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return halfReplaced;
    std::vector<std::string> records, newFiles, owners;
    if (DIR* listing = listDirectory(directory)) {
        while (const dirent* entry = ::readdir(listing)) {
            if (!pairRecordSet(entry->d_name).empty())
                records.emplace_back(entry->d_name);
            else if (!newFileTarget(entry->d_name).empty())
                newFiles.emplace_back(entry->d_name);
            else if (isOwnerFile(entry->d_name))
                owners.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    for (const std::string& name : records)
        if (finishPair(directory, name) == PairEnd::halfReplaced)
            halfReplaced.push_back(upperCase(pairRecordSet(name)));
    // Owners first: each one gone is held until its new files are removed.
    std::map<std::string, int> ownerLocks;
    for (const std::string& name : owners) ownerLocks[name] = lockIfOwnerGone(directory, name);
    // Locked first, so that a record written before its writer died is seen.
    std::vector<std::pair<std::string, int>> gone;
    for (const std::string& name : newFiles) {
        const std::string owner = sharedOwnerOf(name);
        if (owner.empty()) {
            if (const int fd = lockIfOwnerGone(directory, name); fd >= 0) gone.emplace_back(name, fd);
            continue;
        }
        const auto lock = ownerLocks.find(owner);
        struct stat info {};
        if (lock != ownerLocks.end() ? lock->second < 0
                                     : ::fstatat(directory, owner.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            continue;  // its owner is at work (or has just begun)
        const int fd = lockIfOwnerGone(directory, name);
        if (fd < 0) continue;
        // Without its owner (a settler cut short): gone, unless an owner of
        // the same name has begun since, which makes its files first.
        if (lock == ownerLocks.end() && ::fstatat(directory, owner.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            ::close(fd);
        else
            gone.emplace_back(name, fd);
    }
    if (!gone.empty()) {
        const std::vector<std::string> named = namedByRecords(directory);
        for (const auto& [name, fd] : gone) {
            if (std::find(named.begin(), named.end(), name) == named.end())
                ::unlinkat(directory, name.c_str(), 0);
            ::close(fd);
        }
    }
    for (const auto& [name, fd] : ownerLocks) {
        if (fd < 0) continue;
        ::unlinkat(directory, name.c_str(), 0);
        ::close(fd);
    }
    ::close(directory);
    return halfReplaced;
}

// The directories this process has settled with nothing left half done: a
// rewrite settles its own before the first rewrite there, not at every one,
// so that writing many files into one directory does not list it again for
// each. A pair that could not be finished is tried again at the next.
static std::set<std::string> settledDirectories;

static std::vector<std::string> settle(const std::string& directory) {
    std::vector<std::string> halfReplaced = removeLeftovers(directory);
    if (halfReplaced.empty()) settledDirectories.insert(directory);
    return halfReplaced;
}

static void settleOnce(const std::string& directory) {
    if (!settledDirectories.contains(directory)) settle(directory);
}

std::vector<std::string> finishInterruptedRewrites(std::string_view dosDirectory) {
    HostPath where = resolveDosPath(dosDirectory);
    if (where.error != dosOk) return {};
    struct stat info {};
    if (::stat(where.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    return settle(where.path);
}

// The owners of this process's new files, one in each directory written,
// while sharing is on.
namespace {
struct SharedOwner {
    std::string directory;
    std::string path;
    unsigned number = 0;
    int fd = -1;
};
bool sharingOwner = false;
std::vector<SharedOwner> sharedOwners;
}  // namespace

void startSharedOwner() { sharingOwner = true; }

// After every new file has moved or gone: nothing is left for the lock to own.
void endSharedOwner() {
    for (SharedOwner& owner : sharedOwners) {
        ::unlink(owner.path.c_str());
        ::close(owner.fd);
    }
    sharedOwners.clear();
    sharingOwner = false;
}

static std::string inDirectory(const std::string& directory, const std::string& name) {
    return (directory == "." ? std::string() : directory + (directory == "/" ? "" : "/")) + name;
}

// The owner of the new files in a directory, made and locked before the
// first of them: its number, or 0 when it cannot be made.
static unsigned sharedOwnerIn(const std::string& directory) {
    for (const SharedOwner& owner : sharedOwners)
        if (owner.directory == directory) return owner.number;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned number = ++counter;
        std::string path =
            inDirectory(directory, "." + std::string(ownerName) + ".vl" + std::to_string(::getpid()) + "-" +
                                       std::to_string(number));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return 0;
        const Claim claim = claimNewFile(fd, path);
        if (claim == Claim::unlockable) {  // no locks here: each new file owns itself
            ::unlink(path.c_str());
            ::close(fd);
            return 0;
        }
        if (claim == Claim::lost) {  // a settler took it for a leftover
            ::close(fd);
            continue;
        }
        sharedOwners.push_back({directory, std::move(path), number, fd});
        return number;
    }
    return 0;
}

TempFile createTempBeside(const std::string& targetHostPath, std::string_view dosName) {
    TempFile temp;
    const std::string directory = parentOf(targetHostPath);
    settleOnce(directory);
    const unsigned owner = sharingOwner ? sharedOwnerIn(directory) : 0;
    const std::size_t cut = targetHostPath.find_last_of('/');
    std::string base = lastComponent(dosName);
    if (base.empty()) base = cut == std::string::npos ? targetHostPath : targetHostPath.substr(cut + 1);
    struct stat old {};
    const bool replacing = ::stat(targetHostPath.c_str(), &old) == 0;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A leading dot keeps it out of directory searches.
        const std::string tag =
            owner == 0 ? std::to_string(++counter) : std::to_string(owner) + "b" + std::to_string(++counter);
        std::string path =
            inDirectory(directory, "." + base + ".vl" + std::to_string(::getpid()) + "-" + tag);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            int error = errno;
            setHostReason("create", targetHostPath, error);
            // Making a file fails for want of its directory.
            temp.error = error == ENOENT ? dosPathNotFound : dosErrorFromErrno(error, true);
            return temp;
        }
        if (claimNewFile(fd, path) == Claim::lost) {
            ::close(fd);
            continue;
        }
        if (replacing) {
            // The new file takes the place of the old one: keep its owner and mode.
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* not ours to give away */
            }
            ::fchmod(fd, old.st_mode & 07777);
        }
        temp.fd = fd;
        temp.path = std::move(path);
        return temp;
    }
    setHostReason("create", targetHostPath, EEXIST);
    temp.error = dosAccessDenied;
    return temp;
}

// Removed while still locked, so that no settler takes the name meanwhile.
void discardTemp(int& fd, std::string& tempPath) {
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// write may take fewer bytes than offered, so the loop goes on with the rest. After an error part
// of the data may already be in the file, which is why callers discard it.
int writeAll(int fd, const char* data, std::size_t size, std::string_view hostPath) {
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            setHostReason("write", hostPath, error);
            return dosErrorFromErrno(error, true);
        }
        // Nothing written without an error is treated as a full disk; carrying on could loop for
        // ever.
        if (done == 0) {
            setHostReason("write", hostPath, ENOSPC);
            return dosDiskWrite;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return dosOk;
}

// The new file whole on disk. It stays open, and so locked, until it has
// moved: until then a settler would take it for a leftover.
static int syncTemp(int fd, const std::string& targetHostPath, std::string_view dosName) {
    int error = takePlantedFailure(FileOperation::flush, dosName);
    if (error == dosOk && ::fsync(fd) != 0) {
        setHostReason("flush", targetHostPath, errno);
        error = dosErrorFromErrno(errno, true);
    }
    if (error == dosOk) noteFileFlushed(fd);
    return error;
}

// Moves the new file over the target; tempPath is cleared once it has moved.
static int renameTemp(std::string& tempPath, const std::string& targetHostPath, std::string_view dosName) {
    if (int error = takePlantedFailure(FileOperation::rename, dosName, targetHostPath)) return error;
    if (::rename(tempPath.c_str(), targetHostPath.c_str()) != 0) {
        int failure = errno;
        setHostReason("replace", targetHostPath, failure);
        return dosErrorFromErrno(failure, true);
    }
    tempPath.clear();
    return dosOk;
}

// Once the new file has moved: a file this process holds keeps its lock on
// the new file; otherwise the new file's descriptor is closed.
static void settleMovedFile(int& fd, const std::string& targetHostPath) {
    if (fd < 0) return;
    if (heldLockDescriptor(targetHostPath) >= 0)
        moveHeldLock(targetHostPath, fd);
    else
        ::close(fd);
    fd = -1;
}

int commitTemp(int& fd, std::string& tempPath, const std::string& targetHostPath, std::string_view dosName) {
    int error = syncTemp(fd, targetHostPath, dosName);
    if (error == dosOk) error = renameTemp(tempPath, targetHostPath, dosName);
    if (error != dosOk) {
        discardTemp(fd, tempPath);
        return error;
    }
    settleMovedFile(fd, targetHostPath);
    syncDirectory(parentOf(targetHostPath));
    return dosOk;
}

// ---- Record files --------------------------------------------------------------

static void releaseLock(int& fd) { releaseReplacedLock(fd); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : dosName(std::move(other.dosName)),
      hostPath(std::move(other.hostPath)),
      tempPath(std::exchange(other.tempPath, {})),
      fd(std::exchange(other.fd, -1)),
      targetLock(std::exchange(other.targetLock, -1)),
      recordSize(other.recordSize),
      records(other.records),
      writing(std::exchange(other.writing, false)),
      readAhead(std::move(other.readAhead)),
      readAheadOffset(other.readAheadOffset),
      pending(std::move(other.pending)),
      pendingOffset(other.pendingOffset) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        discardTemp(fd, tempPath);
        releaseLock(targetLock);
        dosName = std::move(other.dosName);
        hostPath = std::move(other.hostPath);
        tempPath = std::exchange(other.tempPath, {});
        fd = std::exchange(other.fd, -1);
        targetLock = std::exchange(other.targetLock, -1);
        recordSize = other.recordSize;
        records = other.records;
        writing = std::exchange(other.writing, false);
        readAhead = std::move(other.readAhead);
        readAheadOffset = other.readAheadOffset;
        pending = std::move(other.pending);
        pendingOffset = other.pendingOffset;
    }
    return *this;
}

RecordFile::~RecordFile() {
    discardTemp(fd, tempPath);
    releaseLock(targetLock);
}

static void resetFile(RecordFile& file) { file = RecordFile(); }

// A new file of a shared owner is open only while an operation needs it.
static bool parked(const RecordFile& file) { return file.fd < 0 && file.writing && !file.tempPath.empty(); }

static void park(RecordFile& file) {
    if (file.fd < 0 || !file.writing || sharedOwnerOf(baseName(file.tempPath)).empty()) return;
    ::close(file.fd);  // the owner's lock owns it from here
    file.fd = -1;
}

static void unpark(RecordFile& file) {
    if (!parked(file)) return;
    file.fd = ::open(file.tempPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (file.fd >= 0) return;
    setHostReason("open", file.tempPath, errno);
    RuntimeError(dosErrorFromErrno(errno, true), "write", file.dosName, lastHostReason());
}

namespace {
struct OpenWhileNeeded {
    RecordFile& file;
    bool reopened;
    explicit OpenWhileNeeded(RecordFile& used) : file(used), reopened(parked(used)) { unpark(used); }
    OpenWhileNeeded(const OpenWhileNeeded&) = delete;
    OpenWhileNeeded& operator=(const OpenWhileNeeded&) = delete;
    ~OpenWhileNeeded() {
        if (reopened) park(file);
    }
};
}  // namespace

// The directory of a file by its real path, so that the new file and the
// rename stay in one place however the links on the way change meanwhile.
static std::string inRealDirectory(const std::string& path) {
    // realpath allocates the result, which has to be freed. When the directory can't be resolved
    // the path goes back unchanged, and making the new file then reports the error.
    char* real = ::realpath(parentOf(path).c_str(), nullptr);
    if (real == nullptr) return path;
    std::string directory = real;
    std::free(real);
    const std::size_t cut = path.find_last_of('/');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// Gives the file at the end of a chain of symbolic links. Renaming onto a link would replace the
// link itself and leave the file behind it as it was.
std::string replacedFile(const std::string& hostPath) {
    // Link by link rather than realpath: a link to a file not made yet makes
    // that file, as writing through it would.
    std::string path = hostPath;
    // Ends at the first name that is not a link or doesn't exist; the limit of 40 stops links that
    // lead round in a circle.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return inRealDirectory(path);
        // One byte more than the reported length: if readlink fills the whole buffer, the link has
        // changed since and its target may be cut off, so the original path is returned. Some file
        // systems report 0 as the length, hence the 255.
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
        if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return hostPath;
        target.resize(static_cast<std::size_t>(size));
        // A relative target counts from the link's own directory: "/wp/L" pointing to "sets/F"
        // gives "/wp/sets/F".
        path = target.front() == '/' ? target : parentOf(path) + "/" + target;
    }
    return hostPath;  // a loop: left to fail as the link itself
}

// A target that exists must be a file we may replace.
int checkReplaceable(const std::string& hostPath) {
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) {
        // Missing is made; a loop of links or a path through a file is reported.
        if (errno == ENOENT) return dosOk;
        setHostReason("create", hostPath, errno);
        return dosErrorFromErrno(errno, true);
    }
    if (S_ISDIR(info.st_mode)) {
        setHostReason("create", hostPath, EISDIR);
        return dosAccessDenied;
    }
    if (!S_ISREG(info.st_mode)) {
        setHostReasonText("not a regular file (" + hostPath + ")");
        return dosAccessDenied;
    }
    if (::access(hostPath.c_str(), W_OK) != 0) {
        int error = errno;
        setHostReason("create", hostPath, error);
        return dosErrorFromErrno(error, true);
    }
    return dosOk;
}

int tryCreateRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize) {
    resetFile(file);
    HostPath where = resolveDosPath(dosPath, true);
    if (where.error != dosOk) return where.error;
    if (int error = takePlantedFailure(FileOperation::create, dosPath, where.path)) return error;
    where.path = replacedFile(where.path);
    if (int error = checkReplaceable(where.path)) return error;
    if (int error = lockReplaced(where.path, dosPath, file.targetLock)) return error;
    // Sharing an owner, a file is only checked free: a lock on each of
    // thousands of targets would hold as many descriptors.
    if (sharingOwner) releaseLock(file.targetLock);
    TempFile temp = createTempBeside(where.path, dosPath);
    if (temp.error != dosOk) {
        resetFile(file);
        return temp.error;
    }
    file.dosName = std::string(dosPath);
    file.hostPath = where.path;
    file.tempPath = std::move(temp.path);
    file.fd = temp.fd;
    file.recordSize = recordSize;
    file.records = 0;
    file.writing = true;
    park(file);
    return dosOk;
}

// Both descriptors have just been opened, so this copies from start to end. An update needs the
// whole old content, since it writes over some records and the rest must survive.
static int copyContent(int from, int to, const std::string& fromPath, const std::string& toPath) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            setHostReason("read", fromPath, errno);
            return dosErrorFromErrno(errno, false);
        }
        if (got == 0) return dosOk;
        if (int error = writeAll(to, buffer.data(), static_cast<std::size_t>(got), toPath)) return error;
    }
}

int tryOpenRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize, OpenMode mode) {
    resetFile(file);
    HostPath where = resolveDosPath(dosPath);
    if (where.error != dosOk) return where.error;
    if (int error = takePlantedFailure(FileOperation::open, dosPath)) return error;
    // Only a regular file is a data file: a FIFO or a device would block the
    // open or the reads for ever, a socket cannot be opened at all.
    struct stat info {};
    if (::stat(where.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        setHostReasonText("not a regular file (" + where.path + ")");
        return dosAccessDenied;
    }
    // Not blocking, in case it has been swapped for a FIFO meanwhile.
    int fd = ::open(where.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int error = errno;
        setHostReason("open", where.path, error);
        return dosErrorFromErrno(error, false);
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setHostReasonText("not a regular file (" + where.path + ")");
        ::close(fd);
        return dosAccessDenied;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.dosName = std::string(dosPath);
    file.hostPath = where.path;
    file.recordSize = recordSize;
    file.records = recordSize ? static_cast<std::size_t>(info.st_size) / recordSize : 0;
    if (mode == OpenMode::read) {
        file.fd = fd;
        return dosOk;
    }
    where.path = replacedFile(where.path);
    file.hostPath = where.path;
    int error = checkReplaceable(where.path);
    if (error == dosOk) error = lockReplaced(where.path, dosPath, file.targetLock);
    if (sharingOwner) releaseLock(file.targetLock);
    if (error == dosOk && operationLog.on)
        error = loggedOperation(FileOperation::create, dosPath, where.path);
    TempFile temp;
    if (error == dosOk) {
        temp = createTempBeside(where.path, dosPath);
        error = temp.error;
    }
    if (error == dosOk) error = copyContent(fd, temp.fd, where.path, where.path);
    ::close(fd);
    file.fd = temp.fd;
    file.tempPath = std::move(temp.path);
    if (error != dosOk) {
        resetFile(file);
        return error;
    }
    file.writing = true;
    park(file);
    return dosOk;
}

void createRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize) {
    if (int error = tryCreateRecordFile(file, dosPath, recordSize))
        RuntimeError(error, "create", dosPath, lastHostReason());
}

void openRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize, OpenMode mode) {
    if (int error = tryOpenRecordFile(file, dosPath, recordSize, mode))
        RuntimeError(error, "open", dosPath, lastHostReason());
}

// Includes records written but still waiting in pending.
std::size_t recordCount(const RecordFile& file) { return file.records; }

// Reads ahead and gathers writes in pieces of this size.
constexpr std::size_t bufferSize = 1 << 18;

// Bytes passed to the file at offset; ends the program on error.
static void putBytes(RecordFile& file, std::size_t offset, const char* data, std::size_t size) {
    const OpenWhileNeeded open(file);
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::pwrite(file.fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            int error = put < 0 ? errno : ENOSPC;
            file.pending.clear();
            setHostReason("write", file.hostPath, error);
            RuntimeError(dosErrorFromErrno(error, true), "write", file.dosName, lastHostReason());
        }
        done += static_cast<std::size_t>(put);
    }
}

// Passes the records written so far to the file; ends the program on error.
static void flushPending(RecordFile& file) {
    putBytes(file, file.pendingOffset, file.pending.data(), file.pending.size());
    file.pending.clear();
}

static void checkReadable(const RecordFile& file) {
    if (file.fd < 0 && !parked(file)) {
        setHostReasonText("the file is not open");
        RuntimeError(103, "read", file.dosName, lastHostReason());  // file not open
    }
}

// The index counts from 0: "record 3 is beyond the end of its 3 records" is about the fourth.
[[noreturn]] static void beyondTheEnd(const RecordFile& file, std::size_t index) {
    RuntimeError(dosDiskRead, "read", file.dosName,
                 "record " + std::to_string(index) + " is beyond the end of its " +
                     std::to_string(file.records) + " records (" + file.hostPath + ")");
}

// At least `least` of the `size` bytes at offset read into data; how many
// were. Ends the program on error, at a planted read fault among them too.
static std::size_t readBytes(RecordFile& file, std::size_t offset, char* data, std::size_t size,
                             std::size_t least) {
    const OpenWhileNeeded open(file);
    std::size_t done = 0;
    while (done < least) {
        std::size_t wanted = size - done;
        if (int error = plantedReadFault(file.dosName, offset + done, wanted))
            RuntimeError(error, "read", file.dosName, lastHostReason());
        ssize_t got = ::pread(file.fd, data + done, wanted, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            setHostReason("read", file.hostPath, error);
            RuntimeError(dosErrorFromErrno(error, false), "read", file.dosName, lastHostReason());
        }
        if (got == 0)
            RuntimeError(dosDiskRead, "read", file.dosName, "the file is too short (" + file.hostPath + ")");
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void readRecord(RecordFile& file, std::size_t index, void* record) {
    checkReadable(file);
    if (index >= file.records) beyondTheEnd(file, index);
    if (file.recordSize == 0) return;
    // pread sees only what has reached the file, so waiting writes go out first.
    if (!file.pending.empty()) flushPending(file);
    const std::size_t offset = index * file.recordSize;
    // The whole record must lie in the buffer; one that is there in part is read again from its
    // own start.
    const bool held = offset >= file.readAheadOffset &&
                      offset + file.recordSize <= file.readAheadOffset + file.readAhead.size();
    if (!held) {
        // No more than the rest of the file: a small file gets a small buffer.
        file.readAhead.resize(
            std::max(std::min(bufferSize, (file.records - index) * file.recordSize), file.recordSize));
        file.readAheadOffset = offset;
        // The buffer already has its size and new offset but no data yet. If it were kept after an
        // error, a later call would take its zeros for records.
        try {
            file.readAhead.resize(
                readBytes(file, offset, file.readAhead.data(), file.readAhead.size(), file.recordSize));
        } catch (...) {
            file.readAhead.clear();
            throw;
        }
    }
    std::memcpy(record, file.readAhead.data() + (offset - file.readAheadOffset), file.recordSize);
}

void readRecords(RecordFile& file, std::size_t first, std::size_t count, void* records) {
    checkReadable(file);
    // Those there are, then the first one missing, as one record at a time.
    const std::size_t there = first < file.records ? std::min(count, file.records - first) : 0;
    if (there != 0 && file.recordSize != 0) {
        if (!file.pending.empty()) flushPending(file);
        const std::size_t size = there * file.recordSize;
        // Reads straight into the caller's memory and leaves the read-ahead buffer alone. least
        // equals size here, as no later call could fetch a missing rest.
        readBytes(file, first * file.recordSize, static_cast<char*>(records), size, size);
    }
    // Comes after the reading, so the caller's memory holds the records that exist. With 5
    // records, first 3 and count 4, records 3 and 4 are read and record 5 is reported.
    if (there < count) beyondTheEnd(file, first + there);
}

static void writeBytes(RecordFile& file, std::size_t offset, const char* data, std::size_t size) {
    if (!file.writing || (file.fd < 0 && !parked(file))) {
        setHostReasonText("the file is not open for writing");
        RuntimeError(dosAccessDenied, "write", file.dosName, lastHostReason());
    }
    if (int error = takePlantedFailure(FileOperation::write, file.dosName))
        RuntimeError(error, "write", file.dosName, lastHostReason());
    file.readAhead.clear();
    const bool follows = !file.pending.empty() && offset == file.pendingOffset + file.pending.size();
    if (!follows || file.pending.size() + size > bufferSize) {
        if (!file.pending.empty()) flushPending(file);
        file.pendingOffset = offset;
    }
    // A large piece goes to the file as it is.
    if (file.pending.empty() && size >= bufferSize) return putBytes(file, offset, data, size);
    file.pending.insert(file.pending.end(), data, data + size);
    if (file.pending.size() >= bufferSize) flushPending(file);
}

void writeRecord(RecordFile& file, std::size_t index, const void* record) {
    writeBytes(file, index * file.recordSize, static_cast<const char*>(record), file.recordSize);
    // The count only grows: writing over an existing record leaves it as it was, and writing
    // record 9 to an empty file makes it 10.
    if (index + 1 > file.records) file.records = index + 1;
}

void writeRecords(RecordFile& file, std::size_t first, std::size_t count, const void* records) {
    // Returns before the file is checked, as a loop of no writeRecord calls would.
    if (count == 0) return;
    writeBytes(file, first * file.recordSize, static_cast<const char*>(records), count * file.recordSize);
    if (first + count > file.records) file.records = first + count;
}

void closeRecordFile(RecordFile& file) {
    unpark(file);
    if (file.fd < 0) {
        file.writing = false;
        return;
    }
    if (!file.writing) {
        ::close(file.fd);
        file.fd = -1;
        return;
    }
    if (!file.pending.empty()) {
        try {
            flushPending(file);
        } catch (const ProgramEnd&) {
            file.writing = false;
            discardTemp(file.fd, file.tempPath);
            releaseLock(file.targetLock);
            throw;
        }
    }
    int error = commitTemp(file.fd, file.tempPath, file.hostPath, file.dosName);
    file.writing = false;
    releaseLock(file.targetLock);
    if (error != dosOk) RuntimeError(error, "close", file.dosName, lastHostReason());
}

void syncRecordFile(RecordFile& file) {
    if (!file.writing || (file.fd < 0 && !parked(file))) return;
    if (!file.pending.empty()) flushPending(file);
    const OpenWhileNeeded open(file);
    if (int error = syncTemp(file.fd, file.hostPath, file.dosName))
        RuntimeError(error, "close", file.dosName, lastHostReason());
}

// ---- Two files replaced together ------------------------------------------------

// The record, made and locked before anything is in it: a settler that
// took it for one cut short first makes us start again.
static int createPairRecord(const std::string& path, int& fd) {
    if (int error = takePlantedFailure(FileOperation::create, "PAIR", path)) return error;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST && attempt > 0) {
            ::usleep(1000);  // the settler that took it is removing it
            continue;
        }
        if (fd < 0) {
            setHostReason("create", path, errno);
            return dosErrorFromErrno(errno, true);
        }
        if (claimNewFile(fd, path) != Claim::lost) return dosOk;
        ::close(fd);
        fd = -1;
    }
    setHostReason("create", path, EEXIST);
    return dosAccessDenied;
}

// Removed while still locked, then the lock goes.
static void removePairRecord(const std::string& path, int& fd) {
    ::unlink(path.c_str());
    syncDirectory(parentOf(path));
    releaseLock(fd);
}

static int writePairRecord(const std::string& path, const std::string& content, int& fd) {
    if (int error = createPairRecord(path, fd)) return error;
    int error = takePlantedFailure(FileOperation::write, "PAIR");
    if (error == dosOk) error = writeAll(fd, content.data(), content.size(), path);
    if (error == dosOk) error = takePlantedFailure(FileOperation::flush, "PAIR");
    if (error == dosOk && ::fsync(fd) != 0) {
        setHostReason("flush", path, errno);
        error = dosErrorFromErrno(errno, true);
    }
    if (error == dosOk) noteFileFlushed(fd);
    if (error != dosOk) removePairRecord(path, fd);
    syncDirectory(parentOf(path));
    return error;
}

// A file written where its DOS name names it, not through a link.
static bool inItsOwnPlace(const RecordFile& file) {
    const HostPath where = resolveDosPath(file.dosName, true);
    return where.error == dosOk && inRealDirectory(where.path) == file.hostPath;
}

// The two files of one menu set, NAME.MNU and NAME.HGS, in one directory
// where the settling of that directory finds their record: the menu file,
// else null.
static const RecordFile* menuOfPair(const RecordFile& first, const RecordFile& second) {
    const std::string one = lastComponent(first.dosName), other = lastComponent(second.dosName);
    if (one.size() != other.size() || one.size() < 5 ||
        parentOf(first.hostPath) != parentOf(second.hostPath) ||
        !equalNoCase(std::string_view(one).substr(0, one.size() - 4),
                     std::string_view(other).substr(0, one.size() - 4)))
        return nullptr;
    const std::string_view a = std::string_view(one).substr(one.size() - 4),
                           b = std::string_view(other).substr(one.size() - 4);
    const RecordFile* menu = equalNoCase(a, ".MNU") && equalNoCase(b, ".HGS")   ? &first
                             : equalNoCase(a, ".HGS") && equalNoCase(b, ".MNU") ? &second
                                                                                : nullptr;
    return menu != nullptr && isDosName(lastComponent(menu->dosName)) && inItsOwnPlace(first) &&
                   inItsOwnPlace(second)
               ? menu
               : nullptr;
}

void closeRecordFilePair(RecordFile& first, RecordFile& second) {
    unpark(first);
    unpark(second);
    const RecordFile* menu = menuOfPair(first, second);
    if (!first.writing || first.fd < 0 || !second.writing || second.fd < 0 || menu == nullptr) {
        // A set whose files lie in two directories, through links, is
        // written as two files on their own: no record could settle both.
        closeRecordFile(first);
        closeRecordFile(second);
        return;
    }
    // Until both have moved, an error leaves both old files: the new ones go
    // with their RecordFiles.
    for (RecordFile* file : {&first, &second}) {
        if (!file->pending.empty()) flushPending(*file);
        if (int error = syncTemp(file->fd, file->hostPath, file->dosName))
            RuntimeError(error, "close", file->dosName, lastHostReason());
    }
    for (RecordFile* file : {&first, &second}) {
        if (int error = checkReplaceable(file->hostPath))
            RuntimeError(error, "close", file->dosName, lastHostReason());
    }
    const std::string directory = parentOf(first.hostPath);
    const std::string recordPath = (directory == "/" ? "" : directory) + "/." + lastComponent(menu->dosName) +
                                   ".vl" + std::to_string(::getpid()) + "-" + std::string(pairTag);
    std::string record;
    for (const std::string& field :
         {std::string(pairRecordFirst), baseName(first.tempPath), baseName(first.hostPath),
          baseName(second.tempPath), baseName(second.hostPath), std::string(pairRecordLast)})
        record += field + '\0';
    int recordLock = -1;
    if (int error = writePairRecord(recordPath, record, recordLock))
        RuntimeError(error, "close", first.dosName, lastHostReason());
    if (int error = renameTemp(first.tempPath, first.hostPath, first.dosName)) {
        removePairRecord(recordPath, recordLock);
        RuntimeError(error, "close", first.dosName, lastHostReason());
    }
    first.writing = false;
    if (int error = renameTemp(second.tempPath, second.hostPath, second.dosName)) {
        // The record keeps the new file, unlocked for the next settling to
        // finish the pair.
        second.tempPath.clear();
        second.writing = false;
        releaseLock(second.fd);
        settleMovedFile(first.fd, first.hostPath);
        releaseLock(recordLock);
        RuntimeError(error, "close", second.dosName, lastHostReason());
    }
    second.writing = false;
    // Both new files stay locked until both are in place.
    for (RecordFile* file : {&first, &second}) {
        settleMovedFile(file->fd, file->hostPath);
        releaseLock(file->targetLock);
    }
    syncDirectory(directory);
    int error = takePlantedFailure(FileOperation::erase, "PAIR", recordPath);
    if (error == dosOk && ::unlink(recordPath.c_str()) != 0) {
        setHostReason("erase", recordPath, errno);
        error = dosErrorFromErrno(errno, true);
    }
    releaseLock(recordLock);
    if (error != dosOk) RuntimeError(error, "erase", recordPath, lastHostReason());
    syncDirectory(directory);
}

// ---- Text files --------------------------------------------------------------

static TextFile readLines(std::string_view dosPath);

std::vector<std::string> readTextLines(std::string_view dosPath) { return readTextFile(dosPath).lines; }

TextFile readTextFile(std::string_view dosPath) {
    // Running out of memory while reading is reported with the file's name, which programExitCode
    // could no longer supply.
    try {
        return readLines(dosPath);
    } catch (const std::bad_alloc&) {
        RuntimeError(dosNoMemory, "read", dosPath, "out of memory");
    }
}

static TextFile readLines(std::string_view dosPath) {
    RecordFile file;
    // Opened with records of one byte to get the checks for a regular file and the error reports;
    // the reading itself goes through the descriptor.
    openRecordFile(file, dosPath, 1);
    std::string text;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        std::size_t wanted = buffer.size();
        // The text gathered so far gives the offset, so a fault after 100 bytes first cuts a read
        // to 100 and then strikes.
        if (int error = plantedReadFault(dosPath, text.size(), wanted))
            RuntimeError(error, "read", dosPath, lastHostReason());
        ssize_t got = ::read(file.fd, buffer.data(), wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            setHostReason("read", file.hostPath, error);
            RuntimeError(dosErrorFromErrno(error, false), "read", dosPath, lastHostReason());
        }
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    closeRecordFile(file);

    // As DOS reads text, Ctrl-Z ends it.
    TextFile result;
    std::size_t end = text.find('\x1a');
    if (end != std::string::npos) {
        // Begins with the Ctrl-Z itself, so writeTextLines can put it back just by appending
        // afterEnd.
        result.afterEnd = text.substr(end);
        text.resize(end);
    }
    std::vector<std::string>& lines = result.lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        const bool ended = stop != std::string::npos;
        std::string line = text.substr(start, ended ? stop - start : std::string::npos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A last line without an end is kept, but nothing is added for an empty rest: "A\r\n\r\nB"
        // gives "A", "" and "B", while a lone CR at the end of the text gives no line.
        if (ended || !line.empty()) lines.push_back(std::move(line));
        start = ended ? stop + 1 : text.size();
    }
    return result;
}

void writeTextLines(std::string_view dosPath, const std::vector<std::string>& lines,
                    std::string_view afterEnd) {
    // The whole text is put together before a file is made. A last line that had no end when it
    // was read gets CR LF here.
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    text += afterEnd;
    RecordFile file;
    createRecordFile(file, dosPath, 1);
    // With no lines and no afterEnd nothing is written, and closing still replaces the target with
    // an empty file.
    if (!text.empty()) writeBytes(file, 0, text.data(), text.size());
    // writeBytes doesn't keep the count; with records of one byte it equals the length of the
    // text.
    file.records = text.size();
    closeRecordFile(file);
}

// ---- Erase ------------------------------------------------------------------------

void eraseFile(std::string_view dosPath) {
    HostPath where = resolveDosPath(dosPath);
    if (where.error != dosOk) RuntimeError(where.error, "erase", dosPath, lastHostReason());
    if (int error = takePlantedFailure(FileOperation::erase, dosPath, where.path))
        RuntimeError(error, "erase", dosPath, lastHostReason());
    struct stat info {};
    if (::lstat(where.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        setHostReason("erase", where.path, EISDIR);
        RuntimeError(dosAccessDenied, "erase", dosPath, lastHostReason());
    }
    if (::unlink(where.path.c_str()) != 0) {
        int error = errno;
        setHostReason("erase", where.path, error);
        RuntimeError(dosErrorFromErrno(error, true), "erase", dosPath, lastHostReason());
    }
}
