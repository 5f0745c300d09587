// The three commands: dump, build and check.
#include "tools/vltext/vltext.h"

#include "datafiles/checks.h"
#include "dos/dos.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records are read straight from the file into these structs, so the struct's size is also the
// record's size in the file and decides how many records a file holds.
constexpr std::size_t headingSize = sizeof(HeadingRecord);
constexpr std::size_t itemSize = sizeof(ItemRecord);
constexpr std::size_t settingsSize = sizeof(SettingsRecord);

// What dump tells about bytes the text cannot carry.
struct Oddities {
    // The record numbers here start at 1 and mean something only while the count beside them is
    // above zero.
    std::size_t dirtyRecords = 0, firstDirty = 0;  // bytes after a length not zero
    std::size_t longRecords = 0, firstLong = 0;    // a length above its capacity
};

// Both flags are only ever raised, so one pair can be carried through several fields and tells
// about the whole record.
template <std::size_t N>
void inspect(const CountedString<N>& field, bool& dirty, bool& tooLong) {
    if (field.length > N) tooLong = true;
    std::uint8_t after = 0;
    // The unused bytes are or-ed together, so one byte that is not zero is enough. With a capacity
    // of 35 and a length of 13, chars[13] to chars[34] are looked at. A length above N leaves the
    // loop without a turn, so such a field counts as too long but not as dirty.
    for (std::size_t i = field.length; i < N; ++i) after |= field.chars[i];
    if (after != 0) dirty = true;
}

void inspectRecord(const ItemRecord& item, bool& dirty, bool& tooLong) {
    inspect(item.text, dirty, tooLong);
    inspect(item.macro, dirty, tooLong);
    for (const auto& line : item.referenceBox) inspect(line, dirty, tooLong);
}
void inspectRecord(const HeadingRecord& heading, bool& dirty, bool& tooLong) {
    inspect(heading.text, dirty, tooLong);
}
void inspectRecord(const SettingsRecord& s, bool& dirty, bool& tooLong) {
    inspect(s.defaultMenuSet, dirty, tooLong);
    inspect(s.filesLocation, dirty, tooLong);
    for (const auto& command : s.mouseCommand) inspect(command, dirty, tooLong);
    for (const auto& description : s.mouseDescription) inspect(description, dirty, tooLong);
}

// The flags start afresh for each record, and the record's type picks the matching inspectRecord.
template <typename Record>
void note(Oddities& odd, const Record& record, std::size_t number) {
    bool dirty = false, tooLong = false;
    inspectRecord(record, dirty, tooLong);
    // The count goes up only for a dirty record, and its old value of 0 marks the first one. A
    // record with three dirty fields still counts once.
    if (dirty && odd.dirtyRecords++ == 0) odd.firstDirty = number;
    if (tooLong && odd.longRecords++ == 0) odd.firstLong = number;
}

// These are notices only: the callers go on to return success after them. One line stands for all
// records of a kind, naming the first and the total, so that a large file does not flood the
// messages.
void tell(std::FILE* err, const std::string& path, const Oddities& odd, std::uintmax_t leftOver) {
    if (odd.dirtyRecords != 0)
        std::fprintf(
            err,
            "%s: record %zu: bytes after a text's length are not zero (in %zu records); the rebuilt file "
            "has zeros there\n",
            path.c_str(), odd.firstDirty, odd.dirtyRecords);
    if (odd.longRecords != 0)
        std::fprintf(err,
                     "%s: record %zu: a length byte above its capacity (in %zu records); the text keeps the "
                     "capacity's characters\n",
                     path.c_str(), odd.firstLong, odd.longRecords);
    if (leftOver != 0)
        std::fprintf(err, "%s: %ju bytes after the last whole record are left out\n", path.c_str(), leftOver);
}

// The text on its way out, passed on in pieces of about a megabyte.
struct Output {
    std::FILE* file;
    std::string buffer;
};

// With no file the buffer is left alone and keeps growing, so the caller finds the whole text in
// it.
void flushOutput(Output& out) {
    if (out.file == nullptr) return;  // kept whole in the buffer
    // The result shows up later: a failed write sets the stream's error mark, which the callers
    // ask for with ferror after their last flush.
    std::fwrite(out.buffer.data(), 1, out.buffer.size(), out.file);
    out.buffer.clear();
}

// One section of the dump: a library, a heading file, a menu file or both.
struct DumpSection {
    // The kind of the file that opened the section. It stays the same when the other file of a
    // menu set joins, so the paths, and not the kind, tell whether a section is a whole set.
    FileKind kind;
    std::string name;
    // An empty path means that the section has no such file.
    std::string headingPath, itemPath, settingsPath;
};

