// The DOS stand-in: DOS paths on host directories, record and text files
// with DOS error numbers, safe rewrites, environment, the resident-program
// convention, the built-in COPY, and how a program ends.
//
// Drive X: is the host directory named by VLDRIVE_X; a path without a drive
// is relative to the host's current directory; a path starting with "/" is a
// host path. Names match without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DOS run-time error numbers.
constexpr int dosOk = 0;
constexpr int dosFileNotFound = 2;
constexpr int dosPathNotFound = 3;
constexpr int dosAccessDenied = 5;
constexpr int dosDiskRead = 100;
constexpr int dosDiskWrite = 101;
constexpr int dosWriteProtected = 150;
constexpr int dosDriveNotReady = 152;
constexpr int dosNoMemory = 203;
constexpr int dosInvalidBlock = 9;  // memory block not known

// ---- How a program ends ----------------------------------------------------

// The exit status after Ctrl-C (SIGINT), as a shell reports a program that
// SIGINT ended.
constexpr int exitInterrupted = 130;

// Thrown by EndProgram and RuntimeError; main() and tests catch it. The
// report (one line, empty after EndProgram) is printed on standard output by
// whoever catches it, once the screen is put back (programExitCode in
// console/console.h), so that the DOS layer needs no console.
struct ProgramEnd {
    int exitCode = 0;
    std::string report;
};
[[noreturn]] void EndProgram(int exitCode);

// Inside a catch: the end that the caught exception stands for. Running out
// of memory anywhere is run-time error 203, as under DOS; anything else is
// rethrown.
ProgramEnd caughtProgramEnd();

// "Runtime error N at <operation> <dos name>": ends the program with exit
// code N and the report, which names the host's reason.
[[noreturn]] void RuntimeError(int error, std::string_view operation, std::string_view dosName,
                               std::string_view hostReason = {});

// The host's reason for the last failure of a try-form, for the report.
const std::string& lastHostReason();

// ---- Paths and directories -------------------------------------------------

// Host path for a DOS path; error is 0, or the DOS error (152 unmapped drive,
// 3 path not found). With forCreate the last component may be missing.
struct HostPath {
    int error = 0;
    std::string path;
};
HostPath resolveDosPath(std::string_view dosPath, bool forCreate = false);
// A directory that a program is about to write many files into, listed once:
// names in it are then matched without case from that listing instead of a
// listing for each file (what other programs change there meanwhile goes
// unseen), until forgetListedDirectories.
void listDirectoryOnce(std::string_view dosDirectory);
void forgetListedDirectories();

// A path as messages show it: a DOS path (with a drive) as it is, a host
// path in the host's form ("/home/ann/wp50\VLSET.MNU" is shown as
// "/home/ann/wp50/VLSET.MNU").
std::string displayName(std::string_view dosPath);

bool FileExists(std::string_view dosPath);
// Whether files can be made in the directory (a path without a drive is the
// current directory's; empty is the current directory).
bool directoryWritable(std::string_view dosDirectory);
// The drive letter of a DOS path whose drive has no VLDRIVE_ mapping, else 0.
char unmappedDriveOf(std::string_view dosPath);
// The characters the directory search lists in a name, and so the only ones
// a data file's name may hold: ASCII letters and digits and !#$%&'()-@^_`{}~.
bool isFileNameCharacter(char c);
// "*.EXT" (or any DOS wildcard) in a directory: 8.3 names only, upper case,
// sorted by name. The directory part may be empty (current directory).
std::vector<std::string> findFiles(std::string_view dosPattern);
void eraseFile(std::string_view dosPath);     // ends the program on error
int makeDirectory(std::string_view dosPath);  // returns the DOS error

// What a file was when a screen read it, to tell later whether another
// program changed, replaced or removed it meanwhile. The system's identity
// and stamp tell that, except for a write within the stamp's resolution of
// the last one (or of a clock that is off): for a file modified in the last
// two seconds the bytes are hashed as well.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;  // modification time
    bool hashed = false;
    std::uint64_t hash = 0;
};
FileIdentity fileIdentity(std::string_view dosPath);
// Whether the file is still the one remembered (a missing file is the same
// as a missing file).
bool sameFileAsRemembered(std::string_view dosPath, const FileIdentity& remembered);

// ---- Record files -----------------------------------------------------------

