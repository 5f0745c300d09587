// vltext merge: git's merge driver for the data files. The three versions
// become text, git merge-file merges the texts line by line, and a clean
// result is built back into the records as vltext build builds a text.
//
// A menu file's items name their heading by its place in the heading file,
// so the three versions of a menu are merged with their letters turned into
// those of the merged headings first; the heading file's merge in turn
// refuses a result that would move the items git takes unmerged.
#include "tools/vltext/vltext.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp below, so that git runs with the environment of this process.
extern char** environ;

namespace {

using Bytes = std::string;
using Headings = std::vector<HeadingRecord>;

// A descriptor closed with its owner.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

Bytes readBytes(const std::string& path) { return readWholeText(path).value_or(Bytes()); }

// ---- Running git -----------------------------------------------------------

// git with fixed arguments and no shell: its exit status, -1 when it did not
// run or ended by a signal. input goes to its standard input, its standard
// output into output (when given); its messages go nowhere (a lookup that
// finds nothing is no news).
int runGit(const std::vector<std::string>& arguments, std::string* output, const std::string& input = {}) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (output != nullptr)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>("git")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (spawned == 0 && !input.empty()) {
        // A git that ends without reading (outside a repository, say) must
        // not end us by SIGPIPE: the write just fails.
        struct sigaction ignore {
        }, old{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &old);
        writeAll(in[1], input.data(), input.size());
        sigaction(SIGPIPE, &old, nullptr);
    }
    close(in[1]);
    char buffer[65536];
    for (ssize_t got; spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0 && output != nullptr) output->append(buffer, std::size_t(got));
        if (got < 0 && errno != EINTR) break;
    }
    close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// git merge-file -p on dir/<prefix>ours, base and theirs, started with its