// Why a file cannot be dumped (the system's reason when it cannot be read);
// empty when it can.
std::string undumpableReason(const std::string& path, FileKind kind) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return "cannot read: " + error.message();
    // Asking for the size needs no right to read the file, so an open is tried as well and closed
    // again at once.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot read: ") + std::strerror(errno);
    close(fd);
    // Only settings have a least size, since one whole record must be there. An empty heading,
    // menu or library file is accepted and gives a section without records.
    if (kind == FileKind::settings && size < settingsSize)
        return std::to_string(size) + " bytes, too short for the settings record of " +
               std::to_string(settingsSize);
    return {};
}

bool openForDump(const std::string& path, std::ifstream& in, std::uintmax_t& size, std::FILE* err) {
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (!error) in.open(path, std::ios::binary);
    // A stream that was never opened is not in a failed state, so the error from file_size has to
    // be tested on its own. The message takes its reason from whichever of the two steps failed.
    if (error || !in) {
        std::fprintf(err, "%s: cannot read: %s\n", path.c_str(),
                     error ? error.message().c_str() : std::strerror(errno));
        return false;
    }
    return true;
}

bool dumpHeadings(const std::string& path, Output& out, int& letter, std::FILE* err) {
    std::ifstream in;
    std::uintmax_t size = 0;
    if (!openForDump(path, in, size, err)) return false;
    // The division drops a partial record at the end, and the remainder is told to the user
    // further down.
    std::vector<HeadingRecord> headings(std::size_t(size / headingSize));
    in.read(reinterpret_cast<char*>(headings.data()), std::streamsize(headings.size() * headingSize));
    Oddities odd;
    for (std::size_t k = 0; k < headings.size(); ++k) note(odd, headings[k], k + 1);
    appendHeadingsText(out.buffer, headings);
    // The letter of the last heading, handed on to the items that follow: three headings give 'A'
    // + 3 - 1 = 'C'. No headings give -1, the same value a section without a heading file starts
    // with.
    letter = headings.empty() ? -1 : int('A' + headings.size() - 1);
    tell(err, path, odd, size % headingSize);
    return true;
}

// Items are read in chunks and the text is flushed on the way, so memory use does not grow with
// the file when there is a file to write to. The letter is passed on from item to item across the
// chunks.
bool dumpItems(const std::string& path, bool library, Output& out, int& letter, std::FILE* err) {
    std::ifstream in;
    std::uintmax_t size = 0;
    if (!openForDump(path, in, size, err)) return false;
    const std::size_t count = std::size_t(size / itemSize);
    std::vector<ItemRecord> chunk(1024);
    Oddities odd;
    for (std::size_t done = 0; done < count;) {
        // The last chunk may be short: 2500 records are read as 1024, 1024 and 452.
        const std::size_t n = std::min(chunk.size(), count - done);
        in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(n * itemSize));
        // A read that ends early also fails the stream, so a file that shrank after its size was
        // taken is caught before old chunk contents could be printed as items.
        if (!in) {
            std::fprintf(err, "%s: cannot read\n", path.c_str());
            return false;
        }
        for (std::size_t k = 0; k < n; ++k) {
            // Record numbers run on through the chunks: the first record of the second chunk is
            // 0-based 1024 and is noted as 1025.
            note(odd, chunk[k], done + k + 1);
            appendItemText(out.buffer, chunk[k], library, letter);
        }
        // The size is tested once a chunk, so the buffer may pass 1048576 bytes by up to one
        // chunk's text before it is written.
        if (out.buffer.size() >= (1u << 20)) flushOutput(out);
        done += n;
    }
    tell(err, path, odd, size % itemSize);
    return true;
}

bool dumpSettings(const std::string& path, Output& out, std::FILE* err) {
    std::ifstream in;
    std::uintmax_t size = 0;
    if (!openForDump(path, in, size, err)) return false;
    SettingsRecord settings;
    in.read(reinterpret_cast<char*>(&settings), std::streamsize(settingsSize));
    Oddities odd;
    note(odd, settings, 1);
    appendSettingsText(out.buffer, settings);
    // A subtraction and not a remainder, since only record 1 is printed: in a file of two whole
    // records the second counts as left out.
    tell(err, path, odd, size - settingsSize);
    return true;
}

