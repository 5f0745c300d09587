// DOS paths on host directories: drive mapping, case-insensitive lookup,
// directory search, make directory.

#include "dos/dos.h"
#include "dos/host.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// Maps DOS-style paths to host paths and builds the file queries on that mapping. resolveDosPath
// picks a base directory, splits the rest into components and walks down them, asking matchEntry
// for the real spelling of each; failures come back in the result's error, with a reason set for
// the user. Lookups share listedDirectories: listDirectoryOnce fills it, matchEntry trusts it, and
// it stays as it was until the directory is listed again or forgetListedDirectories clears it.
// findFiles always reads the directory afresh and sees only names DOS could hold.
std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Folds case byte by byte just as upperCase does, so a directory scan and a remembered listing
// agree on what matches.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

static bool isSeparator(char c) { return c == '\\' || c == '/'; }

static bool hasDrive(std::string_view path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The drive and trailing separators come off before the cut, so "C:\DATA\" gives "DATA" and "C:\"
// gives an empty string.
std::string lastComponent(std::string_view dosPath) {
    if (hasDrive(dosPath)) dosPath.remove_prefix(2);
    while (!dosPath.empty() && isSeparator(dosPath.back())) dosPath.remove_suffix(1);
    std::size_t cut = dosPath.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1));
}

// A path with a drive letter is shown as typed. In others backslashes turn into slashes and runs
// of separators shrink to one.
std::string displayName(std::string_view dosPath) {
    if (hasDrive(dosPath)) return std::string(dosPath);
    std::string name;
    for (char c : dosPath) {
        const char shown = c == '\\' ? '/' : c;
        if (shown == '/' && !name.empty() && name.back() == '/') continue;
        name += shown;
    }
    return name;
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// "." adds no prefix and a directory ending in a slash gets no second one. The strings built here
// are also the keys of listedDirectories, so a change of form must apply to filling and lookup
// alike.
static std::string joinHost(const std::string& directory, std::string_view name) {
    if (directory == ".") return std::string(name);
    if (!directory.empty() && directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

static bool isDirectory(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Directories listed once, by host path: each name upper case, with the
// entry that matches it (the first in sorted order).
static std::map<std::string, std::map<std::string, std::string>> listedDirectories;

// The entry of the directory that is name: as spelt when there is one
// (that is the one meant), else the first in sorted order of those that
// match without case. Empty when none.
static std::string matchEntry(const std::string& directory, const std::string& name) {
    struct stat info {};
    // lstat, so that a link whose target is missing still counts as an entry. It also finds the
    // exact spelling of a file made after the directory was listed.
    if (::lstat(joinHost(directory, name).c_str(), &info) == 0) return name;
    // A remembered listing is final even when it lacks the name: an entry made since then under
    // another case stays unfound until the listing is renewed or forgotten.
    if (const auto listed = listedDirectories.find(directory); listed != listedDirectories.end()) {
        const auto found = listed->second.find(upperCase(name));
        return found == listed->second.end() ? std::string() : found->second;
    }
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return {};  // searchable but not listable: only the exact spelling can be found
    std::string best;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        // readdir has no fixed order, so the smallest name is kept: for "data", "DATA" wins over
        // "Data" because capitals sort first.
        if (equalNoCase(entryName, name) && (best.empty() || entryName < best)) best = entryName;
    }
    ::closedir(listing);
    return best;
}

// forCreate forgives only a missing last component; a missing directory above it is an error
// either way. When a component is missing, path still holds the whole path, the unfound part as
// typed. An empty dosPath resolves to ".".
HostPath resolveDosPath(std::string_view dosPath, bool forCreate) {
    HostPath result;
    std::string base;
    bool relative = false;
    std::string_view rest = dosPath;
    if (hasDrive(rest)) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        std::string root = GetEnvironmentValue(std::string("VLDRIVE_") + letter);
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        if (root.empty() || !isDirectory(root)) {
            result.error = dosDriveNotReady;
            setHostReasonText(
                root.empty()
                    ? std::string("drive ") + letter + ": is not mapped (VLDRIVE_" + letter + " is not set)"
                    : std::string("drive ") + letter + ": maps to " + root + ", which is not a directory");
            return result;
        }
        // Both "C:FILE" and "C:\FILE" start at the drive's root, since there is no current
        // directory per drive. relative stays false, so ".." cannot climb above the root.
        base = root;
        rest.remove_prefix(2);
    } else if (!rest.empty() && isSeparator(rest.front())) {
        base = "/";
    } else {
        base = ".";
        relative = true;
    }

    // Components; ".." stops at the root (a relative path may climb).
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes rest.size(), giving an empty last part after a trailing separator; empty
    // parts are dropped below.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        std::string part(rest.substr(start, end - start));
        // Worked out on the text alone, before any lookup: "A\..\..\B" becomes "..", "B" when
        // relative and just "B" under a drive, and A need not exist.
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (relative)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }

    std::string current = base;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // These stand only at the front of a relative path and are joined without a lookup.
        if (parts[i] == "..") {
            current = joinHost(current, "..");
            continue;
        }
        std::string found = matchEntry(current, parts[i]);
        if (found.empty()) {
            current = joinHost(current, parts[i]);
            // Copied before the loop extends current, so the message names the first directory
            // that is missing, not the whole path.
            const std::string missingDirectory = current;
            for (std::size_t j = i + 1; j < parts.size(); ++j) current = joinHost(current, parts[j]);
            result.path = current;
            if (last && forCreate) return result;
            result.error = last ? dosFileNotFound : dosPathNotFound;
            if (last)
                setHostReason("find", current, ENOENT);
            else
                setHostReasonText("there is no directory " + missingDirectory);
            return result;
        }
        current = joinHost(current, found);
        // Only components with something after them must be directories; the last may be a file or
        // a link to nothing.
        if (!last && !isDirectory(current)) {
            for (std::size_t j = i + 1; j < parts.size(); ++j) current = joinHost(current, parts[j]);
            result.path = current;
            result.error = dosPathNotFound;
            setHostReason("find", current, ENOTDIR);
            return result;
        }
    }
    result.path = current;
    return result;
}

