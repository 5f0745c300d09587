// vltext edit: the files as one text in the user's editor, built back when
// the editor ends well, as crontab -e and git commit do it.
#include "tools/vltext/vltext.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns data files into one text, lets an editor change it, and builds the files again from the
// result. editFiles drives it: it adds the missing half of a menu set, locks the files and notes
// their identities, dumps them into a temporary directory, then loops over runEditor and
// buildFiles. The identities are taken before the dump, so the comparison before the build covers
// changes made during the dump too. The temporary directory goes when editFiles returns, so a text
// that did not build is first copied beside the files by keepText.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The other file of a menu set beside a heading or menu file, as the
// directory spells it; empty when there is none.
std::string siblingOf(const std::string& path, FileKind kind) {
    if (kind != FileKind::headings && kind != FileKind::menu) return {};
    const fs::path file(path);
    // baseNameOf gives upper case while a host directory may spell the name in any case, so the
    // directory is searched: for menus/main.hgs the wanted name is MAIN.MNU, and an entry main.mnu
    // matches it.
    const std::string wanted = baseNameOf(path) + (kind == FileKind::headings ? ".MNU" : ".HGS");
    std::error_code error;
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != wanted.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == wanted[i];
        // The name is joined to the directory as the user gave it, not to ".", so that editFiles
        // can compare it with the named paths.
        if (same) return (file.has_parent_path() ? (file.parent_path() / name) : fs::path(name)).string();
    }
    return {};
}

bool interactive() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

// y or n from the terminal; anything but y is no.
bool askYes(const std::string& question, std::FILE* err) {
    std::fputs(question.c_str(), err);
    std::fflush(err);
    // The answer is read byte by byte without a buffer, so nothing typed after the newline is
    // taken. End of input leaves it empty, which counts as no.
    std::string answer;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') answer += c;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// The editor's exit status; -1 (with a message) when it could not be run
// or did not end by itself.
int runEditor(const std::vector<std::string>& words, const std::string& textPath, std::FILE* err) {
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(textPath.c_str());
    argv.push_back(nullptr);
    // The editor owns the terminal meanwhile: Ctrl-C is for it, as under git.
    struct sigaction ignore {
    }, oldInterrupt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &oldInterrupt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    // A signal ignored here would stay ignored in the editor, since that is inherited across exec.
    // The attributes set both signals back to their default in the child alone.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    // posix_spawnp looks the program up in PATH and returns the error number itself, hence
    // strerror(spawned) below and not errno.
    const int spawned =
        posix_spawnp(&child, argv[0], nullptr, &attributes, const_cast<char* const*>(argv.data()), environ);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    if (spawned == 0)
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    if (spawned != 0) {
        std::fprintf(err, "vltext: cannot run the editor %s: %s\n", shellQuoted(words[0]).c_str(),
                     std::strerror(spawned));
        return -1;
    }
    if (!WIFEXITED(status)) {
        std::fprintf(err, "vltext: the editor %s did not end by itself\n", shellQuoted(words[0]).c_str());
        return -1;
    }
    return WEXITSTATUS(status);
}

// Build's messages name the text by the name the user knows it by.
std::string renamed(std::string messages, const std::string& from, const std::string& to) {
    // The search goes on after the inserted name, so a new name that contains the old one is not
    // replaced again without end. from must not be empty.
    for (std::size_t at = 0; (at = messages.find(from, at)) != std::string::npos; at += to.size())
        messages.replace(at, from.size(), to);
    return messages;
}

// The text beside the first file, under a name no file has: nothing the
// user keeps there is replaced, and a link is not followed.
std::string keepText(const fs::path& directory, const std::string& name, const std::string& text) {
    // Tries MAIN.HGS.vltext, then MAIN.HGS.1.vltext up to MAIN.HGS.99.vltext. The result is the
    // path used, or an empty string when no file could be made.
    for (int n = 0; n < 100; ++n) {
        const fs::path path =
            directory / (n == 0 ? name + ".vltext" : name + "." + std::to_string(n) + ".vltext");
        // O_EXCL makes the test for an existing name and the creation one step, so no other
        // process can put a file there in between.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        // fsync comes before success is reported, because the temporary copy is deleted soon
        // after. A partly written file is removed rather than offered as the kept text.
        const bool written = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (written) return path.string();
        ::unlink(path.c_str());
        return {};
    }
    return {};
}

}  // namespace