// The text of one section, appended to out; false when a file could not be read.
bool appendSection(const DumpSection& section, Output& out, std::FILE* err) {
    // No heading letter yet. dumpHeadings replaces it when the section has a heading file.
    int letter = -1;
    if (section.kind == FileKind::settings) {
        out.buffer += "settings\n\n";
        return dumpSettings(section.settingsPath, out, err);
    }
    if (section.kind == FileKind::library) {
        out.buffer += "library " + section.name + "\n\n";
        // Library entries belong to no heading, so a fixed mark takes the place of a heading
        // letter.
        letter = '*';
        return dumpItems(section.itemPath, true, out, letter, err);
    }
    const bool both = !section.headingPath.empty() && !section.itemPath.empty();
    // The title word follows from the paths present: both files give "menuset", an item file alone
    // "menu", a heading file alone "headings".
    out.buffer += (both                          ? "menuset "
                   : section.headingPath.empty() ? "menu "
                                                 : "headings ") +
                  section.name + "\n\n";
    // The headings must come before the items, both for the order of the text and because they set
    // the letter that dumpItems starts with.
    if (!section.headingPath.empty() && !dumpHeadings(section.headingPath, out, letter, err)) return false;
    return section.itemPath.empty() || dumpItems(section.itemPath, false, out, letter, err);
}

}  // namespace

// One file becomes one section under the name given, so a menu file dumped here is not joined with
// its heading file as dumpFiles would do. The result is false when reading or writing failed.
bool dumpFileText(FileKind kind, const std::string& name, const std::string& path, std::FILE* outFile,
                  std::FILE* err) {
    DumpSection section{kind, name, {}, {}, {}};
    if (kind == FileKind::headings) section.headingPath = path;
    if (kind == FileKind::menu || kind == FileKind::library) section.itemPath = path;
    if (kind == FileKind::settings) section.settingsPath = path;
    Output out{outFile, {}};
    const bool fine = appendSection(section, out, err);
    flushOutput(out);
    // fwrite may leave bytes in the stream's own buffer, so a full disk can first show in fflush,
    // while ferror still remembers a failure of an earlier write.
    return fine && std::fflush(outFile) == 0 && !std::ferror(outFile);
}

int dumpFiles(const std::vector<std::string>& paths, std::FILE* outFile, std::FILE* err) {
    // Every file is looked at before any text is written: one that cannot be
    // read leaves no partial text behind in a redirect.
    bool unreadable = false;
    // A name of unknown kind ends the command at once, but files that cannot be read are all named
    // before it gives up.
    for (const std::string& path : paths) {
        const FileKind kind = kindOfName(path);
        if (kind == FileKind::unknown) {
            std::fprintf(err, "%s: not a data file (.HGS, .MNU, .LIB or VL.SET)\n", path.c_str());
            return 1;
        }
        const std::string reason = undumpableReason(path, kind);
        if (!reason.empty()) {
            std::fprintf(err, "%s: %s\n", path.c_str(), reason.c_str());
            unreadable = true;
        }
    }
    if (unreadable) return 1;
    std::vector<DumpSection> sections;
    // The second pass only sorts paths into sections, which keep the order in which their first
    // file was named. A.MNU, B.LIB and A.HGS give the set A with both its files, then the library
    // B.
    for (const std::string& path : paths) {
        const FileKind kind = kindOfName(path);
        const std::string name = baseNameOf(path);
        // A heading file and a menu file of one set make one section.
        bool joined = false;
        for (DumpSection& section : sections) {
            if (section.name != name) continue;
            // A file joins only a section of the opposite kind whose place for it is still empty.
            // A second menu file of the same name, perhaps from another directory, therefore opens
            // a section of its own.
            if (kind == FileKind::headings && section.kind == FileKind::menu && section.headingPath.empty()) {
                section.headingPath = path;
                joined = true;
            } else if (kind == FileKind::menu && section.kind == FileKind::headings &&
                       section.itemPath.empty()) {
                section.itemPath = path;
                joined = true;
            }
            if (joined) break;
        }
        if (joined) continue;
        DumpSection section{kind, name, {}, {}, {}};
        if (kind == FileKind::headings) section.headingPath = path;
        if (kind == FileKind::menu || kind == FileKind::library) section.itemPath = path;
        if (kind == FileKind::settings) section.settingsPath = path;
        sections.push_back(section);
    }
    Output out{outFile, {}};
    int status = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (s != 0) out.buffer += '\n';
        // A section that fails does not stop the later ones. Their text is still written, and the
        // exit status tells of the failure.
        if (!appendSection(sections[s], out, err)) status = 1;
    }
    flushOutput(out);
    // A text that did not reach its reader is no success.
    if (std::fflush(outFile) != 0 || std::ferror(outFile)) {
        std::fprintf(err, "vltext: writing the text failed\n");
        return 1;
    }
    return status;
}

// ---- build --------------------------------------------------------------------

