// Reading and writing back a library of 100,000 entries, against copying the
// same file, with the peak memory of the process.
//
//   bench_datafiles_library [full|typical] [entries]
//
// full: every string field at its capacity (the most memory per entry);
// typical: descriptions of 20 characters, reference lines of 40.
#include "bench/support.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"

#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The record file calls alone, without building or converting nodes.
void readRecordsOnly(const std::string& path) {
    RecordFile file;
    openRecordFile(file, path, sizeof(ItemRecord));
    ItemRecord record;
    // The count is taken once, before the first read, and one record takes each read in turn, so
    // the pass holds a single entry at a time.
    for (std::size_t k = 0, n = recordCount(file); k < n; ++k) readRecord(file, k, &record);
    closeRecordFile(file);
}

// Writes the same short record at each index from 0 up, so the file gets as many records as the
// library but not its contents.
void writeRecordsOnly(const std::string& path, std::size_t entries) {
    RecordFile file;
    createRecordFile(file, path, sizeof(ItemRecord));
    ItemRecord record;
    record.text.assign("x");
    for (std::size_t k = 0; k < entries; ++k) writeRecord(file, k, &record);
    closeRecordFile(file);
}

}  // namespace

int main(int argc, char** argv) {
    // Only the exact word typical turns full off. The entry count is read from the second argument
    // alone, so a lone 5000 still runs full with 100000 entries.
    bool full = !(argc > 1 && std::strcmp(argv[1], "typical") == 0);
    std::size_t entries = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    constexpr int runs = 3;

    std::string dir = makeScratchDirectory();
    std::string library = dir + "/BIG.LIB";
    std::string copy = dir + "/COPY.LIB";
    makeLibrary(library, entries, full);
    double fileMegabytes =
        double(std::filesystem::file_size(library)) / (1024.0 * 1024.0);  // MiB, as ru_maxrss
    copyByReadAndWrite(library, copy, false);                             // warm the page cache

    double copyFile = best(runs, [&] {
        std::filesystem::copy_file(library, copy, std::filesystem::copy_options::overwrite_existing);
    });
    double copyPlain = best(runs, [&] { copyByReadAndWrite(library, copy, false); });
    double copySynced = best(runs, [&] { copyByReadAndWrite(library, copy, true); });
    double copyRewrite = best(runs, [&] { copyAsRewrite(library, copy); });

    double recordReads = best(runs, [&] { readRecordsOnly(library); });
    // This overwrites the copy, not the library, which the timed loop below still has to read with
    // its real entries.
    double recordWrites = best(runs, [&] { writeRecordsOnly(copy, entries); });

    // A peak never falls by itself, so this baseline is taken after the reference passes and
    // before the first list is read. Only growth beyond what those passes reached counts for the
    // lists.
    double before = peakMegabytes();
    // Larger than a run can take, so the first pass replaces both.
    double readTime = 1e9, writeTime = 1e9;
    std::size_t count = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        // The list is local to the pass and goes out of scope after both times are taken, so its
        // destruction is in neither.
        ItemList items = readItemFile(library);
        readTime = std::min(readTime, secondsSince(start));
        count = items.size();
        start = std::chrono::steady_clock::now();
        // Writes over the file just read, so the next pass reads what this one wrote.
        writeLibraryFile(library, items);
        writeTime = std::min(writeTime, secondsSince(start));
    }
    double after = peakMegabytes();

    // MB here is 1,000,000 bytes and MiB 1,048,576: a file of 104,857,600 bytes prints as 104.9 MB
    // = 100.0 MiB.
    std::printf("library: %zu entries, %.1f MB = %.1f MiB (%s fields), best of %d runs\n", count,
                double(std::filesystem::file_size(library)) / 1e6, fileMegabytes, full ? "full" : "typical",
                runs);
    std::printf("copy_file             %8.3f s\n", copyFile);
    std::printf("read+write copy       %8.3f s\n", copyPlain);
    std::printf("read+write+fsync copy %8.3f s\n", copySynced);
    std::printf("copy as a rewrite     %8.3f s (new file, fsync, rename, fsync directory)\n", copyRewrite);
    std::printf("readItemFile          %8.3f s\n", readTime);
    std::printf("writeLibraryFile      %8.3f s\n", writeTime);
    std::printf("  record calls alone  %8.3f s reading, %.3f s writing\n", recordReads, recordWrites);
    std::printf(
        "read + write          %8.3f s = %.2f x read+write copy, %.2f x synced copy, %.2f x copy as a "
        "rewrite\n",
        readTime + writeTime, (readTime + writeTime) / copyPlain, (readTime + writeTime) / copySynced,
        (readTime + writeTime) / copyRewrite);
    // With 10 MiB before, 120 after and a file of 100 MiB, this prints +110.0 MiB = 1.10 x file
    // size.
    std::printf("peak memory           %8.1f MiB before, %.1f MiB after: +%.1f MiB = %.2f x file size\n",
                before, after, after - before, (after - before) / fileMegabytes);
    std::printf("                      whole process peak %.2f x file size\n", after / fileMegabytes);

    // With an error code passed in, a failed removal is not thrown and the program still returns
    // 0.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