// Calling it again refreshes the listing. If the directory cannot be resolved or opened, an
// earlier listing stays in place.
void listDirectoryOnce(std::string_view dosDirectory) {
    const HostPath where = resolveDosPath(dosDirectory);
    if (where.error != dosOk) return;
    DIR* listing = ::opendir(where.path.c_str());
    if (!listing) return;
    std::map<std::string, std::string>& names = listedDirectories[where.path];
    names.clear();
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        // emplace keeps the entry already there when two names differ only in case; the next line
        // then picks the smaller, the same choice matchEntry makes when it scans.
        const auto [at, fresh] = names.emplace(upperCase(entryName), std::string(entryName));
        if (!fresh && entryName < at->second) at->second = entryName;
    }
    ::closedir(listing);
}

void forgetListedDirectories() { listedDirectories.clear(); }

// Without a wildcard a directory counts as existing too; with one, only the regular files
// findFiles returns do.
bool FileExists(std::string_view dosPath) {
    if (dosPath.empty()) return false;
    if (hasWildcard(lastComponent(dosPath))) return !findFiles(dosPath).empty();
    HostPath where = resolveDosPath(dosPath);
    // A link to nothing is no file: it is made when written.
    struct stat info {};
    return where.error == dosOk && ::stat(where.path.c_str(), &info) == 0;
}

bool directoryWritable(std::string_view dosDirectory) {
    if (dosDirectory.empty()) return ::access(".", W_OK) == 0;
    const HostPath where = resolveDosPath(dosDirectory);
    return where.error == dosOk && ::access(where.path.c_str(), W_OK) == 0;
}