namespace {

// The new file is left open on return, so the caller decides when to sync it and when
// closeRecordFile ends the rewrite. A count of 0 makes a file without records.
template <typename Record>
void startRecords(RecordFile& file, const std::string& path, const Record* records, std::size_t count) {
    createRecordFile(file, path, sizeof(Record));
    for (std::size_t k = 0; k < count; ++k) writeRecord(file, k, &records[k]);
}

// The prefix is joined on as it is and must already end in a separator, which buildFiles sees to.
std::vector<std::string> targetsOf(const std::vector<DescribedFile>& files, const std::string& prefix) {
    std::vector<std::string> paths;
    for (const DescribedFile& file : files) paths.push_back(prefix + fileNameOf(file));
    return paths;
}

// For a file that stands alone: it is written and closed in one go. Files that must change
// together go through putFilesInPlace, which holds back the closing.
template <typename Record>
void writeRecords(const std::string& path, const Record* records, std::size_t count) {
    RecordFile file;
    startRecords(file, path, records, count);
    closeRecordFile(file);
}

}  // namespace

void writeTextFile(const std::string& path, const std::string& text) {
    // One record of the whole text: the same safe rewrite as the data files.
    RecordFile file;
    // The record size is the text's length, raised to 1 for an empty text so that it is never
    // zero. In that case no record is written.
    createRecordFile(file, path, std::max<std::size_t>(text.size(), 1));
    if (!text.empty()) writeRecord(file, 0, text.data());
    closeRecordFile(file);
}

// Takes the records held in memory and does not look at the file's stream of items, out. A file of
// any other kind writes nothing.
void writeDescribedFile(const DescribedFile& file, const std::string& path) {
    switch (file.kind) {
    case FileKind::headings:
        writeRecords(path, file.headings.data(), file.headings.size());
        break;
    case FileKind::menu:
    case FileKind::library:
        writeRecords(path, file.items.data(), file.items.size());
        break;
    case FileKind::settings:
        writeRecords(path, &file.settings, 1);
        break;
    default:
        break;
    }
}

// The loop goes on after a file that is held, so that the user sees every one of them in a single
// run.
bool replacedFilesFree(const std::vector<std::string>& paths, std::FILE* err) {
    bool free = true;
    for (const std::string& path : paths) {
        // A holder of 0 means that nobody stands in the way. Any other value is passed on for the
        // message.
        const long holder = lockHolder(path);
        if (holder == 0) continue;
        std::fprintf(err, "vltext: %s\n", heldFileMessage(path, holder).c_str());
        free = false;
    }
    return free;
}

namespace {

// The directories a build made, deepest last, so that a failed build can
// take them away again (only while they are empty).
std::vector<std::filesystem::path> makeDirectories(const std::string& directory) {
    std::vector<std::filesystem::path> made;
    std::error_code error;
    // Walks up from the wanted directory to the first one that exists. If /a exists and /a/b/c is
    // asked for, it meets /a/b/c and then /a/b, and inserting at the front leaves /a/b, /a/b/c.
    for (std::filesystem::path path = std::filesystem::absolute(directory, error);
         !path.empty() && !std::filesystem::exists(path, error); path = path.parent_path()) {
        made.insert(made.begin(), path);
        // The root is its own parent, so without this the walk would not end if even the root were
        // reported as missing.
        if (path == path.parent_path()) break;
    }
    std::filesystem::create_directories(directory, error);
    return made;
}

// Goes from the deepest directory upwards, because a parent is empty only after its child is gone.
// The error code form of remove does not throw, which matters as buildFiles calls this while
// handling an exception.
void removeDirectories(const std::vector<std::filesystem::path>& made) {
    std::error_code error;
    for (auto path = made.rbegin(); path != made.rend(); ++path) std::filesystem::remove(*path, error);
}

}  // namespace

