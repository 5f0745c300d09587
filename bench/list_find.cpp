// Finding in a library list of 10,000, 100,000 and 200,000 entries on the
// headless device: a text that no entry begins with, typed at the head of
// the list, walks the whole list (and rings); a text only the last entry
// begins with walks it and moves the window there. Both against a plain scan
// of the same descriptions held in a vector of strings, measured in the same
// run.
//
//   bench_list_find [entries...]
#include "bench/support.h"
#include "console/headless.h"
#include "setup/kit/find.h"
#include "setup/kit/librarylist.h"
#include "setup/state.h"
#include "setup/libraryfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int runs = 11;

// The search opened at the cursor, then each character of text typed.
double typedSearch(LibraryList& list, const std::string& text) {
    ListFind find{.field = findFieldBelow(list.place)};
    moveLibraryList(list, ListMove::home);
    const auto start = Clock::now();
    findInLibraryList(find, list, Key{keyCtrlF, 33});
    for (char c : text) findInLibraryList(find, list, Key{static_cast<std::uint8_t>(c), 0});
    const double elapsed = millisecondsSince(start);
    endFind(find);
    return elapsed;
}

// The reference: the first description of a plain vector that begins with
// text, blanks before it skipped, case ignored.
std::size_t plainScan(const std::vector<std::string>& texts, const std::string& text) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string& entry = texts[k];
        std::size_t at = entry.find_first_not_of(' ');
        if (at == std::string::npos || entry.size() - at < text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < text.size(); ++i)
            same = std::toupper(static_cast<unsigned char>(entry[at + i])) ==
                   std::toupper(static_cast<unsigned char>(text[i]));
        if (same) return k;
    }
    return texts.size();
}

void appendZebra(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) std::exit(1);
    ItemRecord record;
    record.text.assign("Zebra");
    record.heading = '*';
    std::fwrite(&record, sizeof record, 1, out);
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int k = 1; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {10000, 100000, 200000};
    for (std::size_t& entries : sizes) entries = std::max<std::size_t>(entries, 1);

    const std::string dir = makeScratchDirectory();
    std::printf("Find in a library list, on the headless device; the fastest of %d runs.\n", runs);
    std::printf(
        "  miss: Ctrl-F and a text no entry begins with, the whole list walked; last: a text only\n"
        "  the last entry begins with, the window moved there; scan: the same walk over a vector\n"
        "  of strings.\n");
    volatile std::size_t sink = 0;
    for (std::size_t entries : sizes) {
        freshState(dir);
        // The generated descriptions repeat every 26 entries: the last one is
        // made to be the only "Zebra".
        makeLibrary(dir + "/FIND.LIB", entries - 1, false);
        appendZebra(dir + "/FIND.LIB");
        LibraryList list{.place = {.column = 21, .topRow = 6, .rows = 7, .pageSize = 14}};
        readLibraryList(list, "FIND");
        std::vector<std::string> texts;
        for (int k = 0; k < libraryCount(list); ++k) texts.emplace_back(libraryEntryText(list, k));
        const std::string last = "zebra";

        double miss = 1e9, atLast = 1e9, scan = 1e9;
        for (int run = 0; run < runs; ++run) {
            miss = std::min(miss, typedSearch(list, "#"));
            atLast = std::min(atLast, typedSearch(list, last));
            const auto start = Clock::now();
            sink = sink + plainScan(texts, "#");
            scan = std::min(scan, millisecondsSince(start));
        }
        const bool found = list.window.cursor == libraryCount(list) - 1;
        std::printf("\n%zu entries%s\n", entries, found ? "" : " (the last entry was not found!)");
        std::printf("  miss  %8.3f ms = %6.2f x scan (%.3f ms)\n", miss, miss / scan, scan);
        std::printf("  last  %8.3f ms (%zu characters typed)\n", atLast, last.size());
        releaseLibraryList(list);
        std::filesystem::remove(dir + "/FIND.LIB");
    }
    std::printf("\ngoal: a walk of 100,000 entries under 50 ms\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
