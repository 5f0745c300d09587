// The command interpreter as far as the installer needs it: the built-in
// COPY. No shell is ever started.

#include "dos/dos.h"
#include "dos/host.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Splits a command line into words, runs it when the first is COPY, and copies one regular file.
// Text for the user is appended to the caller's string, and the result is 0 or 1. runCopy settles
// both paths, including a directory as target, before copyFile starts. copyFile fills a new file
// beside the target while holding the target's lock and moves it into place last, so a fault in
// reading or writing leaves the old target alone. Errors travel as DOS numbers with a flag for the
// side that failed, and failureText words them.
constexpr std::string_view noneCopied = "        0 file(s) copied\r\n";
constexpr std::string_view oneCopied = "        1 file(s) copied\r\n";

// Blanks and tabs separate words and quotes mean nothing, so a path containing a blank becomes two
// words.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave i equal to start, and no empty word is added.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// Whole words are compared, so a host path such as /home/a.txt is not taken for a switch.
bool isCopySwitch(const std::string& word) {
    std::string upper = upperCase(word);
    return upper == "/A" || upper == "/B" || upper == "/V" || upper == "/Y" || upper == "/-Y";
}

char driveOf(std::string_view dosPath) {
    if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0])))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[0])));
    // A path without a drive is reported as being on C; the letter serves only the message texts.
    return 'C';
}

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

bool isDriveOnly(std::string_view path) { return path.size() == 2 && path[1] == ':'; }

// What the interpreter says when copying failed with a DOS error.
std::string failureText(int error, bool writing, std::string_view source, std::string_view target) {
    switch (error) {
    case dosFileNotFound:
        return "File not found - " + std::string(source) + "\r\n";
    case dosPathNotFound:
        return "Invalid directory\r\n";
    case dosDriveNotReady:  // which drive, and the variable that would map it
        return lastHostReason() + "\r\n";
    case dosDiskWrite:
        return "Insufficient disk space\r\n";
    case dosWriteProtected:
        return std::string("Write protect error writing drive ") + driveOf(target) + "\r\n";
    case dosSharingViolation:  // which program holds it
        return lastHostReason() + "\r\n";
    case dosDiskRead:
        return std::string("Read fault error reading drive ") + driveOf(source) + "\r\n";
    case dosNoMemory:
        return "Insufficient memory\r\n";
    default:
        // Here the side decides: error 5 gives "Access denied" for the target but "File not found"
        // for the source.
        return writing ? "Access denied\r\n" : "File not found - " + std::string(source) + "\r\n";
    }
}

// Closes the source on each way out of copyFile. Do not copy one, or the same descriptor is closed
// twice.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Holds the target's lock until copyFile returns, and so past the move into place and the
// discarding of the new file.
struct ReplacedLock {
    int fd = -1;
    ~ReplacedLock() { releaseReplacedLock(fd); }
};

// Copies the file through a new file beside the target; 0 or the DOS error,
// writing tells on which side it failed.
int copyFile(const std::string& sourceHost, std::string_view sourceDos, const std::string& targetHost,
             std::string_view targetDos, bool& writing) {
    writing = false;
    if (int error = takePlantedFailure(FileOperation::open, sourceDos)) return error;
    Descriptor source;
    source.fd = ::open(sourceHost.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.fd < 0) {
        setHostReason("open", sourceHost, errno);
        return dosErrorFromErrno(errno, false);
    }
    // Taken before the first read, since reading can change the access time that is later given to
    // the copy.
    struct stat info {};
    ::fstat(source.fd, &info);

    // From here a failure counts as the target's, until a failed read in the loop sets this back.
    writing = true;
    if (int error = takePlantedFailure(FileOperation::create, targetDos, targetHost)) return error;
    const std::string replaced = replacedFile(targetHost);
    if (int error = checkReplaceable(replaced)) return error;
    ReplacedLock targetLock;
    if (int error = lockReplaced(replaced, targetDos, targetLock.fd)) return error;
    TempFile temp = createTempBeside(replaced, targetDos);
    if (temp.error != dosOk) return temp.error;
    int error = dosOk;
    std::vector<char> buffer(1 << 16);
    std::size_t copied = 0;
    bool writePlanted = false;
    for (;;) {
        std::size_t wanted = buffer.size();
        if ((error = plantedReadFault(sourceDos, copied, wanted))) {
            writing = false;
            break;
        }
        ssize_t got = ::read(source.fd, buffer.data(), wanted);
        // A signal interrupted the read before any data came; nothing was counted, so the same
        // read is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            setHostReason("read", sourceHost, errno);
            error = dosErrorFromErrno(errno, false);
            writing = false;
            break;
        }
        // Asked once per copy and ahead of the end-of-file test, so a planted write failure also
        // strikes when the source is empty.
        if (!writePlanted) {
            writePlanted = true;
            if ((error = takePlantedFailure(FileOperation::write, targetDos))) break;
        }
        if (got == 0) break;
        copied += static_cast<std::size_t>(got);
        if ((error = writeAll(temp.fd, buffer.data(), static_cast<std::size_t>(got), replaced))) break;
    }
    if (error == dosOk) {
        // COPY keeps the file's date and time.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(temp.fd, times);
        // The times are set before this move, so the target does not appear under its name with
        // the time of copying.
        error = commitTemp(temp.fd, temp.path, replaced, targetDos);
    }
    discardTemp(temp.fd, temp.path);
    return error;
}