namespace {

// Every file written and made durable first, then each moved into place:
// an error before the moves leaves every old file, and so does a file to be
// replaced that another of our programs holds by then (false). The build's
// owner lock shows every new file is ours until it is in place.
bool putFilesInPlace(std::vector<DescribedFile>& files, const std::string& prefix, std::FILE* err) {
    // The pointers here and in Placing point into files, so that vector must not grow or be
    // reordered until the moves are done.
    std::unordered_map<std::string, DescribedFile*> menus;  // by set name
    for (DescribedFile& file : files)
        if (file.kind == FileKind::menu) menus.emplace(file.name, &file);
    // A menu set's heading file goes in place with its menu file, as the
    // headings editor replaces them.
    struct Placing {
        // One step of the second phase: a single file, or a heading file together with the menu of
        // its set.
        DescribedFile* file;
        DescribedFile* menu = nullptr;  // of a heading file
        RecordFile written;             // of a file not streamed
    };
    std::vector<Placing> placing;
    std::set<const DescribedFile*> pairedMenus;
    // The pairs are found in a pass of their own because a menu may stand before its heading file
    // in the list. The next loop must already know to skip it, or it would be placed twice.
    for (DescribedFile& file : files) {
        if (file.kind != FileKind::headings) continue;
        const auto menu = menus.find(file.name);
        if (menu != menus.end()) pairedMenus.insert(menu->second);
    }
    for (DescribedFile& file : files) {
        if (pairedMenus.contains(&file)) continue;
        // The reference holds only for this round, since a later emplace_back may move the
        // elements.
        Placing& place = placing.emplace_back(Placing{&file});
        if (file.kind == FileKind::headings) {
            const auto menu = menus.find(file.name);
            if (menu != menus.end()) place.menu = menu->second;
        }
        // The items of such a file went to its new file while the text was read, so only the sync
        // is left to do.
        if (file.out.writing) {
            syncItems(file);
            continue;
        }
        switch (file.kind) {
        case FileKind::headings:
            startRecords(place.written, prefix + fileNameOf(file), file.headings.data(),
                         file.headings.size());
            break;
        case FileKind::settings:
            startRecords(place.written, prefix + fileNameOf(file), &file.settings, 1);
            break;
        default:
            startRecords(place.written, prefix + fileNameOf(file), file.items.data(), file.items.size());
            break;
        }
        syncRecordFile(place.written);
        if (place.menu != nullptr) {
            // A menu whose new file was not begun during reading gets one here, as commitItemsWith
            // needs a new menu file to put in place beside the headings.
            if (!place.menu->out.writing)
                createRecordFile(place.menu->out, prefix + fileNameOf(*place.menu), sizeof(ItemRecord));
            syncItems(*place.menu);
        }
    }
    // buildFiles has asked this before, but writing and syncing take time in which another program
    // may open a file. The second look comes as late as it can, right before the first move.
    if (!replacedFilesFree(targetsOf(files, prefix), err)) return false;
    // The way to finish follows from how the new file was written: a pair goes through
    // commitItemsWith, streamed items through commitItems, and records written here through
    // closeRecordFile.
    for (Placing& place : placing) {
        if (place.menu != nullptr)
            commitItemsWith(*place.menu, place.written);
        else if (place.file->out.writing)
            commitItems(*place.file);
        else
            closeRecordFile(place.written);
    }
    return true;
}

}  // namespace

// Reads all texts into one book and replaces files only if the whole book is without errors. The
// result is 0 on success and 1 on a reported error, while exceptions pass on to the caller after
// the clean-up.
int buildFiles(const std::vector<std::string>& texts, const std::string& directory, std::FILE* err) {
    std::string prefix = directory;
    // A path such as C:\MENUS is left as it stands: no directories are made for it, it is not
    // turned into an absolute host path, and its separator is a backslash.
    const bool dosDrive = directory.size() >= 2 && directory[1] == ':';
    std::vector<std::filesystem::path> made;
    if (!dosDrive) {
        made = makeDirectories(directory);
        prefix = std::filesystem::absolute(directory).string();
    }
    // File names are simply appended later, so the prefix has to end in a separator: /a/out
    // becomes /a/out/, and C: becomes C:\.
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += dosDrive ? '\\' : '/';
    // The directory is listed once for the names of every file written there.
    struct Listed {
        // An object does this so that the listing is forgotten on every way out, also when an
        // exception leaves the function.
        explicit Listed(const std::string& directory) { listDirectoryOnce(directory); }
        Listed(const Listed&) = delete;
        Listed& operator=(const Listed&) = delete;
        ~Listed() { forgetListedDirectories(); }
    } listed(prefix.empty() ? std::string(".") : prefix.substr(0, prefix.size() - 1));
    int status = 0;
    try {
        // One lock owns every new file until all are in place, so that a text
        // of any number of files holds a few descriptors; it ends after the
        // book, when each new file has moved or gone.
        struct Owned {
            Owned() { startSharedOwner(); }
            Owned(const Owned&) = delete;
            Owned& operator=(const Owned&) = delete;
            ~Owned() { endSharedOwner(); }
        } owned;
        // Menus and libraries go to their new files as the texts are read:
        // any error leaves every one of them unused and removed.
        TextBook book;
        // Must be set before the first readText, since the items leave for their new files during
        // reading.
        book.streamInto = prefix;
        for (const std::string& path : texts) {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                // An unreadable text is one more error in the book, and the remaining texts are
                // still read so that their errors are shown in the same run.
                book.errors.push_back(path + ":0: cannot read");
                continue;
            }
            readText(book, path, in);
        }
        // Runs once after the last text, and the errors are looked at only after it, so that those
        // it finds count too.
        finishTexts(book);
        if (!book.errors.empty()) {
            for (const std::string& error : book.errors) std::fprintf(err, "%s\n", error.c_str());
            status = 1;
        } else if (!replacedFilesFree(targetsOf(book.files, prefix), err) ||
                   !putFilesInPlace(book.files, prefix, err)) {
            status = 1;  // the new files go with the book
        }
    } catch (...) {
        // By now the book and the shared owner have been destroyed by leaving the try block, so
        // their new files no longer keep the directories from being empty.
        removeDirectories(made);
        throw;
    }
    // Placed after the try block for the same reason: inside it the book would still hold its new
    // files and the directories could not be removed.
    if (status != 0) removeDirectories(made);
    return status;
}

