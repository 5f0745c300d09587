// .MNU and .LIB: 438-byte ItemRecords in file order.
#include "datafiles/datafiles.h"

#include "dos/dos.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::size_t itemSize = sizeof(ItemRecord);
constexpr std::size_t displayWidth = 39;

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string_view cut(std::string_view text, std::size_t n) { return text.substr(0, n); }

void copyCommonFields(const ItemNode& node, ItemRecord& record) {
    record.macro.assign(node.macro);
    for (std::size_t line = 0; line < 5; ++line) record.referenceBox[line].assign(node.referenceBox[line]);
}

void writeItems(std::string_view path, const ItemList& items, bool library) {
    RecordFile file;
    createRecordFile(file, path, itemSize);
    std::size_t k = 0;
    for (const ItemNode& node : items) {
        ItemRecord record = library ? libraryRecordFromNode(node) : menuRecordFromNode(node);
        writeRecord(file, k++, &record);
    }
    closeRecordFile(file);
}

}  // namespace

// Fills a node in place: one allocation per long string, no temporaries.
static void fillNode(ItemNode& node, const ItemRecord& record, std::uint16_t recordIndex) {
    const std::string_view text = record.text.view();
    node.recordIndex = recordIndex;
    node.displayText.assign(displayWidth, ' ');
    node.displayText.replace(1, text.size(), text);
    node.macro = record.macro.view();
    node.shortcut = record.shortcut;
    node.heading = record.heading;
    for (std::size_t line = 0; line < 5; ++line) node.referenceBox[line] = record.referenceBox[line].view();
}

ItemNode nodeFromRecord(const ItemRecord& record, std::uint16_t recordIndex) {
    ItemNode node;
    fillNode(node, record, recordIndex);
    return node;
}

ItemRecord menuRecordFromNode(const ItemNode& node) {
    ItemRecord record;
    record.text.assign(cut(trimmed(node.displayText, " \t"), 35));
    record.shortcut = node.shortcut;
    record.heading = node.heading;
    copyCommonFields(node, record);
    return record;
}

namespace {

std::string_view viewOf(const std::string& text) { return text; }
template <std::size_t N>
std::string_view viewOf(const CountedString<N>& text) {
    return text.view();
}

// The library rules, for a node of either kind. Every byte of the record is
// written, so that one record can take one node after another.
template <typename Node>
void fillLibraryRecord(const Node& node, ItemRecord& record) {
    const std::string_view display = viewOf(node.displayText);
    if (display.size() >= 2 && display[1] == ' ') {
        // Keep one leading blank: as if that blank were a mark, trim, cut,
        // then put the blank back.
        std::size_t first = display[0] == ' ' ? 1 : 0;
        std::size_t last = display.find_last_not_of(' ');
        if (last == std::string_view::npos || last < 1) last = 1;
        record.text.assign(cut(display.substr(first, last - first + 1), 35));
        if (first == 0) record.text.chars[1] = '.';  // the mark stays where it is not the first
        record.text.chars[0] = ' ';
    } else {
        std::string_view text = cut(trimmed(display, " "), 35);
        record.text.assign(text.empty() ? std::string_view(" ") : text);  // an empty description is one blank
    }
    record.shortcut = 0;
    record.heading = '*';
    record.macro.assign(viewOf(node.macro));
    for (std::size_t line = 0; line < 5; ++line)
        record.referenceBox[line].assign(viewOf(node.referenceBox[line]));
}

}  // namespace

ItemRecord libraryRecordFromNode(const ItemNode& node) {
    ItemRecord record;
    fillLibraryRecord(node, record);
    return record;
}

ItemRecord libraryRecordFromEntry(const LibraryEntry& entry) {
    ItemRecord record;
    fillLibraryRecord(entry, record);
    return record;
}

void entryFromRecord(const ItemRecord& record, std::uint16_t recordIndex, LibraryEntry& entry) {
    // The text first: the entry's other fields may cover it. Copies of fixed
    // sizes, as this runs for every record.
    decltype(record.text) text;
    std::memcpy(&text, &record.text, sizeof text);
    // Copied as they are: a reader takes what a length says, up to the capacity.
    static_assert(offsetof(LibraryEntry, referenceBox) + sizeof(LibraryEntry::referenceBox) -
                      offsetof(LibraryEntry, shortcut) ==
                  sizeof(ItemRecord) - offsetof(ItemRecord, shortcut));
    std::memmove(reinterpret_cast<unsigned char*>(&entry) + offsetof(LibraryEntry, shortcut),
                 reinterpret_cast<const unsigned char*>(&record) + offsetof(ItemRecord, shortcut),
                 sizeof(ItemRecord) - offsetof(ItemRecord, shortcut));
    decltype(entry.displayText) display;
    display.length = displayWidth;
    display.chars.fill(' ');
    std::memcpy(display.chars.data() + 1, text.chars.data(), text.chars.size());
    std::fill(display.chars.begin() + 1 + static_cast<std::ptrdiff_t>(text.view().size()),
              display.chars.begin() + 1 + static_cast<std::ptrdiff_t>(text.chars.size()), ' ');
    entry.displayText = display;
    entry.recordIndex = recordIndex;
}

ItemNode nodeFromEntry(const LibraryEntry& entry) {
    ItemNode node;
    node.recordIndex = entry.recordIndex;
    node.displayText = entry.displayText.view();
    node.macro = entry.macro.view();
    node.shortcut = entry.shortcut;
    node.heading = entry.heading;
    for (std::size_t line = 0; line < 5; ++line) node.referenceBox[line] = entry.referenceBox[line].view();
    return node;
}