// result going to the descriptor out: its process, or -1.
pid_t startMergeFile(const std::string& dir, const std::string& prefix, int out) {
    const std::string files[] = {dir + "/" + prefix + "ours", dir + "/" + prefix + "base",
                                 dir + "/" + prefix + "theirs"};
    std::vector<const char*> argv = {"git",  "merge-file", "-p",   "-q", "-L",
                                     "ours", "-L",         "base", "-L", "theirs"};
    for (const std::string& file : files) argv.push_back(file.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, "git", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// Its end: the number of conflicts, or -1 (merge-file counts them up to
// 127; above that is its failure).
int endOfMergeFile(pid_t child) {
    if (child < 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) <= 127 ? WEXITSTATUS(status) : -1;
}

// The same run with its result written into a new file dir/<prefix>merged.
int mergeTextFiles(const std::string& dir, const std::string& prefix) {
    Descriptor out(open((dir + "/" + prefix + "merged").c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return out.fd < 0 ? -1 : endOfMergeFile(startMergeFile(dir, prefix, out.fd));
}

// ---- Names in messages ---------------------------------------------------------

// A name as sh reads it back: in single quotes, and after "./" when it would
// otherwise start like an option.
std::string quoted(std::string name) {
    if (!name.empty() && name[0] == '-') name = "./" + name;
    return shellQuoted(name);
}

// A path of the work tree as the user's shell reaches it: git runs the
// driver at the top of the work tree and says in GIT_PREFIX where the user is.
std::string shownPath(const std::string& path) {
    const char* prefix = std::getenv("GIT_PREFIX");
    if (prefix == nullptr || *prefix == 0 || path.empty() || path[0] == '/') return path;
    std::filesystem::path here(prefix), there(path);
    std::filesystem::path shown;
    auto a = here.begin(), b = there.begin();
    for (; a != here.end() && b != there.end() && *a == *b; ++a, ++b) {}
    for (; a != here.end(); ++a)
        if (!a->empty()) shown /= "..";
    for (; b != there.end(); ++b) shown /= *b;
    return shown.string();
}

// A path that names a file below the current directory (or an absolute
// one, as given by hand): no "." or ".." components that could climb.
bool plainPath(const std::string& path) {
    if (path.empty() || path.back() == '/') return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "." || part == "..") return false;
    return true;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- The conflict text ----------------------------------------------------------

// A new file created in the directory of path, through no link: each
// directory is opened without following one, and the file must not exist.
// Its descriptor, or -1 with errno (EEXIST when the name is taken).
int createFresh(const std::string& path) {
    const bool absolute = path[0] == '/';
    int dir = absolute ? open("/", O_DIRECTORY | O_RDONLY | O_CLOEXEC) : AT_FDCWD;
    std::size_t from = absolute ? 1 : 0;
    for (std::size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1) {
        if (slash == from) continue;
        const int next = openat(dir, path.substr(from, slash - from).c_str(),
                                O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        const int saved = errno;
        if (dir != AT_FDCWD) close(dir);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        dir = next;
    }
    const int fd =
        openat(dir, path.substr(from).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    const int saved = errno;
    if (dir != AT_FDCWD) close(dir);
    errno = saved;
    return fd;
}

// The merged text, merged again into a new file beside the target:
// PATH.vltext, or PATH.2.vltext ... when that name is taken (by anything, a
// link included: it is never replaced). The name, or empty with a message;
// the number of conflicts in it.
std::string writeConflictText(const std::string& target, const std::string& dir, int& conflicts,
                              std::FILE* err) {
    for (int n = 1; n < 100; ++n) {
        const std::string name = target + (n == 1 ? "" : "." + std::to_string(n)) + ".vltext";
        const int fd = createFresh(name);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            std::fprintf(err, "vltext merge: cannot create %s: %s\n", quoted(shownPath(name)).c_str(),
                         std::strerror(errno));
            return {};
        }
        Descriptor file(fd);
        conflicts = endOfMergeFile(startMergeFile(dir, "", fd));
        if (conflicts < 0) {
            std::fprintf(err, "vltext merge: cannot write %s: git merge-file failed\n",
                         quoted(shownPath(name)).c_str());
            unlink(name.c_str());  // ours: created just now
            return {};
        }
        return name;
    }
    std::fprintf(err, "vltext merge: %s.vltext and 98 names after it are taken\n",
                 quoted(shownPath(target)).c_str());
    return {};
}

// ---- Versions of the sibling file --------------------------------------------------

// The name of a menu set's other file: .MNU for .HGS and back, in the same case.
std::string siblingOf(const std::string& path) {
    std::string sibling = path;
    const std::size_t n = sibling.size();
    if (n < 4) return {};
    constexpr char menu[] = "MNU", headings[] = "HGS";
    const bool fromMenu = kindOfName(path) == FileKind::menu;
    for (std::size_t k = 0; k < 3; ++k) {
        char& c = sibling[n - 3 + k];
        const bool lower = c >= 'a' && c <= 'z';
        c = fromMenu ? headings[k] : menu[k];
        if (lower) c = char(c - 'A' + 'a');
    }
    return sibling;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The programs find a file without regard to case, so the sibling may be
// spelt otherwise: the name as it stands beside path, exact first.
std::string spellingBeside(const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
    const std::string leaf = leafOf(path);
    for (const auto& entry : std::filesystem::directory_iterator(parentOf(path), error))
        if (sameNoCase(entry.path().filename().string(), leaf))
            return (std::filesystem::path(parentOf(path)) / entry.path().filename()).string();
    return path;
}

// The sibling's bytes in the three versions (empty where it is missing).
struct Siblings {
    bool known = false;
    Bytes base, ours, theirs;
};

// The objects named (REV:PATH lines) as git cat-file --batch gives them:
// for each its id ("" when missing) and its bytes.
bool catObjects(const std::vector<std::string>& names, std::vector<std::string>& ids,
                std::vector<Bytes>& bytes) {
    std::string input, output;
    for (const std::string& name : names) {
        if (name.find('\n') != std::string::npos) return false;
        input += name + "\n";
    }
    if (runGit({"cat-file", "--batch"}, &output, input) != 0) return false;
    std::size_t at = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) return false;
        const std::string header = output.substr(at, end - at);
        at = end + 1;
        if (header.ends_with(" missing")) {
            ids.emplace_back();
            bytes.emplace_back();
            continue;
        }
        const std::size_t space = header.find(' '), last = header.rfind(' ');
        if (space == std::string::npos) return false;
        const std::size_t size = std::strtoul(header.c_str() + last + 1, nullptr, 10);
        if (at + size > output.size() || header.substr(space + 1, 5) != "blob ") return false;
        ids.push_back(header.substr(0, space));
        bytes.push_back(output.substr(at, size));
        at += size + 1;
    }
    return true;
}

// The blank-separated words of a line (a tab counts as a blank).
std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        if (end > at) words.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The name path has in HEAD's tree, exact or spelt otherwise.
std::string trackedSpelling(const std::string& path) {
    std::string names;
    const std::string directory = path.find('/') == std::string::npos ? std::string() : parentOf(path) + "/";
    if (runGit({"ls-tree", "--name-only", "-z", "HEAD", "--", directory.empty() ? "." : directory}, &names) !=
        0)
        return path;
    std::string spelt = path;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (name == path) return path;
        if (spelt == path && sameNoCase(name, path)) spelt = name;
    }
    return spelt;
}

// Where git runs the driver, the three versions of PATH are in commits: ours
// is HEAD; a merge names the other side in GITHEAD_<id> while it runs, and
// in MERGE_HEAD once stopped (git checkout -m runs the driver again), the
// base being their merge base; a stopped pick names its commit in
// CHERRY_PICK_HEAD or REBASE_HEAD. While a pick, a revert or a step of a
// rebase runs, nothing names the commit (those heads are written after the
// merge), so it is the commit whose own change to PATH theirs brings, or
// takes back. The sibling is known when the commits that fit the three
// files given agree on it.
Siblings siblingsFromGit(const std::string& base, const std::string& ours, const std::string& theirs,
                         const std::string& path) {
    std::string hashes;
    if (runGit({"hash-object", "--", base, ours, theirs}, &hashes) != 0) return {};
    const std::vector<std::string> ids = linesOf(hashes);
    if (ids.size() != 3) return {};
    std::error_code error;
    const bool baseEmpty = std::filesystem::file_size(base, error) == 0 && !error;
    const auto isBase = [&](const std::string& id) {
        return id == ids[0] || (baseEmpty && (id.empty() || id.find_first_not_of('0') == std::string::npos));
    };
    using Candidates = std::vector<std::pair<std::string, std::string>>;  // base commit, their commit
    // The sibling as the candidates that fit the three files give it: none
    // fits (false), or they agree (found.known) or not.
    const std::string sibling = trackedSpelling(siblingOf(path));
    const auto agreed = [&](const Candidates& candidates, Siblings& found) {
        bool fitted = false;
        for (const auto& [baseCommit, theirCommit] : candidates) {
            std::vector<std::string> objects;
            std::vector<Bytes> bytes;
            if (!catObjects({baseCommit + ":" + path, "HEAD:" + path, theirCommit + ":" + path,
                             baseCommit + ":" + sibling, "HEAD:" + sibling, theirCommit + ":" + sibling},
                            objects, bytes) ||
                !isBase(objects[0]) || objects[1] != ids[1] || objects[2] != ids[2])
                continue;
            const Siblings these{true, bytes[3], bytes[4], bytes[5]};
            if (fitted &&
                (found.base != these.base || found.ours != these.ours || found.theirs != these.theirs)) {
                found = Siblings{};  // two ways the files could have come: cannot tell
                return true;
            }
            if (!fitted) found = these;
            fitted = true;
        }
        return fitted;
    };
    const auto withMergeBase = [](Candidates& candidates, const std::string& commit) {
        std::string bases;
        if (runGit({"merge-base", "--all", "HEAD", commit}, &bases) == 0 && linesOf(bases).size() == 1)
            candidates.emplace_back(linesOf(bases)[0], commit);
    };

    // Named: a merge in progress names the other side in its environment,
    // one stopped (git checkout -m) in MERGE_HEAD, a stopped pick in its head.
    Candidates named;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        const std::size_t equals = entry.find('=');
        if (entry.starts_with("GITHEAD_") && equals != std::string_view::npos)
            withMergeBase(named, std::string(entry.substr(8, equals - 8)));
    }
    if (named.empty()) {
        std::string heads;
        runGit({"cat-file", "--batch-check"}, &heads, "MERGE_HEAD\nCHERRY_PICK_HEAD\nREBASE_HEAD\n");
        const std::vector<std::string> lines = linesOf(heads);
        const char* const names[] = {"MERGE_HEAD", "CHERRY_PICK_HEAD", "REBASE_HEAD"};
        for (std::size_t k = 0; k < 3 && k < lines.size(); ++k) {
            if (lines[k].ends_with(" missing")) continue;
            if (k == 0)
                withMergeBase(named, names[k]);
            else
                named.emplace_back(std::string(names[k]) + "^", names[k]);
        }
    }
    Siblings found;
    if (agreed(named, found)) return found;

    // Otherwise a commit that made the change to PATH that theirs brings.
    std::string log;
    if (runGit({"log", "--all", "--no-merges", "--no-abbrev", "--raw", "--format=commit %H %P", "--", path},
               &log) != 0)
        return {};
    Candidates changes;
    std::string commit, parent;
    for (const std::string& line : linesOf(log)) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.size() >= 2 && words[0] == "commit") {
            commit = words[1];
            parent = words.size() == 3 ? words[2] : std::string();
        } else if (words.size() >= 4 && line[0] == ':' && !parent.empty()) {
            // ":100644 100644 BEFORE AFTER M\tPATH"
            if (isBase(words[2]) && words[3] == ids[2]) changes.emplace_back(parent, commit);  // picked
            if (words[2] == ids[2] && isBase(words[3])) changes.emplace_back(commit, parent);  // reverted
        }
    }
    agreed(changes, found);
    return found;
}