std::string shellQuoted(std::string_view word) {
    // Within single quotes the shell takes everything literally except the quote, which has to
    // close the string, stand escaped and open it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Splits at blanks and honours quotes and backslashes as a shell does, but expands no variables or
// patterns: vi -c 'set tw=72' gives the three words vi, -c and set tw=72. An unclosed quote runs
// to the end.
std::vector<std::string> editorWords(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty(), so that a quoted empty string still counts as a word.
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            inWord = true;
            for (++i; i < command.size() && command[i] != '\''; ++i) word += command[i];
        } else if (c == '"') {
            inWord = true;
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                if (command[i] == '\\' && i + 1 < command.size() &&
                    std::strchr("\"\\$`", command[i + 1]) != nullptr)
                    ++i;
                word += command[i];
            }
        } else if (c == '\\' && i + 1 < command.size()) {
            inWord = true;
            word += command[++i];
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// named must hold at least one path, as the first gives the directory and the name of the text.
// The result is 0 when the files were built or the text is unchanged.
int editFiles(const std::vector<std::string>& named, std::FILE* err) {
    // A menu set named by either of its files is edited whole.
    std::vector<std::string> paths;
    for (const std::string& path : named) {
        const FileKind kind = kindOfName(path);
        if (kind == FileKind::unknown) {
            std::fprintf(err, "%s: not a data file (.HGS, .MNU, .LIB or VL.SET)\n", path.c_str());
            return 1;
        }
        paths.push_back(path);
        const std::string sibling = siblingOf(path, kind);
        bool listed = false;
        for (const std::string& given : named) listed = listed || (fs::path(given) == fs::path(sibling));
        if (!sibling.empty() && !listed) paths.push_back(sibling);
    }
    std::error_code error;
    // buildFiles takes a single target directory. The comparison is one of spelling: absolute
    // resolves neither links nor "..".
    const fs::path directory = fs::absolute(paths.front(), error).parent_path();
    for (const std::string& path : paths) {
        if (fs::absolute(path, error).parent_path() != directory) {
            std::fprintf(err, "vltext edit: the files must be in one directory\n");
            return 2;
        }
    }
    // What this process edits, no other of ours replaces meanwhile.
    std::vector<FileLock> locks;
    std::vector<FileIdentity> identities;
    for (const std::string& path : paths) {
        LockAttempt attempt = tryLockFile(path);
        if (!attempt.taken) {
            std::fprintf(err, "vltext: %s\n", heldFileMessage(path, attempt.holder).c_str());
            return 1;
        }
        locks.push_back(std::move(attempt.lock));
        identities.push_back(fileIdentity(path));
    }

    char* dumped = nullptr;
    std::size_t dumpedLength = 0;
    std::FILE* out = open_memstream(&dumped, &dumpedLength);
    if (out == nullptr) return 1;
    const int status = dumpFiles(paths, out, err);
    // The pointer and length from open_memstream are valid once the stream is closed, so they are
    // read after this, and the buffer is released with free.
    std::fclose(out);
    const std::string original(dumped, dumpedLength);
    std::free(dumped);
    if (status != 0) return status;

    TemporaryDirectory temporary("vltext-edit-");
    const std::string name = fs::path(paths.front()).filename().string();
    const std::string textPath = temporary.path + "/" + name + ".vltext";
    if (temporary.path.empty() || !writeWholeText(textPath, original)) {
        std::fprintf(err, "vltext: cannot write the text for the editor: %s\n", std::strerror(errno));
        return 1;
    }
    std::string editor = GetEnvironmentValue("VISUAL");
    if (editor.empty()) editor = GetEnvironmentValue("EDITOR");
    if (editor.empty()) editor = "vi";
    const std::vector<std::string> words = editorWords(editor);
    if (words.empty()) {
        std::fprintf(err, "vltext: the editor command is empty\n");
        return 1;
    }

    // Each round edits the same text file, so "Edit again" goes on from the user's last text.
    // original and identities keep their first values: undoing every change still ends as "no
    // changes", and a file changed by another program is asked about again.
    for (;;) {
        const int ended = runEditor(words, textPath, err);
        if (ended != 0) {
            if (ended > 0)
                std::fprintf(err, "vltext: the editor ended with status %d; nothing was written\n", ended);
            return 1;
        }
        const std::optional<std::string> text = readWholeText(textPath);
        if (!text) {
            std::fprintf(err, "vltext: the text is gone; nothing was written\n");
            return 1;
        }
        if (*text == original) {
            std::fprintf(err, "vltext: no changes; nothing was written\n");
            return 0;
        }
        bool changed = false;
        for (std::size_t k = 0; k < paths.size(); ++k)
            changed = changed || !sameFileAsRemembered(paths[k], identities[k]);
        // Without a terminal nobody can agree to the replacement, so a changed file is not built
        // and the text is kept instead.
        bool build = !changed;
        if (changed && interactive())
            build = askYes("vltext: " + fs::path(paths.front()).filename().string() +
                               " was changed by another program since it was opened. Replace it? (y/n) ",
                           err);
        if (build) {
            char* messages = nullptr;
            std::size_t messagesLength = 0;
            std::FILE* errors = open_memstream(&messages, &messagesLength);
            if (errors == nullptr) return 1;
            int built = 1;
            try {
                built = buildFiles({textPath}, directory.string(), errors);
            } catch (...) {
                // Messages written before the exception are still shown, and the stream and buffer
                // released, before it goes on to the caller.
                std::fclose(errors);
                std::fputs(renamed(std::string(messages, messagesLength), textPath, name + ".vltext").c_str(),
                           err);
                std::free(messages);
                throw;
            }
            std::fclose(errors);
            std::fputs(renamed(std::string(messages, messagesLength), textPath, name + ".vltext").c_str(),
                       err);
            std::free(messages);
            if (built == 0) return 0;
            if (interactive() && askYes("Edit again? (y/n) ", err)) continue;
        } else if (changed && interactive() && askYes("Edit again? (y/n) ", err)) {
            continue;
        }
        const std::string kept = keepText(directory, name, *text);
        if (kept.empty()) {
            std::fprintf(err, "vltext: the text could not be kept beside %s; nothing was written\n",
                         paths.front().c_str());
        } else {
            if (changed && !build)
                std::fprintf(err, "vltext: %s was changed by another program since it was opened\n",
                             paths.front().c_str());
            std::fprintf(err, "vltext: nothing was written; the text is kept in %s\n", kept.c_str());
            // The directory is absolute and the names are quoted, so the printed command does not
            // depend on the current directory and survives blanks in a path.
            std::fprintf(err, "mend it, then: vltext build -o %s %s && rm %s\n",
                         shellQuoted(directory.string()).c_str(), shellQuoted(kept).c_str(),
                         shellQuoted(kept).c_str());
        }
        return 1;
    }
}
