// Any bytes as a menu or library file: read, write as a menu and as a
// library, read again, renumber the heading letters.
#include "datafiles/datafiles.h"
#include "fuzz/harness.h"

#include <cstring>

namespace {

// Checks the record layout that both writers share, and for a library also the bytes that are
// fixed there. Partial records are not allowed in written files.
void checkRecords(const Bytes& file, std::size_t count, bool library) {
    FUZZ_CHECK(file.size() == 438 * count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* record = file.data() + 438 * k;
        FUZZ_CHECK(paddedWithZeros<35>(record));
        FUZZ_CHECK(paddedWithZeros<14>(record + 38));
        // Five counted strings of 77 bytes each: 53 + 5 * 77 = 438, the end of the record.
        for (std::size_t offset : {53, 130, 207, 284, 361}) FUZZ_CHECK(paddedWithZeros<76>(record + offset));
        if (library) {
            FUZZ_CHECK(record[0] >= 1);
            FUZZ_CHECK(record[36] == 0 && record[37] == '*');
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headlessReset();
    const std::string menu = scratchFile("FUZZ.MNU");
    const std::string library = scratchFile("FUZZ.LIB");
    writeBytes(menu, data, size);
    ItemList items = readItemFile(menu);
    FUZZ_CHECK(items.size() == size / 438);
    for (const ItemNode& node : items) {
        FUZZ_CHECK(node.displayText.size() == 39 && node.displayText[0] == ' ');
        FUZZ_CHECK(node.macro.size() <= 14);
        for (const std::string& line : node.referenceBox) FUZZ_CHECK(line.size() <= 76);
    }

    writeMenuFile(menu, items);
    Bytes asMenu = readBytes(menu);
    checkRecords(asMenu, items.size(), false);
    // The first write may change the input's bytes, so the second is compared with the first
    // output and not with the input.
    writeMenuFile(menu, readItemFile(menu));
    FUZZ_CHECK(readBytes(menu) == asMenu);  // the menu rules settle at once

    // A library left by an earlier input would make the check for an empty list fail, since no
    // items must mean no file.
    std::filesystem::remove(library);
    writeLibraryFile(library, items);
    if (items.empty()) {
        FUZZ_CHECK(!std::filesystem::exists(library));
    } else {
        Bytes asLibrary = readBytes(library);
        checkRecords(asLibrary, items.size(), true);
        writeLibraryFile(library, readItemFile(library));
        FUZZ_CHECK(readBytes(library) == asLibrary);  // and so do the library rules
    }

    // At least one item means at least 438 bytes, so data[0] can be read.
    if (!items.empty()) {
        const int heading = data[0] % 27;
        const int step = size > 1 && data[1] % 2 ? -1 : +1;
        // The menu was rewritten above, so the raw input is put back before renumbering.
        writeBytes(menu, data, size);
        renumberHeadingLetters(menu, heading, step);
        Bytes updated = readBytes(menu);
        FUZZ_CHECK(updated.size() == size);
        for (std::size_t k = 0; k < items.size(); ++k) {
            FUZZ_CHECK(updated[438 * k + 37] == renumberedLetter(data[438 * k + 37], heading, step));
            // With the original letter restored, the memcmp below proves that nothing but byte 37
            // of the whole records changed, a partial last record included.
            updated[438 * k + 37] = data[438 * k + 37];
        }
        FUZZ_CHECK(std::memcmp(updated.data(), data, size) == 0);
    }
    return 0;
}
