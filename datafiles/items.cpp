// .MNU and .LIB: 438-byte ItemRecords in file order.
#include "datafiles.h"

#include "../dos/dos.h"

#include <new>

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

ItemNode nodeFromRecord(const ItemRecord& record, std::uint16_t recordIndex) {
    ItemNode node;
    node.recordIndex = recordIndex;
    node.displayText.reserve(displayWidth);
    node.displayText += ' ';
    node.displayText += record.text.view();
    node.displayText.resize(displayWidth, ' ');
    node.macro = record.macro.view();
    node.shortcut = record.shortcut;
    node.heading = record.heading;
    for (std::size_t line = 0; line < 5; ++line) node.referenceBox[line] = record.referenceBox[line].view();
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

ItemRecord libraryRecordFromNode(const ItemNode& node) {
    ItemRecord record;
    std::string_view display = node.displayText;
    std::string text;
    if (display.size() >= 2 && display[1] == ' ') {
        // Keep one leading blank: mark it, trim, then put the blank back.
        std::string marked(display);
        marked[1] = '.';
        text = cut(trimmed(marked, " "), 35);
        text[0] = ' ';
    } else {
        text = cut(trimmed(display, " "), 35);
    }
    if (text.empty()) text = " ";   // an empty description is one blank
    record.text.assign(text);
    record.shortcut = 0;
    record.heading = '*';
    copyCommonFields(node, record);
    return record;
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
            items.push_back(nodeFromRecord(record, static_cast<std::uint16_t>(k)));
        }
    } catch (const std::bad_alloc&) {
        std::string name = file.dosName;
        items.clear();
        file = RecordFile();
        RuntimeError(dosNoMemory, "Read", name, "out of memory for the list");
    }
    closeRecordFile(file);
    return items;
}

void writeMenuFile(std::string_view path, const ItemList& items) { writeItems(path, items, false); }

void writeLibraryFile(std::string_view path, const ItemList& items) {
    if (items.empty()) return;
    writeItems(path, items, true);
}

void updateHeadingLetter(std::string_view path, std::size_t recordNumber, std::uint8_t letter) {
    RecordFile file;
    openRecordFile(file, path, itemSize, OpenMode::update);
    ItemRecord record;
    readRecord(file, recordNumber, &record);
    record.heading = letter;   // the rest of the record goes back as it was
    writeRecord(file, recordNumber, &record);
    closeRecordFile(file);
}