// Gives the drive letter in upper case when its mapping is unset or not a directory, and 0 for a
// mapped drive or a path without one.
char unmappedDriveOf(std::string_view dosPath) {
    if (!hasDrive(dosPath) || resolveDosPath(dosPath).error != dosDriveNotReady) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[0])));
}

bool isFileNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Names DOS could hold: 1-8 characters, optionally a dot and 1-3 more, from
// the characters DOS allows in file names.
bool isDosName(std::string_view name) {
    // The split is at the first dot. A second dot falls into the extension, where it is not an
    // allowed character, so "A.B.C" is refused, as are ".TXT" and "NAME.".
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
    return std::all_of(base.begin(), base.end(), isFileNameCharacter) &&
           std::all_of(extension.begin(), extension.end(), isFileNameCharacter);
}

// One field of a name as DOS compares it: upper case, blank-padded, "*"
// filling the rest with "?".
static std::string nameField(std::string_view part, std::size_t width) {
    std::string field;
    for (char c : part) {
        if (field.size() == width) break;
        if (c == '*') {
            field.resize(width, '?');
            break;
        }
        field += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    field.resize(width, ' ');
    return field;
}

static std::string padded(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    return nameField(base, 8) + nameField(extension, 3);
}

// Both strings are 11 characters from padded, so one index serves both. "?" also matches the blank
// padding: "A?.TXT" finds A.TXT.
static bool matchesPattern(const std::string& pattern, std::string_view name) {
    std::string candidate = padded(name);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != candidate[i]) return false;
    return true;
}

std::vector<std::string> findFiles(std::string_view dosPattern) {
    std::string_view directoryPart, namePart = dosPattern;
    std::size_t cut = dosPattern.find_last_of("\\/");
    if (cut != std::string_view::npos) {
        // The separator stays with the directory, so "\*.TXT" searches the root instead of ending
        // up with an empty directory part, which would mean the current one.
        directoryPart = dosPattern.substr(0, cut + 1);
        namePart = dosPattern.substr(cut + 1);
    } else if (hasDrive(dosPattern)) {
        directoryPart = dosPattern.substr(0, 2);
        namePart = dosPattern.substr(2);
    }
    std::vector<std::string> names;
    if (namePart.empty()) return names;
    std::string directory = ".";
    if (!directoryPart.empty()) {
        HostPath where = resolveDosPath(directoryPart);
        if (where.error != dosOk || !isDirectory(where.path)) return names;
        directory = where.path;
    }
    // A pattern without a dot gets a blank extension, so "*" finds only names without one; "*.*"
    // finds all DOS names.
    const std::string pattern = padded(namePart);
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        // This also drops "." and "..", whose part before the first dot is empty.
        if (!isDosName(name) || !matchesPattern(pattern, name)) continue;
        struct stat info {};
        // stat follows links, so a link to a regular file is listed while directories and dangling
        // links are not.
        if (::stat(joinHost(directory, name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        names.push_back(upperCase(name));
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    // Host files "a.txt" and "A.TXT" are the same name by now. unique removes only neighbours, so
    // the sort must come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

int makeDirectory(std::string_view dosPath) {
    HostPath where = resolveDosPath(dosPath, true);
    if (where.error != dosOk) return where.error;
    struct stat info {};
    // resolveDosPath may have found an entry spelt in another case, so asking for "DATA" beside an
    // existing "Data" is refused here instead of making a second directory.
    if (::lstat(where.path.c_str(), &info) == 0) {
        setHostReason("mkdir", where.path, EEXIST);
        return dosAccessDenied;
    }
    if (::mkdir(where.path.c_str(), 0777) != 0) {
        // Saved at once, because later calls may change errno. EEXIST here means the name appeared
        // after the check above, and it gets the same answer.
        int error = errno;
        setHostReason("mkdir", where.path, error);
        return error == EEXIST ? dosAccessDenied : dosErrorFromErrno(error, true);
    }
    return dosOk;
}