// Outside git (three files named as data files): the sibling beside each.
Siblings siblingsOf(const std::string& base, const std::string& ours, const std::string& theirs,
                    const std::string& path) {
    if (kindOfName(ours) != FileKind::unknown) {
        Siblings found{true, {}, {}, {}};
        if (kindOfName(base) != FileKind::unknown) found.base = readBytes(spellingBeside(siblingOf(base)));
        found.ours = readBytes(spellingBeside(siblingOf(ours)));
        if (kindOfName(theirs) != FileKind::unknown)
            found.theirs = readBytes(spellingBeside(siblingOf(theirs)));
        return found;
    }
    return siblingsFromGit(base, ours, theirs, path);
}

// ---- Headings across versions -----------------------------------------------------

template <typename Record>
std::vector<Record> recordsOf(const Bytes& bytes) {
    std::vector<Record> records(bytes.size() / sizeof(Record));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
    return records;
}

bool sameTexts(const Headings& a, const Headings& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const HeadingRecord& x, const HeadingRecord& y) { return x.text.view() == y.text.view(); });
}

bool repeatsText(const Headings& headings) {
    for (std::size_t i = 0; i < headings.size(); ++i)
        for (std::size_t j = i + 1; j < headings.size(); ++j)
            if (headings[i].text.view() == headings[j].text.view()) return true;
    return false;
}