// A file of fixed-size records. Writing never happens in place: a rewrite or
// an update goes to a new file beside the old one, which closeRecordFile
// flushes and moves over the old one. Destroying an unclosed file discards
// what was written.
struct RecordFile {
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    ~RecordFile();

    std::string dosName;
    std::string hostPath;  // the file itself
    std::string tempPath;  // the new file while writing
    int fd = -1;
    int targetLock = -1;  // the lock of the file a rewrite replaces, or -1
    std::size_t recordSize = 0;
    std::size_t records = 0;
    bool writing = false;
    // Records read ahead, and records written but not yet passed to the file.
    std::vector<char> readAhead;
    std::size_t readAheadOffset = 0;
    std::vector<char> pending;
    std::size_t pendingOffset = 0;
};

enum class OpenMode { read, update };

// The try-forms return the DOS error; the others end the program on error.
int tryCreateRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize);
int tryOpenRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize,
                      OpenMode mode = OpenMode::read);
void createRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize);
void openRecordFile(RecordFile& file, std::string_view dosPath, std::size_t recordSize,
                    OpenMode mode = OpenMode::read);
std::size_t recordCount(const RecordFile& file);  // size div record size
void readRecord(RecordFile& file, std::size_t index, void* record);
void writeRecord(RecordFile& file, std::size_t index, const void* record);
// Records first to first + count - 1, one after another in memory, in large
// pieces: as the same readRecord or writeRecord calls in turn would, the
// planted faults included (a read fault leaves the records before it read).
void readRecords(RecordFile& file, std::size_t first, std::size_t count, void* records);
void writeRecords(RecordFile& file, std::size_t first, std::size_t count, const void* records);
void closeRecordFile(RecordFile& file);
// What was written so far passed to the new file and made durable; the file
// stays open, and so its own, until closeRecordFile moves it into place.
void syncRecordFile(RecordFile& file);
// Closes the two files of a menu set (NAME.MNU and NAME.HGS) written
// together so that both are replaced or neither, whenever the process dies:
// both new files are made durable and both targets checked, a record of the
// pending pair is written, the two are moved into place, the record is
// removed. A pair left with its record is finished by
// finishInterruptedRewrites. When one of the two was not written, or the
// two lie in different directories (through links), each is closed alone.
void closeRecordFilePair(RecordFile& first, RecordFile& second);
// What killed processes left in a directory: pending pairs are finished (a
// record cut short, written before any move, or naming anything but the new
// files of its own set, is only removed), then the new files of the files
// the programs write are removed. Only what no live process holds locked.
// A process does it in a directory before its first rewrite there; the
// Setup Utility also at start and when it opens a menu set. Returns the sets (NAME) whose
// pair could not be finished, as on a read-only disk: half replaced.
std::vector<std::string> finishInterruptedRewrites(std::string_view dosDirectory);
// From startSharedOwner to endSharedOwner, for a program that writes
// thousands of files and puts them in place together: the new files in
// each directory are owned by one lock held on an owner file there, so that
// each needs a descriptor only while it is written, read or moved; the file
// a rewrite replaces is checked free when its new file is made, not held.
// endSharedOwner after every such new file has moved or gone.
void startSharedOwner();
void endSharedOwner();

// ---- Locks between our own programs -------------------------------------------
//
// flock, on Linux and the BSDs. The safe rewrite and the pair take the
// lock of the file they replace for their duration: a file another process
// holds is not replaced (dosSharingViolation); one this process holds keeps
// its lock on the new file.

// DOS's "sharing violation": another of our processes holds the file.
constexpr int dosSharingViolation = 32;

// An advisory lock (flock) on a data file, held while the FileLock lives.
// The system drops it when the process ends, however it ends, so a kill
// leaves no stale lock and nothing is written beside the file. An editor
// holds one for each file its screen holds; a rewrite by this process of a
// file it holds keeps the lock on the new file.
struct FileLock {
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

    int id = 0;  // its entry among the locks this process holds; 0: none
};