ItemList readItemFile(std::string_view path) {
    RecordFile file;
    openRecordFile(file, path, itemSize, OpenMode::read);
    std::size_t count = recordCount(file);
    ItemList items;
    ItemRecord record;
    try {
        for (std::size_t k = 0; k < count; ++k) {
            readRecord(file, k, &record);
            fillNode(items.emplace_back(), record, static_cast<std::uint16_t>(k));
        }
    } catch (const std::bad_alloc&) {
        // Give the memory back first: the report needs a little.
        items.clear();
        const std::string name = file.dosName, reason = "out of memory for the list (" + file.hostPath + ")";
        file = RecordFile();
        RuntimeError(dosNoMemory, "read", name, reason);
    }
    closeRecordFile(file);
    return items;
}

// Records go in pieces of this many, read and converted while they are in
// the cache; a piece is no less than the record files' buffer, so that it is
// written as it is, not copied into the buffer first.
constexpr std::size_t piece = ((std::size_t{1} << 18) + itemSize - 1) / itemSize;
// An entry is larger than a record: a piece of records read into the end of
// its entries' room is converted entry by entry in place, and entry j ends
// where record j + 1 starts at the earliest.
static_assert(sizeof(LibraryEntry) >= itemSize);

void readLibraryEntries(std::string_view path, LibraryEntries& entries) {
    RecordFile file;
    openRecordFile(file, path, itemSize, OpenMode::read);
    const std::size_t count = recordCount(file);
    try {
        entries.order.reserve(entries.order.size() + count);
        for (std::size_t k = 0; k < count;) {
            std::size_t n = 0;
            LibraryEntry* room = freshEntryRoom(entries, std::min(piece, count - k), n);
            unsigned char* records =
                reinterpret_cast<unsigned char*>(room) + n * (sizeof(LibraryEntry) - itemSize);
            readRecords(file, k, n, records);
            for (std::size_t j = 0; j < n; ++j)
                entryFromRecord(*reinterpret_cast<const ItemRecord*>(records + j * itemSize),
                                static_cast<std::uint16_t>(k + j), room[j]);
            appendFreshEntries(entries, n);
            k += n;
        }
    } catch (const std::bad_alloc&) {
        releaseEntries(entries);
        const std::string name = file.dosName, reason = "out of memory for the list (" + file.hostPath + ")";
        file = RecordFile();
        RuntimeError(dosNoMemory, "read", name, reason);
    }
    closeRecordFile(file);
}

void writeLibraryEntries(std::string_view path, const LibraryEntries& entries) {
    const std::size_t count = entryCount(entries);
    if (count == 0) return;
    RecordFile file;
    createRecordFile(file, path, itemSize);
    // Filled a piece at a time and written as one.
    std::vector<ItemRecord> records(std::min(piece, count));
    std::size_t k = 0, n = 0;
    for (std::size_t position = 0; position < count; ++position) {
        fillLibraryRecord(entryAt(entries, position), records[n++]);
        if (n == records.size()) {
            writeRecords(file, k, n, records.data());
            k += n;
            n = 0;
        }
    }
    writeRecords(file, k, n, records.data());
    closeRecordFile(file);
}

void writeMenuFile(std::string_view path, const ItemList& items) { writeItems(path, items, false); }

void writeLibraryFile(std::string_view path, const ItemList& items) {
    if (items.empty()) return;
    writeItems(path, items, true);
}

bool menuHasHeading(std::string_view path, std::uint8_t letter) {
    RecordFile file;
    openRecordFile(file, path, itemSize, OpenMode::read);
    ItemRecord record;
    bool found = false;
    for (std::size_t k = 0; k < recordCount(file) && !found; ++k) {
        readRecord(file, k, &record);
        found = record.heading == letter;
    }
    closeRecordFile(file);
    return found;
}

std::uint8_t renumberedLetter(std::uint8_t letter, int heading, int step) {
    // An insertion can move a "Y" (an item without its heading) to "Z"; a
    // deletion moves it back, so that the one undoes the other.
    const int number = letter - 64;
    if (step > 0 && letter >= 'A' && letter <= 'Y' && number > heading - 1)
        return static_cast<std::uint8_t>(letter + 1);
    if (step < 0 && letter >= 'A' && letter <= 'Z' && number > heading)
        return static_cast<std::uint8_t>(letter - 1);
    return letter;
}

bool startRenumberedMenu(RecordFile& out, std::string_view path, int heading, int step) {
    RecordFile in;
    openRecordFile(in, path, itemSize, OpenMode::read);
    const std::size_t count = recordCount(in);
    ItemRecord record;
    std::size_t first = 0;
    while (first < count) {
        readRecord(in, first, &record);
        if (renumberedLetter(record.heading, heading, step) != record.heading) break;
        ++first;
    }
    if (first == count) {
        closeRecordFile(in);
        return false;
    }
    // The update copy holds every byte; only the changed records are written
    // into it, read from the old file so that the copy is never read back.
    openRecordFile(out, path, itemSize, OpenMode::update);
    for (std::size_t k = first; k < count; ++k) {
        readRecord(in, k, &record);
        const std::uint8_t letter = renumberedLetter(record.heading, heading, step);
        if (letter == record.heading) continue;
        record.heading = letter;
        writeRecord(out, k, &record);
    }
    closeRecordFile(in);
    return true;
}

void renumberHeadingLetters(std::string_view path, int heading, int step) {
    RecordFile out;
    if (startRenumberedMenu(out, path, heading, step)) closeRecordFile(out);
}