// ---- check -----------------------------------------------------------------------

namespace {

// Problems found in the data go to out, and files that cannot be read are told on err. The count
// runs on over all files of the directory, while file changes with each.
struct Checker {
    std::FILE* out;
    std::FILE* err;
    std::string file;
    int problems = 0;
};

// Takes the record number as the user sees it, from 1. Every problem must pass through here, as
// the exit status depends on the count.
void report(Checker& c, std::size_t record, const std::string& problem) {
    std::fprintf(c.out, "%s: record %zu: %s\n", c.file.c_str(), record, problem.c_str());
    ++c.problems;
}

template <std::size_t N>
void checkLength(Checker& c, std::size_t record, const CountedString<N>& field, std::string_view what) {
    if (field.length > N)
        report(c, record,
               "length byte " + std::to_string(field.length) + " of " + std::string(what) +
                   " above its capacity " + std::to_string(N));
}

// Characters from 33 to 126 show as themselves. Others, the space included, become two hex digits
// of the low byte: 32 gives \x20 and 9 gives \x09.
std::string letterText(int letter) {
    if (letter > 32 && letter < 127) return std::string(1, char(letter));
    constexpr char hex[] = "0123456789abcdef";
    return std::string("\\x") + hex[(letter >> 4) & 15] + hex[letter & 15];
}

// A data file read a block of records at a time, as the programs read them.
struct RecordReader {
    int fd = -1;
    std::uintmax_t size = 0;
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    // The size is asked of the open descriptor and not of the path, so it belongs to the very file
    // that is read. The object owns the descriptor and closes it, hence no copies.
    explicit RecordReader(const std::filesystem::path& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        if (fd >= 0 && fstat(fd, &info) == 0) size = std::uintmax_t(info.st_size);
    }
    ~RecordReader() {
        if (fd >= 0) close(fd);
    }
};

constexpr std::size_t checkBlock = std::size_t{1} << 18;  // bytes read at once

// Each whole record in blocks, handed to `take` as (records, count, first
// index); `size` is the file's. False, with a message, when the file cannot
// be read.
template <typename Record, typename Take>
bool readRecordBlocks(Checker& c, const std::filesystem::path& path, std::uintmax_t& size, Take take) {
    RecordReader in(path);
    size = in.size;
    if (in.fd < 0) {
        // errno still holds the reason from open, because the constructor makes no further call
        // when that fails.
        std::fprintf(c.err, "%s: cannot read: %s\n", c.file.c_str(), std::strerror(errno));
        return false;
    }
    const std::size_t count = std::size_t(in.size / sizeof(Record));
    // As many whole records as fit in 262144 bytes, so records of 1000 bytes would come 262 at a
    // time. The lower bound of 1 covers an empty file and a record larger than a block.
    std::vector<Record> block(std::max<std::size_t>(1, std::min(count, checkBlock / sizeof(Record))));
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(block.size(), count - done);
        char* bytes = reinterpret_cast<char*>(block.data());
        // read may return fewer bytes than asked for, even in the middle of a record, so it is
        // repeated until the block is full.
        for (std::size_t got = 0; got < n * sizeof(Record);) {
            const ssize_t part = read(in.fd, bytes + got, n * sizeof(Record) - got);
            // A signal broke in before anything was read, which is no error, so the same read is
            // tried again.
            if (part < 0 && errno == EINTR) continue;
            // A result of 0 is the end of the file. As the count came from the size at opening,
            // meeting it here means that the file has shrunk since.
            if (part <= 0) {
                std::fprintf(c.err, "%s: cannot read: %s\n", c.file.c_str(),
                             part < 0 ? std::strerror(errno) : "the file became shorter");
                return false;
            }
            got += std::size_t(part);
        }
        // Only the last block can be short. It is cut to its real length so that take does not see
        // records left from the block before.
        if (n < block.size()) block.resize(n);
        take(block, done);
        done += n;
    }
    return true;
}