// Where each heading of from stands in to (-1: not there). Headings are the
// same by their text; a run of headings replaced by as many others counts as
// renamed in place. Empty when repeated texts make it ambiguous.
std::optional<std::vector<int>> placesIn(const Headings& from, const Headings& to) {
    if (repeatsText(from) || repeatsText(to)) return std::nullopt;
    const std::size_t n = from.size(), m = to.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));  // longest common tails
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = from[i].text.view() == to[j].text.view()
                               ? common[i + 1][j + 1] + 1
                               : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<int> places(n, -1);
    std::size_t i = 0, j = 0, runI = 0, runJ = 0;
    const auto closeRun = [&] {
        if (i - runI == j - runJ)
            for (std::size_t k = 0; k < i - runI; ++k) places[runI + k] = int(runJ + k);
    };
    while (i < n || j < m) {
        if (i < n && j < m && from[i].text.view() == to[j].text.view()) {
            closeRun();
            places[i++] = int(j++);
            runI = i;
            runJ = j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            ++i;
        } else {
            ++j;
        }
    }
    closeRun();
    return places;
}

// The merged heading file as git will write it, when it can be told: the
// side that changed it, or the merge of both.
std::optional<Headings> mergedHeadings(const Siblings& versions, const std::string& name,
                                       TemporaryDirectory& texts);

// ---- Texts of the versions ---------------------------------------------------------

// The name the texts give the file: its own where that is a usable name,
// else one that is (the advice then moves the built file).
std::string textNameOf(const std::string& target) {
    const std::string name = baseNameOf(leafOf(target));
    return nameProblem(name).empty() ? name : "MERGED";
}

// A version's text, dumped straight into dir/file; git passes an empty
// file for a missing base.
bool dumpVersion(FileKind kind, const std::string& name, const std::string& version, bool base,
                 const std::string& file, std::FILE* err) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    std::error_code error;
    const bool empty = base && std::filesystem::file_size(version, error) == 0 && !error;
    bool fine = empty || dumpFileText(kind, name, version, out, err);
    fine = std::fclose(out) == 0 && fine;
    return fine;
}

