// Record files and text files with DOS error numbers. Nothing is written in
// place: a new file is written beside the old one and moved over it on close.

#include "dos/dos.h"
#include "dos/host.h"

#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <new>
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

void clearFileFailures() { plantedFailures.clear(); }

// Compares the last component only, and an entry with an empty name matches any file. Of several
// matches the one planted first is taken.
static std::vector<PlantedFailure>::iterator plantedFor(FileOperation operation, std::string_view dosName) {
    const std::string name = lastComponent(dosName);
    return std::find_if(plantedFailures.begin(), plantedFailures.end(), [&](const PlantedFailure& planted) {
        return planted.operation == operation && (planted.name.empty() || equalNoCase(planted.name, name));
    });
}

// The error is copied out first because erasing the entry invalidates the iterator.
static int usePlanted(std::vector<PlantedFailure>::iterator planted) {
    const int error = planted->error;
    plantedFailures.erase(planted);
    // SIGKILL lets no destructor run, so new files and pair records stay on disk as after a real
    // kill.
    if (error == plantedKill) ::kill(::getpid(), SIGKILL);
    hostReason = "failure planted by a test (DOS error " + std::to_string(error) + ")";
    return error;
}

int takePlantedFailure(FileOperation operation, std::string_view dosName) {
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

// Throws instead of calling exit, so that the stack unwinds and unclosed RecordFiles discard their
// new files.
void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }

// One statement: the error, the operation, the file and why.
void RuntimeError(int error, std::string_view operation, std::string_view dosName, std::string_view reason) {
    ShutdownConsole();
    std::string report = "Runtime error " + std::to_string(error) + " at " + std::string(operation);
    const std::string name = displayName(dosName);
    if (!name.empty()) report += " " + name;
    // A host file named once is enough.
    const std::string same = " (" + name + ")";
    // With the name "/wp/VL.SET", the reason "Permission denied (/wp/VL.SET)" is cut to
    // "Permission denied", as the name stands in the report already.
    if (!name.empty() && reason.ends_with(same)) reason.remove_suffix(same.size());
    if (!reason.empty()) report += ": " + std::string(reason);
    WriteStandardOutput(report + "\n");
    EndProgram(error);
}

// ---- Writing beside the old file --------------------------------------------------

static std::string parentOf(const std::string& hostPath) {
    // "/wp/VL.SET" gives "/wp", "/VL.SET" gives "/", and "VL.SET" gives ".".
    std::size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : hostPath.substr(0, cut);
}

// A rename changes the directory, so flushing the file alone doesn't make its new name durable.
// Errors are ignored: the move has already taken place and callers have nothing to undo.
static void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Empty text is refused as well; the functions that test tags below rely on that when ownerOf
// finds no mark.
static bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// ".NAME.vl<pid>-<tag>": the process that made it, or 0 for another name.
static long ownerOf(std::string_view name, std::string_view& tag) {
    // Searches from the end because NAME may itself contain ".vl". In ".VL.SET.vl1234-7" the owner
    // is 1234 and the tag "7"; a mark before position 2 would leave no NAME.
    const std::size_t mark = name.rfind(".vl");
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2) return 0;
    const std::string_view rest = name.substr(mark + 3);
    const std::size_t dash = rest.find('-');
    // At most nine digits, so that std::stol can't overflow even where long has 32 bits.
    if (dash == std::string_view::npos || dash > 9 || !allDigits(rest.substr(0, dash))) return 0;
    tag = rest.substr(dash + 1);
    return std::stol(std::string(rest.substr(0, dash)));
}

// A new file: ".NAME.vl<pid>-<n>".
static long temporaryFileOwner(std::string_view name) {
    std::string_view tag;
    const long owner = ownerOf(name, tag);
    // For a foreign name the tag is still empty, which gives 0. The tag "pair" is not digits, so a
    // pair record is not taken for a new file.
    return allDigits(tag) ? owner : 0;
}

// The record of a pending pair: ".NAME.vl<pid>-pair".
constexpr std::string_view pairTag = "pair";
static long pairRecordOwner(std::string_view name) {
    std::string_view tag;
    const long owner = ownerOf(name, tag);
    return tag == pairTag ? owner : 0;
}