struct LockAttempt {
    bool taken = false;  // false: another process holds the file
    long holder = 0;     // that process, when the system tells (else 0)
    FileLock lock;       // empty also when the file does not exist
};
// The file as a rewrite replaces it (through links). Never waits.
LockAttempt tryLockFile(std::string_view dosPath);
// Another process that holds the file's lock now: its id, -1 when the
// system does not tell which, 0 when none does (or the file is missing).
long lockHolder(std::string_view dosPath);
// The lock this process holds on a host file (as replacedFile gives it):
// its descriptor, or -1.
int heldLockDescriptor(const std::string& hostPath);
// After this process moved a new file (open as fd) over a host file it
// holds: the lock moves to the new file, whose descriptor it keeps.
void moveHeldLock(const std::string& hostPath, int fd);
// "NAME is being edited by another program (process N)."
std::string heldFileMessage(std::string_view dosPath, long holder);

// ---- Text files -------------------------------------------------------------

// Lines without their ends (CR LF or LF). Ends the program on error.
std::vector<std::string> readTextLines(std::string_view dosPath);
// The same lines, and the bytes from the first Ctrl-Z on (empty when there
// is none): DOS reads no text past it, but a rewrite must keep them.
struct TextFile {
    std::vector<std::string> lines;
    std::string afterEnd;
};
TextFile readTextFile(std::string_view dosPath);
// Whole-file safe rewrite, every line ended by CR LF, then afterEnd as it is.
void writeTextLines(std::string_view dosPath, const std::vector<std::string>& lines,
                    std::string_view afterEnd = {});

// ---- Test seam ----------------------------------------------------------------

enum class FileOperation { create, open, read, write, flush, rename, erase, flushDirectory };
// The next operation of that kind on the DOS file named (matched without case
// on its last component, "" for any file) fails with the given DOS error. A
// read fails part way: the file gives afterBytes bytes first, as a disk with
// a bad sector does. The record of a pending pair (closeRecordFilePair)
// answers to the name "PAIR" for create, write, flush and erase.
// With plantedKill the process is killed there instead, as by SIGKILL; with
// plantedInterrupt it gets SIGINT there, as from a Ctrl-C typed then, and
// the operation goes on.
constexpr int plantedKill = -9;
constexpr int plantedInterrupt = -2;
void failNextFileOperation(FileOperation operation, std::string_view fileName, int error,
                           std::size_t afterBytes = 0);
void clearFileFailures();

// The file operations that follow, in order, as tests of their order see
// them: each create (of a new file), write, flush of a file, flush of a
// directory, rename and erase, with the file it is on (the last component
// of its name, "PAIR" for the record of a pair, the directory's own name for
// its flush). Opens and reads are not logged.
struct LoggedFileOperation {
    FileOperation operation;
    std::string file;
    friend bool operator==(const LoggedFileOperation&, const LoggedFileOperation&) = default;
};
// An empty log, counting from here; clearFileFailures ends it.
void startFileOperationLog();
const std::vector<LoggedFileOperation>& fileOperationLog();
// The k-th operation of the log (1 = the first) fails with the DOS error, or
// kills the process there (plantedKill), or cuts the power there.
constexpr int plantedPowerCut = -10;
void failFileOperationNumber(std::size_t k, int error);
// Ends the process as a power cut would, throwing away every change since
// the log started that no flush covered: a file's bytes written since its
// last flush, a name made, moved or removed in a directory not flushed since.
[[noreturn]] void cutPower();

// ---- Environment ----------------------------------------------------------------

std::string GetEnvironmentValue(std::string_view name);  // name matched without case

// ---- Resident program -------------------------------------------------------------

// Convention: the resident listens on a Unix stream socket named by its
// signature in the user's runtime directory (see residentSocketPath).
std::string residentSocketPath(std::string_view signature);
// The directory that holds it: xdgRuntimeDir when that is a directory owned
// by this user, else fallback (created with mode 0700). Empty when fallback
// belongs to another user or others may write to it.
std::string residentRuntimeDirectory(std::string_view xdgRuntimeDir, std::string_view fallback);
bool FindResident(std::string_view signature);
unsigned UnhookResident(std::string_view signature);         // 0: not removable
int FreeProgramMemory(unsigned segment, bool checkVectors);  // 0: freed

// How long a resident has to answer UNHOOK, and to end after FREE, in
// milliseconds. Tests of a resident that never does shorten them.
struct ResidentWaits {
    int answerMs = 1000;
    int endMs = 2000;
};
extern ResidentWaits residentWaits;

// ---- Command interpreter ----------------------------------------------------------

// The built-in COPY (no shell is ever started). What the interpreter prints
// is appended to printed, with CR LF line ends.
int RunCommand(std::string_view commandLine, std::string& printed);
