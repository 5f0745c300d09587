// vltext merge: git's merge driver for the data files. The three versions
// become text, git merge-file merges the texts line by line, and a clean
// result is built back into the records.
#include "tools/vltext/vltext.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp below, so that git runs with the environment of this process.
extern char** environ;

namespace {

// A directory of our own for the three texts, removed with them.
struct TextDirectory {
    // Empty when the directory could not be made: mergeFiles tests for that, and the destructor
    // then has nothing to remove.
    std::string path;
    TextDirectory() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "vltext-merge-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so pattern is the real
        // path once the call has succeeded.
        if (!error && mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TextDirectory() {
        std::error_code error;
        // The overload with an error code is used so that a failed removal is ignored instead of
        // thrown from a destructor.
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    // A copy would remove the directory while the first object still uses it.
    TextDirectory(const TextDirectory&) = delete;
    TextDirectory& operator=(const TextDirectory&) = delete;
};

bool writePlain(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // Flushed before the state is tested, so that a write that fails when the buffer is emptied,
    // as on a full disk, still counts. A file that could not be opened gives false as well.
    out.flush();
    return bool(out);
}

// git merge-file -p on the three texts, run without a shell: its exit status
// (the number of conflicts, 0 when clean), or -1 with the reason in problem.
int runMergeFile(const std::string& ours, const std::string& base, const std::string& theirs,
                 std::string& merged, std::string& problem) {
    int ends[2];
    // O_CLOEXEC keeps these two descriptors out of git; the copy that the dup2 action puts on its
    // standard output does not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        problem = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const char* argv[] = {"git",        "merge-file", "-p",           "-q",   "-L",
                          "ours",       "-L",         "base",         "-L",   "theirs",
                          ours.c_str(), base.c_str(), theirs.c_str(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number and need not set errno, hence strerror(spawned) below.
    const int spawned =
        posix_spawnp(&child, "git", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the writing end has to be closed before the reading starts: while it is open,
    // read would wait for more after git has ended.
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        problem = std::string("cannot run git merge-file: ") + std::strerror(spawned);
        return -1;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got > 0) {
            merged.append(buffer, std::size_t(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(ends[0]);
    int status = 0;
    // Waiting comes after the output is read to its end. The other way round, a text larger than
    // the pipe holds would block git in its write and this process in waitpid.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // merge-file counts the conflicts up to 127; above that is its failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 127) {
        problem = "git merge-file failed";
        return -1;
    }
    return WEXITSTATUS(status);
}

// The text of one version; git passes an empty file for a missing base.
bool versionText(FileKind kind, const std::string& name, const std::string& file, bool base,
                 std::string& text, std::FILE* err) {
    std::error_code error;
    // An empty base gives an empty text, so that ours and theirs merge as two additions. An empty
    // file on either side goes to dumpFileText like any other.
    if (base && std::filesystem::file_size(file, error) == 0 && !error) {
        text.clear();
        return true;
    }
    return dumpFileText(kind, name, file, text, err);
}

std::string directoryOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent; "." stands in for it, so that the -o of the printed command
    // has an argument.
    return parent.empty() ? "." : parent;
}

}  // namespace

int mergeFiles(const std::string& base, const std::string& ours, const std::string& theirs,
               const std::string& path, std::FILE* err) {
    // Kind and name come from the target, because git hands a driver temporary files whose names
    // tell neither. Returns 0 when OURS holds the merged records, 1 when the text waits beside the
    // target, and 2 when no merge came about.
    const std::string target = path.empty() ? ours : path;
    const FileKind kind = kindOfName(target);
    if (kind == FileKind::unknown) {
        std::fprintf(err, "vltext merge: %s: not a data file (.HGS, .MNU, .LIB or VL.SET)\n", target.c_str());
        return 2;
    }
    const std::string name = baseNameOf(target);
    std::string baseText, ourText, theirText;
    if (!versionText(kind, name, base, true, baseText, err) ||
        !versionText(kind, name, ours, false, ourText, err) ||
        !versionText(kind, name, theirs, false, theirText, err))
        return 2;

    TextDirectory texts;
    if (texts.path.empty()) {
        std::fprintf(err, "vltext merge: cannot make a temporary directory: %s\n", std::strerror(errno));
        return 2;
    }
    const std::string ourFile = texts.path + "/ours", baseFile = texts.path + "/base",
                      theirFile = texts.path + "/theirs";
    if (!writePlain(ourFile, ourText) || !writePlain(baseFile, baseText) ||
        !writePlain(theirFile, theirText)) {
        std::fprintf(err, "vltext merge: cannot write the texts in %s\n", texts.path.c_str());
        return 2;
    }
    std::string merged, problem;
    const int conflicts = runMergeFile(ourFile, baseFile, theirFile, merged, problem);
    if (conflicts < 0) {
        std::fprintf(err, "vltext merge: %s\n", problem.c_str());
        return 2;
    }

    const std::string markedPath = target + ".vltext";
    TextBook book;
    if (conflicts == 0) {
        std::istringstream in(merged);
        readText(book, markedPath, in);
        finishTexts(book);
        // A merge without conflicts can still break a rule: from 24 headings, one more added on
        // each side at different places makes 26, and readHeading takes 25. Such a text, or one
        // that does not describe exactly one file of this kind, goes the way of a conflict below.
        if (book.errors.empty() && book.files.size() == 1 && book.files[0].kind == kind) {
            writeDescribedFile(book.files[0], ours);
            return 0;
        }
    }

    // Ours stays as it was; the text waits beside it for the user.
    DescribedFile described;
    described.kind = kind;
    described.name = name;
    const std::string directory = directoryOf(target);
    // The path that the printed build command will write. fileNameOf adds the extension in
    // capitals, so it can differ from the target in letter case, and the message then gets an mv
    // step. "./" is left off so that plain names compare equal.
    const std::string built = (directory == "." ? "" : directory + "/") + fileNameOf(described);
    writeTextFile(markedPath, merged);
    if (conflicts > 0) {
        std::fprintf(err, "vltext merge: %s: %d conflict%s; the merged text with conflict markers is in %s\n",
                     target.c_str(), conflicts, conflicts == 1 ? "" : "s", markedPath.c_str());
    } else {
        std::fprintf(err, "vltext merge: %s: the merged text does not build; it is in %s\n", target.c_str(),
                     markedPath.c_str());
        for (const std::string& error : book.errors) std::fprintf(err, "%s\n", error.c_str());
    }
    std::fprintf(err, "vltext merge: mend it, then: vltext build -o %s %s", directory.c_str(),
                 markedPath.c_str());
    if (built != target) std::fprintf(err, " && mv %s %s", built.c_str(), target.c_str());
    std::fprintf(err, " && git add %s\n", target.c_str());
    return 1;
}