// Adds a backslash only where one is needed: "C:\DOS" and "A.TXT" give "C:\DOS\A.TXT", while "B:"
// gives "B:A.TXT" and an empty directory gives the bare name.
std::string joinDos(std::string_view directory, std::string_view name) {
    if (directory.empty() || endsWithSeparator(directory) || isDriveOnly(directory))
        return std::string(directory) + std::string(name);
    return std::string(directory) + "\\" + std::string(name);
}

int runCopy(const std::vector<std::string>& arguments, std::string& printed) {
    if (arguments.empty()) {
        printed += "Required parameter missing\r\n";
        return 1;
    }
    // Switches are already gone, so a third word is one too many, and the first such word is
    // named.
    if (arguments.size() > 2) {
        printed += "Too many parameters - " + arguments[2] + "\r\n";
        return 1;
    }
    const std::string& sourceDos = arguments[0];
    const std::string targetArgument = arguments.size() > 1 ? arguments[1] : std::string();
    // Each failure after the argument checks goes through here, so its reason is followed by the
    // zero count and the result is 1.
    auto fail = [&](std::string text) {
        printed += text;
        printed += noneCopied;
        return 1;
    };

    HostPath source = resolveDosPath(sourceDos);
    if (source.error == dosDriveNotReady) return fail(lastHostReason() + "\r\n");
    struct stat sourceInfo {};
    // A directory or device as source is reported as not found, just like a missing file.
    if (source.error != dosOk || ::stat(source.path.c_str(), &sourceInfo) != 0 ||
        !S_ISREG(sourceInfo.st_mode))
        return fail("File not found - " + sourceDos + "\r\n");

    // Into a directory under the source's name, else onto the file named.
    std::string targetDos = targetArgument;
    HostPath target = resolveDosPath(targetArgument);
    struct stat targetInfo {};
    if (target.error == dosOk && ::stat(target.path.c_str(), &targetInfo) == 0 &&
        S_ISDIR(targetInfo.st_mode)) {
        targetDos = joinDos(targetArgument, lastComponent(sourceDos));
        // The joined name may not exist yet, hence the second argument, which lets the last
        // component be missing.
        target = resolveDosPath(targetDos, true);
    } else if (target.error == dosFileNotFound && !endsWithSeparator(targetArgument)) {
        // The first attempt had to find an existing target; this one accepts a new file name in an
        // existing directory.
        target = resolveDosPath(targetArgument, true);
    } else if (target.error == dosFileNotFound) {
        // A trailing separator asks for a directory, so a missing one is reported as "Invalid
        // directory" and no file is made.
        target.error = dosPathNotFound;
    }
    if (target.error != dosOk) return fail(failureText(target.error, true, sourceDos, targetDos));
    // Device and inode are compared, not names, so another spelling or a link to the source is
    // caught too. If stat fails the target is new and cannot be the source.
    if (::stat(target.path.c_str(), &targetInfo) == 0 && targetInfo.st_dev == sourceInfo.st_dev &&
        targetInfo.st_ino == sourceInfo.st_ino)
        return fail("File cannot be copied onto itself\r\n");

    bool writing = false;
    if (int error = copyFile(source.path, sourceDos, target.path, targetDos, writing))
        return fail(failureText(error, writing, sourceDos, targetDos));
    printed += oneCopied;
    return 0;
}

}  // namespace

// A blank line succeeds and prints nothing. Switches are dropped wherever they stand, so "copy /V
// A.TXT B: /Y" reaches runCopy as A.TXT and B:.
int RunCommand(std::string_view commandLine, std::string& printed) {
    std::vector<std::string> words = splitWords(commandLine);
    if (words.empty()) return 0;
    if (upperCase(words[0]) != "COPY") {
        printed += "Bad command or file name\r\n";
        return 1;
    }
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (!isCopySwitch(words[i])) arguments.push_back(words[i]);
    return runCopy(arguments, printed);
}
