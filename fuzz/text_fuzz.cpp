// Any bytes as a vltext text: reading never fails other than by a message,
// and what it read, written as text again, reads back to the same records.
#include "fuzz/harness.h"
#include "tools/vltext/vltext.h"

#include <cstring>
#include <sstream>

namespace {

// Writes one parsed file as text again, its opening line first, so that the result can be read on
// its own. The settings line carries no name.
std::string textOf(const DescribedFile& file) {
    std::string text;
    // One variable serves all items of the file. It starts at -1, which no byte value equals, and
    // a library sets it to '*' instead.
    int letter = -1;
    switch (file.kind) {
    case FileKind::headings:
        text = "headings " + file.name + "\n";
        appendHeadingsText(text, file.headings);
        break;
    case FileKind::menu:
        text = "menu " + file.name + "\n";
        for (const ItemRecord& item : file.items) appendItemText(text, item, false, letter);
        break;
    case FileKind::library:
        text = "library " + file.name + "\n";
        letter = '*';
        for (const ItemRecord& item : file.items) appendItemText(text, item, true, letter);
        break;
    default:
        text = "settings\n";
        appendSettingsText(text, file.settings);
        break;
    }
    return text;
}

template <typename Record>
bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
    // Sizes are compared first, so memcmp stays within both vectors. The empty case skips it
    // because data() may then be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextBook book;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    readText(book, "fuzz.txt", in);
    // The errors are looked at only after this call, so those it adds count too.
    finishTexts(book);
    // rfind from position 0 is a test for a prefix: each message must begin with the name given to
    // readText.
    for (const std::string& error : book.errors) FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
    // Only a text without errors has to survive the round trip.
    if (!book.errors.empty()) return 0;
    for (const DescribedFile& file : book.files) {
        TextBook again;
        std::istringstream text(textOf(file));
        readText(again, "again.txt", text);
        finishTexts(again);
        FUZZ_CHECK(again.errors.empty());
        FUZZ_CHECK(again.files.size() == 1);
        const DescribedFile& back = again.files[0];
        FUZZ_CHECK(back.kind == file.kind && back.name == file.name);
        FUZZ_CHECK(sameRecords(back.headings, file.headings));
        FUZZ_CHECK(sameRecords(back.items, file.items));
        // Compared for every kind of file, so a menu's settings must match as well.
        FUZZ_CHECK(std::memcmp(&back.settings, &file.settings, sizeof file.settings) == 0);
    }
    return 0;
}