// A menu's text with each item's letter turned by places (heading number
// in its own version -> in the merged headings). An item whose heading is
// not among the merged ones gets a letter that no text accepts, so that the
// merge cannot end clean with it.
std::string placedMenuText(const std::string& name, const Bytes& bytes, const Headings& own,
                           const std::vector<int>& places) {
    std::string text = "menu " + name + "\n\n";
    for (ItemRecord item : recordsOf<ItemRecord>(bytes)) {
        const int heading = item.heading - 'A';
        bool lost = false;
        if (heading >= 0 && std::size_t(heading) < own.size()) {
            if (places[std::size_t(heading)] < 0)
                lost = true;
            else
                item.heading = std::uint8_t('A' + places[std::size_t(heading)]);
        }
        std::string block;
        int letter = -1;
        appendItemText(block, item, false, letter);
        if (lost) {
            text +=
                "# the heading \"" +
                encodeField(own[std::size_t(heading)].text.view(), own[std::size_t(heading)].shortcut, true) +
                "\" of this item is not among the merged headings: under which, then?\nunder ?\n";
            block.erase(0, block.find('\n') + 1);
        }
        text += block;
    }
    return text;
}

std::string headingsText(const std::string& name, const Headings& headings) {
    std::string text = "headings " + name + "\n\n";
    appendHeadingsText(text, headings);
    return text;
}

// The merged text read from path (a file, or a pipe's /dev/fd name) under
// the name source; the records of a menu or library go to records (a plain
// file, written as they come), the others stay in memory.
void readMerged(TextBook& book, const std::string& path, const std::string& source, std::FILE* records) {
    book.streamPlain = records;
    std::ifstream in(path, std::ios::binary);
    readText(book, source, in);
    finishTexts(book);
    for (DescribedFile& file : book.files)
        if (file.plainOut != nullptr) commitItems(file);
    if (records != nullptr && (std::fflush(records) != 0 || std::ferror(records)))
        book.errors.push_back(source + ": cannot write its records: " + std::strerror(errno));
}

std::optional<Headings> mergedHeadings(const Siblings& versions, const std::string& name,
                                       TemporaryDirectory& texts) {
    if (versions.ours == versions.base) return recordsOf<HeadingRecord>(versions.theirs);
    if (versions.theirs == versions.base || versions.ours == versions.theirs)
        return recordsOf<HeadingRecord>(versions.ours);
    // Both changed: the heading file's own merge, as its driver run does it.
    const std::string dir = texts.path;
    if (!writeWholeText(dir + "/hgs-base",
                        versions.base.empty()
                            ? std::string()
                            : headingsText(name, recordsOf<HeadingRecord>(versions.base))) ||
        !writeWholeText(dir + "/hgs-ours", headingsText(name, recordsOf<HeadingRecord>(versions.ours))) ||
        !writeWholeText(dir + "/hgs-theirs", headingsText(name, recordsOf<HeadingRecord>(versions.theirs))) ||
        mergeTextFiles(dir, "hgs-") != 0)
        return std::nullopt;
    TextBook book;
    readMerged(book, dir + "/hgs-merged", dir + "/hgs-merged", nullptr);
    if (!book.errors.empty() || book.files.size() != 1 || book.files[0].kind != FileKind::headings)
        return std::nullopt;
    return book.files[0].headings;
}

// Why the merged headings would move an item of the menu git takes without
// merging it (the menu changed on one side only); empty when none would.
std::string movedItems(const Siblings& menus, const std::string& sibling, const Headings& ours,
                       const Headings& theirs, const Headings& merged) {
    if (menus.ours != menus.base && menus.theirs != menus.base && menus.ours != menus.theirs)
        return {};  // both changed: the menu's own merge places its items
    const bool fromTheirs = menus.ours == menus.base;
    const Headings& own = fromTheirs ? theirs : ours;
    const auto places = placesIn(own, merged);
    for (const ItemRecord& item : recordsOf<ItemRecord>(fromTheirs ? menus.theirs : menus.ours)) {
        const int heading = item.heading - 'A';
        if (heading < 0 || std::size_t(heading) >= own.size()) continue;
        if (!places || (*places)[std::size_t(heading)] != heading)
            return "the merged headings would put items of " + sibling + ", which git takes from " +
                   std::string(fromTheirs ? "theirs" : "ours") +
                   " unmerged, under other headings (mend the headings, or the items' letters after the "
                   "merge)";
    }
    return {};
}