// A process killed but not yet reaped by its parent runs no more either.
static bool stillRunning(long process) {
    // Signal 0 sends nothing and just asks whether the process exists. Any error but ESRCH, such
    // as EPERM for another user's process, means that it does.
    if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) return false;
    const std::string statPath = "/proc/" + std::to_string(process) + "/stat";
    int fd = ::open(statPath.c_str(), O_RDONLY | O_CLOEXEC);
    // In doubt the process counts as running: a leftover kept too long does no harm, but removing
    // the file of a live process would lose its data.
    if (fd < 0) return true;
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0) return true;
    // "pid (name) state ...": the name may hold anything, the state follows its last ")".
    const std::string_view stat(buffer, static_cast<std::size_t>(got));
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos || close + 2 >= stat.size()) return true;
    // Skips the bracket and the blank after it: in "12 (vl) Z 1" the state is Z.
    const char state = stat[close + 2];
    // Z is a process that has ended but is not yet reaped, X a dead one.
    return state != 'Z' && state != 'X';
}

// The record: a first field naming its kind, then the new file and the
// target of each file of the pair, then a last field; NUL after each. A
// record cut short was never followed by a rename.
constexpr std::string_view pairRecordFirst = "vlpair", pairRecordLast = "end";

static std::vector<std::string> recordFields(const std::string& path) {
    std::vector<std::string> fields;
    // A symbolic link in the record's place is refused, and a FIFO can't block the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return fields;
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A record holds a few paths, so a content beyond 64 KiB is not read further. A read error
        // also ends the loop, and the test for wholeness in finishPair judges what was read.
        if (got <= 0 || content.size() > 65536) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Only fields closed by a NUL count. In a record cut off inside "end" that last field is
    // missing, so it can't pass as whole.
    for (std::size_t start = 0, end; (end = content.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(content.substr(start, end - start));
    return fields;
}

// Finishes the pair a record names: every new file still there is moved
// over its target. A record that is not whole is only removed: no rename
// came before it was, and the new files go as leftovers.
static void finishPair(const std::string& directory, const std::string& recordPath) {
    const std::vector<std::string> fields = recordFields(recordPath);
    // The first field, two for each file and the last field make an even number: 1 + 2 * 2 + 1 = 6
    // for a pair.
    bool whole = fields.size() >= 4 && fields.size() % 2 == 0 && fields.front() == pairRecordFirst &&
                 fields.back() == pairRecordLast;
    // Only new files beside their own targets.
    for (std::size_t k = 1; whole && k + 1 < fields.size(); k += 2) {
        const std::string& temp = fields[k];
        const std::string& target = fields[k + 1];
        const std::size_t cut = temp.find_last_of('/');
        // The new file must bear a name as createTempBeside makes it and lie in the same directory
        // as its target; one entry that doesn't fit makes the whole record invalid.
        whole = cut != std::string::npos && temporaryFileOwner(std::string_view(temp).substr(cut + 1)) > 0 &&
                parentOf(temp) == parentOf(target) && !target.empty() && target.back() != '/';
    }
    if (whole) {
        // Can be repeated after another kill: files already moved are passed over and the others
        // are moved.
        for (std::size_t k = 1; k + 1 < fields.size(); k += 2) {
            struct stat info {};
            if (::lstat(fields[k].c_str(), &info) != 0) continue;  // moved already
            if (!S_ISREG(info.st_mode) || ::rename(fields[k].c_str(), fields[k + 1].c_str()) != 0)
                return;  // the record stays for the next try
            syncDirectory(parentOf(fields[k + 1]));
        }
    }
    ::unlink(recordPath.c_str());
    // Comes after the moves were flushed, so the record doesn't vanish from disk before the
    // renames it stands for.
    syncDirectory(directory);
}

// New files that a killed rewrite left behind, and the pending pairs of
// killed processes, in one pass over the directory. Only those of processes
// that no longer run: another running program may be writing its own. Pairs
// are finished first, so that a new file a pair still needs is not taken for
// a leftover.
static void removeLeftovers(const std::string& directory) {
    DIR* listing = ::opendir(directory.c_str());
    // Clearing up is an extra: a directory that can't be listed is left as it is, and the caller's
    // own work goes on.
    if (listing == nullptr) return;
    // Names are collected first and acted on after the loop, because the moves and removals change
    // the directory being listed.
    std::vector<std::string> records, leftovers;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(listing)) {
        // Ours too: one thread, so no pair of ours is under way here.
        if (const long owner = pairRecordOwner(entry->d_name); owner > 0) {
            if (owner == self || !stillRunning(owner)) records.emplace_back(entry->d_name);
        } else if (const long maker = temporaryFileOwner(entry->d_name);
                   maker > 0 && maker != self && !stillRunning(maker)) {
            // New files of this very process don't get here, since another open RecordFile may
            // still be writing to one.
            leftovers.emplace_back(entry->d_name);
        }
    }
    // For the root the prefix is empty, so the path becomes "/name" and not "//name".
    for (const std::string& name : records)
        finishPair(directory, (directory == "/" ? "" : directory) + "/" + name);
    // A name collected above may have been moved by finishPair in the meantime; the lookup then
    // fails and it is skipped. Links are not followed, so just regular files go.
    for (const std::string& name : leftovers) {
        struct stat info {};
        if (::fstatat(::dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
    ::closedir(listing);
}

// Returns quietly when the directory can't be found: there is then nothing to finish, and whoever
// opens a file there reports the error.
void finishInterruptedRewrites(std::string_view dosDirectory) {
    HostPath where = resolveDosPath(dosDirectory);
    if (where.error != dosOk) return;
    struct stat info {};
    if (::stat(where.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    removeLeftovers(where.path);
}

// The new file lies in the target's own directory because rename replaces a file in one step only
// within one file system. The caller owns the descriptor and the path until commitTemp or
// discardTemp has dealt with them.
TempFile createTempBeside(const std::string& targetHostPath) {
    TempFile temp;
    const std::string directory = parentOf(targetHostPath);
    // Done before the new file is made, so every rewrite also clears what killed processes left
    // beside its target.
    removeLeftovers(directory);
    const std::size_t cut = targetHostPath.find_last_of('/');
    const std::string base = cut == std::string::npos ? targetHostPath : targetHostPath.substr(cut + 1);
    struct stat old {};
    const bool replacing = ::stat(targetHostPath.c_str(), &old) == 0;
    // Counts on over all calls, so two files open at once for the same target get different names.
    static unsigned counter = 0;
    // O_EXCL refuses a name that exists, perhaps from an earlier process with the same number; the
    // next counter value is then tried, up to 100 times. For "VL.SET" in the current directory
    // process 1234 begins with ".VL.SET.vl1234-1".
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A leading dot keeps it out of directory searches.
        std::string path = (directory == "." ? std::string() : directory + (directory == "/" ? "" : "/")) +
                           "." + base + ".vl" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            int error = errno;
            // The reason names the target, as the name of the new file would tell the user
            // nothing.
            setHostReason("create", targetHostPath, error);
            // Making a file fails for want of its directory.
            temp.error = error == ENOENT ? dosPathNotFound : dosErrorFromErrno(error, true);
            return temp;
        }
        // Owner first, mode second: changing the owner can clear the set-user-ID and set-group-ID
        // bits, which fchmod then puts back. fchmod is also free of the umask that open applied.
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
    // Reached when all 100 names were taken.
    setHostReason("create", targetHostPath, EEXIST);
    temp.error = dosAccessDenied;
    return temp;
}

// Leaves the descriptor at -1 and the path empty, so a second call does nothing. The destructor,
// the move assignment and the error paths rely on this. For a file opened to read there is no new
// file, and it just closes the descriptor.
void discardTemp(int& fd, std::string& tempPath) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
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

// The new file whole on disk, and closed.
static int syncTemp(int& fd, const std::string& targetHostPath, std::string_view dosName) {
    int error = takePlantedFailure(FileOperation::flush, dosName);
    // The content has to be on disk before the rename. Otherwise a power failure could leave the
    // target's name on a file whose data was not yet written, with the old file gone.
    if (error == dosOk && ::fsync(fd) != 0) {
        setHostReason("flush", targetHostPath, errno);
        error = dosErrorFromErrno(errno, true);
    }
    if (error == dosOk) {
        // The descriptor is forgotten even when close reports an error: Linux has released it by
        // then, and a second close could hit a file opened since.
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            setHostReason("close", targetHostPath, errno);
            error = dosErrorFromErrno(errno, true);
        }
    }
    return error;
}

// Moves the new file over the target; tempPath is cleared once it has moved.
static int renameTemp(std::string& tempPath, const std::string& targetHostPath, std::string_view dosName) {
    // On failure tempPath stays set, so the new file can still be found and discarded.
    if (int error = takePlantedFailure(FileOperation::rename, dosName)) return error;
    if (::rename(tempPath.c_str(), targetHostPath.c_str()) != 0) {
        // Saved at once, because later calls may change errno.
        int failure = errno;
        setHostReason("replace", targetHostPath, failure);
        return dosErrorFromErrno(failure, true);
    }
    tempPath.clear();
    return dosOk;
}

// Flush and close, rename, then flush the directory. Until the rename the old file is untouched,
// and a failure up to there removes the new one. On return fd is -1 and tempPath empty either way.
int commitTemp(int& fd, std::string& tempPath, const std::string& targetHostPath, std::string_view dosName) {
    int error = syncTemp(fd, targetHostPath, dosName);
    if (error == dosOk) error = renameTemp(tempPath, targetHostPath, dosName);
    if (error != dosOk) {
        discardTemp(fd, tempPath);
        return error;
    }
    syncDirectory(parentOf(targetHostPath));
    return dosOk;
}

// ---- Record files --------------------------------------------------------------

RecordFile::RecordFile(RecordFile&& other) noexcept
    : dosName(std::move(other.dosName)),
      hostPath(std::move(other.hostPath)),
      tempPath(std::exchange(other.tempPath, {})),
      fd(std::exchange(other.fd, -1)),
      recordSize(other.recordSize),
      records(other.records),
      writing(std::exchange(other.writing, false)),
      readAhead(std::move(other.readAhead)),
      readAheadOffset(other.readAheadOffset),
      pending(std::move(other.pending)),
      pendingOffset(other.pendingOffset) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        // What this object held must go first, or its descriptor would leak and its new file stay
        // on disk.
        discardTemp(fd, tempPath);
        dosName = std::move(other.dosName);
        hostPath = std::move(other.hostPath);
        // Emptied in the source, together with fd, so that its destructor neither closes the
        // descriptor nor removes the new file that now belongs here.
        tempPath = std::exchange(other.tempPath, {});
        fd = std::exchange(other.fd, -1);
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

// This is how a run-time error during a rewrite keeps the old file: unwinding destroys the
// RecordFile before any rename.
RecordFile::~RecordFile() { discardTemp(fd, tempPath); }

// Besides closing, this empties both buffers and the counts, so that a RecordFile used again can't
// serve records of the file before.
static void resetFile(RecordFile& file) {
    discardTemp(file.fd, file.tempPath);
    file = RecordFile();
}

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
    // A target that doesn't exist is fine, as it is about to be made.
    if (::stat(hostPath.c_str(), &info) != 0) return dosOk;
    if (S_ISDIR(info.st_mode)) {
        setHostReason("create", hostPath, EISDIR);
        return dosAccessDenied;
    }
    if (!S_ISREG(info.st_mode)) {
        setHostReasonText("not a regular file (" + hostPath + ")");
        return dosAccessDenied;
    }
    // rename needs write permission on the directory, not on the file, so without this test a
    // read-only file would be replaced without a word.
    if (::access(hostPath.c_str(), W_OK) != 0) {
        int error = errno;
        setHostReason("create", hostPath, error);
        return dosErrorFromErrno(error, true);
    }
    return dosOk;
}

int tryCreateRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize) {
    // Whatever the RecordFile held before is discarded, even when this call then fails.
    resetFile(file);
    HostPath where = resolveDosPath(dosPath, true);
    if (where.error != dosOk) return where.error;
    if (int error = takePlantedFailure(FileOperation::create, dosPath)) return error;
    where.path = replacedFile(where.path);
    // The links are followed first, so that the check, the new file and the later rename all
    // concern the same file.
    if (int error = checkReplaceable(where.path)) return error;
    TempFile temp = createTempBeside(where.path);
    if (temp.error != dosOk) return temp.error;
    // Filled in only once the new file exists; after an earlier return the RecordFile is still
    // closed and empty.
    file.dosName = std::string(dosPath);
    file.hostPath = where.path;
    file.tempPath = std::move(temp.path);
    file.fd = temp.fd;
    file.recordSize = recordSize;
    file.records = 0;
    file.writing = true;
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
    // Tested before opening because opening a device can itself have effects; a missing file is
    // left to open, which reports why.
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
    // Tested again on the descriptor, since the name may have come to mean another file between
    // stat and open. The size used below also comes from this call.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setHostReasonText("not a regular file (" + where.path + ")");
        ::close(fd);
        return dosAccessDenied;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.dosName = std::string(dosPath);
    file.hostPath = where.path;
    file.recordSize = recordSize;
    // A part of a record at the end doesn't count: 1000 bytes at 444 each are 2 records, and the
    // last 112 bytes can't be reached by readRecord, though an update still copies them.
    file.records = recordSize ? static_cast<std::size_t>(info.st_size) / recordSize : 0;
    if (mode == OpenMode::read) {
        file.fd = fd;
        return dosOk;
    }
    where.path = replacedFile(where.path);
    // From here on it is an update: the old file is just the source of the copy, and hostPath
    // names the file to be replaced.
    file.hostPath = where.path;
    int error = checkReplaceable(where.path);
    TempFile temp;
    if (error == dosOk) {
        temp = createTempBeside(where.path);
        error = temp.error;
    }
    if (error == dosOk) error = copyContent(fd, temp.fd, where.path, where.path);
    ::close(fd);
    // Handed over before the error is looked at, so that resetFile closes and removes the new file
    // when the copy failed.
    file.fd = temp.fd;
    file.tempPath = std::move(temp.path);
    if (error != dosOk) {
        resetFile(file);
        return error;
    }
    file.writing = true;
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
    std::size_t done = 0;
    while (done < size) {
        // The offset is given explicitly, so the position where copyContent left the descriptor
        // doesn't matter. A write beyond the end leaves a gap that reads as zeros.
        ssize_t put = ::pwrite(file.fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            int error = put < 0 ? errno : ENOSPC;
            // Dropped so that no later flush offers the same bytes again. data may point into this
            // buffer and is not used any more after this.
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

// A file that was closed is caught here as well, because closing sets the descriptor to -1.
static void checkReadable(const RecordFile& file) {
    if (file.fd < 0) {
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
    std::size_t done = 0;
    // Stops as soon as least bytes are there, so a fault lying further on strikes only when its
    // record is asked for. With records of 444 bytes and a fault after 1000, the first read gives
    // 1000 bytes, which serve records 0 and 1. Record 2 starts at 888: 112 bytes come, then the
    // request at 1000 fails.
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
        // The end comes too early when the file has shrunk since its records were counted.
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
    // Also refuses a file opened to read, whose descriptor is that of the original file and not of
    // a new one.
    if (!file.writing || file.fd < 0) {
        setHostReasonText("the file is not open for writing");
        RuntimeError(dosAccessDenied, "write", file.dosName, lastHostReason());
    }
    if (int error = takePlantedFailure(FileOperation::write, file.dosName))
        RuntimeError(error, "write", file.dosName, lastHostReason());
    // The write may change bytes that were read ahead, so they are dropped and read again when
    // needed.
    file.readAhead.clear();
    const bool follows = !file.pending.empty() && offset == file.pendingOffset + file.pending.size();
    // pending holds one unbroken stretch that starts at pendingOffset. A write elsewhere, or one
    // that would make it too long, sends the stretch out and begins a new one. Records 0 and 1 of
    // 444 bytes gather as 888 bytes; record 5 at offset 2220 doesn't follow them, so they are
    // flushed.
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
    // Closing a second time, or closing a file that was not opened, does nothing.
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
        // A failed flush discards the new file at once, without waiting for the destructor, and
        // the old file stays in place.
        try {
            flushPending(file);
        } catch (const ProgramEnd&) {
            file.writing = false;
            discardTemp(file.fd, file.tempPath);
            throw;
        }
    }
    int error = commitTemp(file.fd, file.tempPath, file.hostPath, file.dosName);
    // Cleared before the report: commitTemp has dealt with the new file either way, so nothing is
    // left to write.
    file.writing = false;
    if (error != dosOk) RuntimeError(error, "close", file.dosName, lastHostReason());
}

// ---- Two files replaced together ------------------------------------------------

static int writePairRecord(const std::string& path, const std::string& content) {
    if (int error = takePlantedFailure(FileOperation::create, "PAIR")) return error;
    // The name holds only the target and the process number, and O_EXCL makes this fail if a
    // record of that name is still there, instead of writing over it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        setHostReason("create", path, errno);
        return dosErrorFromErrno(errno, true);
    }
    int error = takePlantedFailure(FileOperation::write, "PAIR");
    if (error == dosOk) error = writeAll(fd, content.data(), content.size(), path);
    if (error == dosOk) error = takePlantedFailure(FileOperation::flush, "PAIR");
    // The record has to be on disk before the first rename. If it could be lost, a crash between
    // the two moves would leave one new and one old file, and nothing to show that they belong
    // together.
    if (error == dosOk && ::fsync(fd) != 0) {
        setHostReason("flush", path, errno);
        error = dosErrorFromErrno(errno, true);
    }
    ::close(fd);
    // A record that could not be written whole is of no use, and nothing has moved yet.
    if (error != dosOk) ::unlink(path.c_str());
    syncDirectory(parentOf(path));
    return error;
}

void closeRecordFilePair(RecordFile& first, RecordFile& second) {
    // Without two files being written there is no pair to keep together; closeRecordFile copes
    // with a file that is closed or only read.
    if (!first.writing || first.fd < 0 || !second.writing || second.fd < 0) {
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
    // Time has passed since the files were opened, so the targets are checked once more while
    // giving up still changes nothing.
    for (RecordFile* file : {&first, &second}) {
        if (int error = checkReplaceable(file->hostPath))
            RuntimeError(error, "close", file->dosName, lastHostReason());
    }
    // The record lives where the names point, where the next start looks.
    const std::string directory = parentOf(resolveDosPath(first.dosName, true).path);
    // For "/wp/VL.MNU" and process 1234 the record is "/wp/.VL.MNU.vl1234-pair", the form that
    // pairRecordOwner recognises.
    const std::size_t cut = first.hostPath.find_last_of('/');
    const std::string recordPath = (directory == "/" ? "" : directory) + "/." +
                                   first.hostPath.substr(cut == std::string::npos ? 0 : cut + 1) + ".vl" +
                                   std::to_string(::getpid()) + "-" + std::string(pairTag);
    std::string record;
    // finishPair reads these by position: fields 1 and 2 are the first new file and its target,
    // fields 3 and 4 the second.
    for (std::string_view field : {std::string_view(pairRecordFirst), std::string_view(first.tempPath),
                                   std::string_view(first.hostPath), std::string_view(second.tempPath),
                                   std::string_view(second.hostPath), std::string_view(pairRecordLast)}) {
        record += field;
        record += '\0';
    }
    // Once this has succeeded, a kill no longer leaves the old pair: the next clearing up moves
    // both new files into place.
    if (int error = writePairRecord(recordPath, record))
        RuntimeError(error, "close", first.dosName, lastHostReason());
    // Nothing has moved yet, so the record is withdrawn and both old files stay. Unwinding then
    // removes the new files.
    if (int error = renameTemp(first.tempPath, first.hostPath, first.dosName)) {
        ::unlink(recordPath.c_str());
        syncDirectory(directory);
        RuntimeError(error, "close", first.dosName, lastHostReason());
    }
    first.writing = false;
    // The first file is already replaced, so going back is no longer possible and the pair has to
    // be completed later.
    if (int error = renameTemp(second.tempPath, second.hostPath, second.dosName)) {
        // The record keeps the new file: the next start finishes the pair.
        second.tempPath.clear();
        second.writing = false;
        RuntimeError(error, "close", second.dosName, lastHostReason());
    }
    second.writing = false;
    // Both moves must be durable before the record goes; otherwise a crash could undo one of them
    // with no record left to repeat it.
    syncDirectory(parentOf(first.hostPath));
    if (parentOf(second.hostPath) != parentOf(first.hostPath)) syncDirectory(parentOf(second.hostPath));
    // An error from here on ends the program although both files are in place. The record left
    // behind does no harm: finishPair finds both new files gone and just removes it.
    int error = takePlantedFailure(FileOperation::erase, "PAIR");
    if (error == dosOk && ::unlink(recordPath.c_str()) != 0) {
        setHostReason("erase", recordPath, errno);
        error = dosErrorFromErrno(errno, true);
    }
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
    if (int error = takePlantedFailure(FileOperation::erase, dosPath))
        RuntimeError(error, "erase", dosPath, lastHostReason());
    struct stat info {};
    // lstat doesn't follow a link, so a link to a directory passes and is itself removed. A real
    // directory is refused here because the error unlink gives for one differs between systems.
    if (::lstat(where.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        setHostReason("erase", where.path, EISDIR);
        RuntimeError(dosAccessDenied, "erase", dosPath, lastHostReason());
    }
    // Removes the name as it stands: for a symbolic link the link goes and its file stays, unlike
    // a rewrite, which follows links.
    if (::unlink(where.path.c_str()) != 0) {
        int error = errno;
        setHostReason("erase", where.path, error);
        RuntimeError(dosErrorFromErrno(error, true), "erase", dosPath, lastHostReason());
    }
}
