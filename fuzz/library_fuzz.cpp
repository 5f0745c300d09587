// Any bytes as a library file, read as the library list reads it: the same
// entries, in the same order, as the item reader gives; written back, the
// same file as the item writer makes.
#include "datafiles/datafiles.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headlessReset();
    const std::string path = scratchFile("FUZZ.LIB");
    writeBytes(path, data, size);
    const ItemList items = readItemFile(path);
    LibraryEntries entries;
    readLibraryEntries(path, entries);
    FUZZ_CHECK(entryCount(entries) == items.size());

    std::size_t position = 0;
    for (const ItemNode& item : items) {
        const ItemNode read = nodeFromEntry(entryAt(entries, position++));
        FUZZ_CHECK(read.recordIndex == item.recordIndex);
        FUZZ_CHECK(read.displayText == item.displayText);
        FUZZ_CHECK(read.macro == item.macro);
        FUZZ_CHECK(read.shortcut == item.shortcut && read.heading == item.heading);
        FUZZ_CHECK(read.referenceBox == item.referenceBox);
    }

    const std::string other = scratchFile("OTHER.LIB");
    std::filesystem::remove(path);
    std::filesystem::remove(other);
    writeLibraryEntries(path, entries);
    writeLibraryFile(other, items);
    FUZZ_CHECK(std::filesystem::exists(path) == std::filesystem::exists(other));
    if (!items.empty()) FUZZ_CHECK(readBytes(path) == readBytes(other));
    return 0;
}