// The three versions as git hands them to the driver, and what it merges.
struct MergeInput {
    std::string base, ours, theirs;  // the files
    std::string target;              // the file in the work tree
    FileKind kind;
    std::string name;  // the name the texts give it
};

// A menu whose headings differ between the versions: each version's text
// written with its letters turned into those of the merged headings
// (placed). What makes a clean result untrustworthy comes back in unsure.
// False when the texts could not be written.
bool placeMenuTexts(const MergeInput& in, TemporaryDirectory& texts, bool& placed, std::string& unsure) {
    placed = false;
    const Siblings headingFiles = siblingsOf(in.base, in.ours, in.theirs, in.target);
    if (!headingFiles.known) {
        unsure = "git's state does not say which headings the three versions have";
        return true;
    }
    const Headings baseHeadings = recordsOf<HeadingRecord>(headingFiles.base),
                   ourHeadings = recordsOf<HeadingRecord>(headingFiles.ours),
                   theirHeadings = recordsOf<HeadingRecord>(headingFiles.theirs);
    if (sameTexts(baseHeadings, ourHeadings) && sameTexts(baseHeadings, theirHeadings))
        return true;  // every letter means the same heading in all three
    const std::optional<Headings> merged = mergedHeadings(headingFiles, in.name, texts);
    if (!merged) unsure = "the heading file does not merge cleanly";
    const Headings& onto = merged ? *merged : ourHeadings;
    const auto basePlaces = placesIn(baseHeadings, onto), ourPlaces = placesIn(ourHeadings, onto),
               theirPlaces = placesIn(theirHeadings, onto);
    if (!basePlaces || !ourPlaces || !theirPlaces) {
        if (unsure.empty()) unsure = "headings with the same text make the letters ambiguous";
        return true;
    }
    const Bytes menuBase = readBytes(in.base);
    const std::string& dir = texts.path;
    placed = true;
    return writeWholeText(dir + "/base",
                          menuBase.empty() ? std::string()
                                           : placedMenuText(in.name, menuBase, baseHeadings, *basePlaces)) &&
           writeWholeText(dir + "/ours",
                          placedMenuText(in.name, readBytes(in.ours), ourHeadings, *ourPlaces)) &&
           writeWholeText(dir + "/theirs",
                          placedMenuText(in.name, readBytes(in.theirs), theirHeadings, *theirPlaces));
}

// A heading file merged clean: why the result would move menu items, when
// it would; empty when it would not.
std::string headingsMoveItems(const MergeInput& in, const Headings& merged) {
    const Headings ourHeadings = recordsOf<HeadingRecord>(readBytes(in.ours)),
                   theirHeadings = recordsOf<HeadingRecord>(readBytes(in.theirs));
    const auto unmoved = [&](const Headings& own) {
        const auto places = placesIn(own, merged);
        if (!places) return false;
        for (std::size_t k = 0; k < places->size(); ++k)
            if ((*places)[k] != int(k)) return false;
        return true;
    };
    if (unmoved(ourHeadings) && unmoved(theirHeadings)) return {};  // no letter changes its heading
    const Siblings menus = siblingsOf(in.base, in.ours, in.theirs, in.target);
    if (!menus.known) return "git's state does not say what the menu file holds in the three versions";
    return movedItems(menus, leafOf(siblingOf(in.target)), ourHeadings, theirHeadings, merged);
}

// A plain file of records in the texts' directory, closed with it.
struct RecordsFile {
    std::string path;
    std::FILE* file = nullptr;
    explicit RecordsFile(std::string at) : path(std::move(at)), file(std::fopen(path.c_str(), "w+b")) {
        if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    }
    ~RecordsFile() {
        if (file != nullptr) std::fclose(file);
    }
    RecordsFile(const RecordsFile&) = delete;
    RecordsFile& operator=(const RecordsFile&) = delete;
};

