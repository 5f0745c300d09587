// Inserting a heading before the first of a set whose menu file holds 20,000
// items: the renumbering of every item's heading letter, against copying the
// same file.
//
//   bench_headings_renumber [items] [directory]
//
// The directory (default: the system's temporary one) decides whether the
// flushes reach a disk.
#include "bench/support.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"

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

// Items spread over eight headings, every field well filled.
void makeMenu(const std::string& path, std::size_t items) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(1);
    for (std::size_t k = 0; k < items; ++k) {
        ItemRecord record;
        record.text.assign("Item number " + std::to_string(k));
        record.shortcut = 1;
        record.heading = static_cast<std::uint8_t>('A' + k % 8);
        record.macro.assign("MAC" + std::to_string(k % 10000));
        for (std::size_t line = 0; line < 5; ++line)
            record.referenceBox[line].assign(std::string(60, static_cast<char>('a' + (k + line) % 26)));
        std::fwrite(&record, sizeof record, 1, out);
    }
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t items = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const std::filesystem::path base =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    constexpr int runs = 5;

    const std::string dir = makeScratchDirectory(base);
    const std::string menu = dir + "/BIG.MNU";
    const std::string copy = dir + "/COPY.MNU";
    makeMenu(menu, items);
    copyByReadAndWrite(menu, copy, false);  // warm the page cache

    const double copyFile = best(runs, [&] {
        std::filesystem::copy_file(menu, copy, std::filesystem::copy_options::overwrite_existing);
    });
    const double copyPlain = best(runs, [&] { copyByReadAndWrite(menu, copy, false); });
    const double copySynced = best(runs, [&] { copyByReadAndWrite(menu, copy, true); });
    const double copyRewrite = best(runs, [&] { copyAsRewrite(menu, copy); });

    // A heading inserted before the first moves every item one letter up;
    // deleting it again moves every item back.
    double insert = 1e9, remove = 1e9;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        renumberHeadingLetters(menu, 1, +1);
        insert = std::min(insert, secondsSince(start));
        start = std::chrono::steady_clock::now();
        renumberHeadingLetters(menu, 1, -1);
        remove = std::min(remove, secondsSince(start));
    }

    std::printf("menu file: %zu items, %.1f MB, in %s, best of %d runs\n", items,
                double(std::filesystem::file_size(menu)) / 1e6, dir.c_str(), runs);
    std::printf("copy_file             %8.4f s\n", copyFile);
    std::printf("read+write copy       %8.4f s\n", copyPlain);
    std::printf("read+write+fsync copy %8.4f s\n", copySynced);
    std::printf("copy as a rewrite     %8.4f s (new file, fsync, rename, fsync directory)\n", copyRewrite);
    std::printf("renumber, insertion   %8.4f s = %.2f x copy as a rewrite, %.2f x read+write copy\n", insert,
                insert / copyRewrite, insert / copyPlain);
    std::printf("renumber, deletion    %8.4f s = %.2f x copy as a rewrite, %.2f x read+write copy\n", remove,
                remove / copyRewrite, remove / copyPlain);

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