// Every whole record at once: for the files whose problems span records.
template <typename Record>
bool readAllRecords(Checker& c, const std::filesystem::path& path, std::uintmax_t& size,
                    std::vector<Record>& records) {
    return readRecordBlocks<Record>(c, path, size, [&](const std::vector<Record>& block, std::size_t) {
        records.insert(records.end(), block.begin(), block.end());
    });
}

std::string partialRecordText(std::size_t bytes, std::size_t recordSize) {
    return "size " + std::to_string(bytes) + " is not a whole number of " + std::to_string(recordSize) +
           "-byte records";
}

std::string_view fieldName(RecordField field) {
    switch (field) {
    case RecordField::heading:
        return "the heading";
    case RecordField::description:
        return "the description";
    case RecordField::action:
        return "the action";
    case RecordField::referenceBoxLine:
        return "a reference box line";
    case RecordField::none:
        break;
    }
    return "a field";
}

// The problems of a heading, menu or library file, in the order found.
void reportMenuProblems(Checker& c, const std::vector<MenuProblem>& problems, std::size_t fileBytes,
                        std::size_t recordSize, const std::string& headingFile, int headingCount) {
    // Indexes count from 0 and messages from 1, so one is added to index and other alike. The
    // file's size and record size serve the partial record message alone, and the heading file and
    // count only that of a missing heading, so callers without a use for the latter pass {} and 0.
    for (const MenuProblem& p : problems) {
        const std::size_t k = p.index;
        switch (p.kind) {
        case MenuProblemKind::partialRecord:
            report(c, k + 1, partialRecordText(fileBytes, recordSize));
            break;
        case MenuProblemKind::lengthAboveCapacity:
            report(c, k + 1,
                   "length byte " + std::to_string(p.length) + " of " + std::string(fieldName(p.field)) +
                       " above its capacity " + std::to_string(p.capacity));
            break;
        case MenuProblemKind::moreThan25Headings:
            report(c, k + 1, "more than 25 headings: the bar holds A to Y, the rest are not shown");
            break;
        case MenuProblemKind::headingShortcutTwice:
            report(c, k + 1,
                   "shortcut letter " + letterText(p.shortcut) + " also used by heading " +
                       std::to_string(p.other + 1));
            break;
        case MenuProblemKind::headingPastColumn80:
            report(c, k + 1, "heading ends at column " + std::to_string(p.column) + ", beyond column 80");
            break;
        case MenuProblemKind::headingOverlapsNext:
            report(c, k + 1, "heading ends at column " + std::to_string(p.column) + " and overlaps the next");
            break;
        // A negative count means that there is no heading file at all, whereas 0 means one without
        // headings.
        case MenuProblemKind::itemWithoutHeading:
            report(c, k + 1,
                   "heading letter " + letterText(p.letter) + " has no heading in " + headingFile +
                       (headingCount < 0 ? " (no such file)" : ""));
            break;
        case MenuProblemKind::moreThan20Items:
            report(c, k + 1, "more than 20 items under heading " + letterText(p.letter));
            break;
        case MenuProblemKind::itemShortcutTwice:
            report(c, k + 1,
                   "shortcut letter " + letterText(p.shortcut) + " also used by record " +
                       std::to_string(p.other + 1) + " of heading " + letterText(p.letter));
            break;
        }
    }
}

void checkSettings(Checker& c, const SettingsRecord& s,
                   const std::map<std::string, std::size_t>& headingCounts) {
    checkLength(c, 1, s.defaultMenuSet, "the default menu set");
    checkLength(c, 1, s.filesLocation, "the location of files");
    for (const auto& command : s.mouseCommand) checkLength(c, 1, command, "a mouse command");
    for (const auto& description : s.mouseDescription) checkLength(c, 1, description, "a mouse description");
    std::string set;
    // The keys of headingCounts are in upper case, so wp5adv is looked up as WP5ADV. The cast is
    // needed because toupper is undefined for negative values, which a plain char above 127 may
    // have.
    for (char ch : s.defaultMenuSet.view()) set += char(std::toupper(static_cast<unsigned char>(ch)));
    // Only the presence of the heading file is asked for, so a file with no headings in it also
    // satisfies this.
    if (headingCounts.find(set) == headingCounts.end())
        report(c, 1, "default menu set " + s.defaultMenuSet.str() + " has no heading file");
}

