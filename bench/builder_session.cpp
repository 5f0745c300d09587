// The menu builder opened on a library of 10,000 entries and a menu file of
// 500 items, End and PgUp in the library pane, then Done: the time of each
// step on the headless device (the screen model drawn, no terminal), the
// save against copying a file of the same size, and the peak memory.
//
//   bench_builder_session [library entries] [menu items]
#include "console/headless.h"
#include "bench/support.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/builder/builder.h"
#include "setup/state.h"

#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

ItemRecord typicalRecord(std::size_t k, std::uint8_t heading) {
    ItemRecord record;
    record.text.assign("Entry " + std::to_string(k) + " " + filled(14, k));
    record.heading = heading;
    record.macro.assign(filled(8, k + 1));
    for (std::size_t line = 0; line < 5; ++line) record.referenceBox[line].assign(filled(40, k + line));
    return record;
}

void writeRecords(const std::string& path, const std::vector<ItemRecord>& records) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(1);
    std::fwrite(records.data(), sizeof(ItemRecord), records.size(), out);
    std::fclose(out);
}

// The builder run on a script until it waits for more input or returns. A
// run that stopped waiting leaves its lists, which are released here, after
// the clock: otherwise the next run's opening would pay for them, and Done,
// a difference of two such runs, would leave its own release out.
double runBuilder(const std::string& directory, const std::vector<Key>& keys) {
    freshState(directory);
    for (const Key& key : keys) headlessKey(key.character, key.scan);
    const auto start = Clock::now();
    try {
        runMenuBuilder();
    } catch (const ScriptExhausted&) {}
    const double milliseconds = millisecondsSince(start);
    releaseBuilderLists();
    return milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t entries = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    const std::size_t items = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 500;
    constexpr int runs = 21;
    constexpr int repeats = 500;  // key pairs per run, for keys too quick to time one by one

    const std::string dir = makeScratchDirectory();
    {
        std::vector<ItemRecord> library;
        for (std::size_t k = 0; k < entries; ++k) library.push_back(typicalRecord(k, '*'));
        writeRecords(dir + "/WP5.LIB", library);
        std::vector<ItemRecord> menu;
        for (std::size_t k = 0; k < items; ++k) menu.push_back(typicalRecord(k, std::uint8_t('A' + k % 5)));
        writeRecords(dir + "/BENCH.MNU", menu);
        std::vector<HeadingRecord> headings(5);
        for (std::size_t h = 0; h < headings.size(); ++h) {
            headings[h].text.assign("Head" + std::to_string(h + 1));
            headings[h].column = std::uint8_t(1 + h * 8);
            headings[h].shortcut = 1;
        }
        writeHeadings(dir + "/BENCH.HGS", headings);
    }
    const std::string menuFile = dir + "/BENCH.MNU", copyFile = dir + "/COPY.MNU";
    copyByReadAndWrite(menuFile, copyFile, false);  // warm the page cache

    const Key end{0, scanEnd}, home{0, scanHome}, pageUp{0, scanPgUp}, pageDown{0, scanPgDn};
    const Key done{'D', scanCodeForCharacter('D')};

    const double opening = fastestOf(runs, [&] { return runBuilder(dir, {}); });
    const double openingEnd = fastestOf(runs, [&] { return runBuilder(dir, {end}); });
    const double openingEndPgUp = fastestOf(runs, [&] { return runBuilder(dir, {end, pageUp}); });
    const double openingEndPgUpDone = fastestOf(runs, [&] { return runBuilder(dir, {end, pageUp, done}); });

    // End and Home, PgUp and PgDn, many times over: each one scrolls and
    // redraws the whole pane.
    std::vector<Key> endHome, pages{end};
    for (int k = 0; k < repeats; ++k) {
        endHome.push_back(end);
        endHome.push_back(home);
        pages.push_back(pageUp);
        pages.push_back(pageDown);
    }
    const double endHomeEach =
        (fastestOf(runs, [&] { return runBuilder(dir, endHome); }) - opening) / (2 * repeats);
    const double pagesEach =
        (fastestOf(runs, [&] { return runBuilder(dir, pages); }) - openingEnd) / (2 * repeats);

    // The save alone, against copying the file it writes.
    freshState(dir);
    readMenuList();
    const double save = fastestOf(runs, [&] {
        const auto start = Clock::now();
        saveMenuFile();
        return millisecondsSince(start);
    });
    releaseBuilderLists();
    const double copyPlain = fastestOf(runs, [&] {
        const auto start = Clock::now();
        copyByReadAndWrite(menuFile, copyFile, false);
        return millisecondsSince(start);
    });
    const double copyRewrite = fastestOf(runs, [&] {
        const auto start = Clock::now();
        copyAsRewrite(menuFile, copyFile);
        return millisecondsSince(start);
    });

    std::printf("builder session: library of %zu entries, menu file of %zu items (%.0f KiB)\n", entries,
                items, double(std::filesystem::file_size(menuFile)) / 1024.0);
    std::printf("  fastest of %d runs, milliseconds; a single key is the difference of two of them,\n", runs);
    std::printf("  so it is within their noise: the averages below time the keys themselves\n");
    std::printf("  open (read both files, draw)          %8.3f\n", opening);
    std::printf("  End in the library pane               %8.3f\n", openingEnd - opening);
    std::printf("  PgUp in the library pane              %8.3f\n", openingEndPgUp - openingEnd);
    std::printf("  Done (save, release, close)           %8.3f\n", openingEndPgUpDone - openingEndPgUp);
    std::printf("  End or Home, average of %d           %8.4f\n", 2 * repeats, endHomeEach);
    std::printf("  PgUp or PgDn, average of %d          %8.4f\n", 2 * repeats, pagesEach);
    std::printf("  saveMenuFile alone                    %8.3f\n", save);
    std::printf("  copy of the same file                 %8.3f\n", copyPlain);
    std::printf("  copy as a safe rewrite (fsync, move)  %8.3f\n", copyRewrite);
    std::printf("  save / safe-rewrite copy              %8.2f\n", save / copyRewrite);
    std::printf("  peak memory                           %8.1f MiB\n", peakMegabytes());

    std::filesystem::remove_all(dir);
    return 0;
}