// The merged records into ours. git's own copy (.merge_file_XXXXXX), which
// git reads back and then writes durably itself, takes the file as it is,
// moved there or copied in place, as git merge-file writes its first file;
// a data file named by hand is replaced through the safe rewrite.
bool putResult(const RecordsFile& records, const std::string& ours, bool gitsCopy, std::FILE* err) {
    // Moved when it can be: ours goes first, as a rename over a file makes
    // the system write the new one out at once.
    struct stat result {
    }, target{};
    if (gitsCopy && stat(records.path.c_str(), &result) == 0 && stat(ours.c_str(), &target) == 0 &&
        result.st_dev == target.st_dev && unlink(ours.c_str()) == 0)
        return rename(records.path.c_str(), ours.c_str()) == 0 ||
               (std::fprintf(err, "vltext merge: cannot move the result to %s: %s\n", ours.c_str(),
                             std::strerror(errno)),
                false);
    Descriptor from(open(records.path.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<ItemRecord> chunk(2048);
    RecordFile safe;
    Descriptor in(gitsCopy ? open(ours.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (!gitsCopy) createRecordFile(safe, ours, sizeof(ItemRecord));
    bool fine = from.fd >= 0 && (!gitsCopy || in.fd >= 0);
    for (std::size_t k = 0; fine;) {
        const ssize_t got = read(from.fd, chunk.data(), chunk.size() * sizeof(ItemRecord));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            fine = got == 0;
            break;
        }
        const std::size_t count = std::size_t(got) / sizeof(ItemRecord);
        if (gitsCopy)
            fine = writeAll(in.fd, reinterpret_cast<const char*>(chunk.data()), count * sizeof(ItemRecord));
        else
            writeRecords(safe, k, count, chunk.data());
        k += count;
    }
    if (!fine) {
        std::fprintf(err, "vltext merge: cannot write %s: %s\n", ours.c_str(), std::strerror(errno));
        return false;
    }
    if (!gitsCopy) closeRecordFile(safe);
    return true;
}

// How to finish: build the mended text where it lands on the file itself,
// else into a directory of its own and move it there.
void printAdvice(const MergeInput& in, const std::string& text, std::FILE* err) {
    DescribedFile described;
    described.kind = in.kind;
    described.name = in.name;
    const std::string built = fileNameOf(described), shownTarget = shownPath(in.target),
                      shownText = shownPath(text), directory = parentOf(shownTarget);
    std::string leaf;
    for (char c : leafOf(shownTarget)) leaf += char(std::toupper(static_cast<unsigned char>(c)));
    std::fprintf(err, "vltext merge: mend it, then: ");
    if (leaf == built && directory.find_first_of("\\:") == std::string::npos)
        std::fprintf(err, "vltext build -o %s %s", quoted(directory).c_str(), quoted(shownText).c_str());
    else
        std::fprintf(err,
                     "d=$(mktemp -d) && vltext build -o \"$d\" %s && mv -- \"$d\"/%s %s && rmdir -- \"$d\"",
                     quoted(shownText).c_str(), quoted(built).c_str(), quoted(shownTarget).c_str());
    std::fprintf(err, " && git add -- %s\n", quoted(shownTarget).c_str());
}

}  // namespace

int mergeFiles(const std::string& base, const std::string& ours, const std::string& theirs,
               const std::string& path, std::FILE* err) {
    const MergeInput in{base,
                        ours,
                        theirs,
                        path.empty() ? ours : path,
                        kindOfName(path.empty() ? ours : path),
                        textNameOf(path.empty() ? ours : path)};
    const std::string shownTarget = quoted(shownPath(in.target));
    if (in.kind == FileKind::unknown) {
        std::fprintf(err, "vltext merge: %s: not a data file (.HGS, .MNU, .LIB or VL.SET)\n",
                     shownTarget.c_str());
        return 2;
    }
    // PATH is a host path in the work tree: never a DOS path, never above it.
    if (!plainPath(in.target)) {
        std::fprintf(err, "vltext merge: %s: not a path in the work tree\n", shownTarget.c_str());
        return 2;
    }
    // The file git will replace with the result: one of our programs that
    // holds it keeps it. A name with a backslash is none of our programs' files.
    LockAttempt lock;
    if (in.target.find('\\') == std::string::npos) {
        lock = tryLockFile(in.target[0] == '/' ? in.target : "./" + in.target);
        if (!lock.taken) {
            std::fprintf(err, "vltext merge: %s\n",
                         heldFileMessage(shownPath(in.target), lock.holder).c_str());
            std::fprintf(err, "vltext merge: once it is let go, merge it again: git checkout -m -- %s\n",
                         shownTarget.c_str());
            return 1;
        }
    }

    TemporaryDirectory texts("vltext-merge-");
    if (texts.path.empty()) {
        std::fprintf(err, "vltext merge: cannot make a temporary directory: %s\n", std::strerror(errno));
        return 2;
    }
    const std::string& dir = texts.path;
    std::string unsure;  // why a clean result cannot be trusted
    bool placed = false;
    bool written = in.kind != FileKind::menu || placeMenuTexts(in, texts, placed, unsure);
    if (written && !placed) {
        // The three dumps are independent: two of them run beside this one.
        bool dumped[3] = {false, false, false};
        {
            std::jthread baseDump(
                [&] { dumped[0] = dumpVersion(in.kind, in.name, base, true, dir + "/base", err); });
            std::jthread theirDump(
                [&] { dumped[2] = dumpVersion(in.kind, in.name, theirs, false, dir + "/theirs", err); });
            dumped[1] = dumpVersion(in.kind, in.name, ours, false, dir + "/ours", err);
        }
        written = dumped[0] && dumped[1] && dumped[2];
    }
    if (!written) {
        std::fprintf(err, "vltext merge: cannot write the texts in %s\n", dir.c_str());
        return 2;
    }
    // git hands the driver copies of its own (.merge_file_XXXXXX); a data
    // file named by hand is replaced as every data file is.
    const bool gitsCopy = kindOfName(ours) == FileKind::unknown;
    TextBook book;
    RecordsFile records(dir + "/result");
    if (records.file == nullptr) {
        std::fprintf(err, "vltext merge: cannot write in %s: %s\n", dir.c_str(), std::strerror(errno));
        return 2;
    }
    // The merged text read as git merge-file writes it, unless it cannot be
    // trusted anyway. A text that is not clean is merged again into the
    // file that the user gets.
    int conflicts = 0;
    const std::string source = "merged text";
    if (unsure.empty()) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            std::fprintf(err, "vltext merge: cannot make a pipe: %s\n", std::strerror(errno));
            return 2;
        }
        const pid_t child = startMergeFile(dir, "", ends[1]);
        close(ends[1]);
        readMerged(book, "/dev/fd/" + std::to_string(ends[0]), source, records.file);
        close(ends[0]);
        conflicts = endOfMergeFile(child);
        if (conflicts < 0) {
            std::fprintf(err, "vltext merge: git merge-file failed\n");
            return 2;
        }
    }
    if (conflicts == 0 && unsure.empty()) {
        if (book.errors.empty() && (book.files.size() != 1 || book.files[0].kind != in.kind))
            book.errors.push_back(source + ": not the text of one such file");
        if (book.errors.empty() && in.kind == FileKind::headings)
            unsure = headingsMoveItems(in, book.files[0].headings);
        if (book.errors.empty() && unsure.empty()) {
            const DescribedFile& file = book.files[0];
            if (file.plainOut == nullptr)
                writeDescribedFile(file, ours);
            else if (!putResult(records, ours, gitsCopy, err))
                return 2;
            return 0;
        }
    }

    // Ours stays as it was; the text waits beside it for the user.
    const std::string text = writeConflictText(in.target, dir, conflicts, err);
    if (text.empty()) return 2;
    const std::string shownText = quoted(shownPath(text));
    if (text != in.target + ".vltext")
        std::fprintf(err, "vltext merge: %s is there already; the text goes to %s\n",
                     quoted(shownPath(in.target + ".vltext")).c_str(), shownText.c_str());
    if (conflicts > 0)
        std::fprintf(err, "vltext merge: %s: %d conflict%s; the merged text with conflict markers is in %s\n",
                     shownTarget.c_str(), conflicts, conflicts == 1 ? "" : "s", shownText.c_str());
    else if (unsure.empty()) {
        std::fprintf(err, "vltext merge: %s: the merged text does not build; it is in %s\n",
                     shownTarget.c_str(), shownText.c_str());
        for (const std::string& error : book.errors)  // "merged text:LINE: ..." names the file
            std::fprintf(err, "%s\n",
                         error.starts_with(source) ? (shownPath(text) + error.substr(source.size())).c_str()
                                                   : error.c_str());
    }
    if (!unsure.empty())
        std::fprintf(err, "vltext merge: %s: %s; the merged text is in %s\n", shownTarget.c_str(),
                     unsure.c_str(), shownText.c_str());
    printAdvice(in, text, err);
    return 1;
}