// The problems of one file; false when it could not be read.
bool checkFile(Checker& c, const std::filesystem::path& path, FileKind kind,
               const std::map<std::string, std::size_t>& headingCounts) {
    std::uintmax_t size = 0;
    if (kind == FileKind::headings) {
        std::vector<HeadingRecord> headings;
        if (!readAllRecords(c, path, size, headings)) return false;
        reportMenuProblems(c, headingProblems(headings, size), size, sizeof(HeadingRecord), {}, 0);
        return true;
    }
    if (kind == FileKind::menu) {
        // A menu's problems span its items: held whole, as the programs hold it.
        std::vector<ItemRecord> items;
        if (!readAllRecords(c, path, size, items)) return false;
        const std::string name = baseNameOf(c.file);
        const auto found = headingCounts.find(name);
        // -1 keeps a missing heading file apart from one with 0 headings, and reportMenuProblems
        // words its message by it.
        const int headingCount = found == headingCounts.end() ? -1 : int(found->second);
        reportMenuProblems(c, menuItemProblems(items, headingCount, size), size, sizeof(ItemRecord),
                           name + ".HGS", headingCount);
        return true;
    }
    if (kind == FileKind::library) {
        // A block at a time: an entry's problems are its own. The partial
        // record comes first, as for the other files.
        RecordReader sized(path);
        // This reader is opened for the size alone. If the file cannot be opened the size stays 0
        // and nothing is reported here, and the read below gives the message.
        if (sized.size % sizeof(ItemRecord) != 0)
            report(c, std::size_t(sized.size / sizeof(ItemRecord)) + 1,
                   partialRecordText(std::size_t(sized.size), sizeof(ItemRecord)));
        return readRecordBlocks<ItemRecord>(
            c, path, size, [&](const std::vector<ItemRecord>& block, std::size_t first) {
                // The byte count is that of the block's whole records, since the odd bytes at the
                // file's end have already been reported above.
                std::vector<MenuProblem> problems = libraryProblems(block, block.size() * sizeof(ItemRecord));
                // Turns an index within the block into one within the file: index 3 in a block
                // that starts at 262 becomes 265 and is shown as record 266.
                for (MenuProblem& p : problems) p.index += first;
                reportMenuProblems(c, problems, size, sizeof(ItemRecord), {}, 0);
            });
    }
    // The programs read record 1 only.
    std::vector<SettingsRecord> first;
    const bool read = readRecordBlocks<SettingsRecord>(
        c, path, size, [&](const std::vector<SettingsRecord>& block, std::size_t at) {
            // Later blocks are read but dropped, so a read error further on still makes the file
            // count as unreadable.
            if (at == 0) first.push_back(block.front());
        });
    if (!read) return false;
    if (size % sizeof(SettingsRecord) != 0)
        report(c, std::size_t(size / sizeof(SettingsRecord)) + 1,
               partialRecordText(std::size_t(size), sizeof(SettingsRecord)));
    // A file shorter than one record has nothing to check here and gets the partial record message
    // alone. An empty file gets neither.
    if (!first.empty()) checkSettings(c, first.front(), headingCounts);
    return true;
}

}  // namespace

// Two passes: the first collects the data files and counts the headings, the second checks the
// files. Menus and settings look into those counts, so they must be complete before any check
// starts.
int checkDirectory(const std::string& directory, std::FILE* out, std::FILE* err) {
    const HostPath host = resolveDosPath(directory);
    std::error_code error;
    if (host.error != 0 || !std::filesystem::is_directory(host.path, error)) {
        std::fprintf(err, "%s: no such directory\n", directory.c_str());
        return 1;
    }
    std::vector<std::filesystem::path> files;
    std::map<std::string, std::size_t> headingCounts;  // upper-case base name -> headings
    for (const auto& entry : std::filesystem::directory_iterator(host.path, error)) {
        if (!entry.is_regular_file(error) ||
            kindOfName(entry.path().filename().string()) == FileKind::unknown)
            continue;
        files.push_back(entry.path());
        if (kindOfName(entry.path().filename().string()) == FileKind::headings)
            headingCounts[baseNameOf(entry.path().filename().string())] =
                std::size_t(std::filesystem::file_size(entry.path(), error) / headingSize);
    }
    if (files.empty()) {
        std::fprintf(err, "%s: nothing to check: no data files (.HGS, .MNU, .LIB or VL.SET)\n",
                     directory.c_str());
        return 1;
    }
    // A directory gives its entries in no particular order, and sorting makes the report the same
    // from run to run.
    std::sort(files.begin(), files.end());
    Checker c{out, err, {}, 0};
    bool unreadable = false;
    for (const auto& path : files) {
        c.file = path.filename().string();
        // A file that cannot be read does not end the check, but it rules out success even when no
        // problem was found in the others.
        if (!checkFile(c, path, kindOfName(c.file), headingCounts)) unreadable = true;
    }
    std::fflush(out);
    return c.problems == 0 && !unreadable ? 0 : 1;
}
