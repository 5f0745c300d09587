// Reading and writing back a library of 100,000 entries, against copying the
// same file, with the peak memory of the process.
//
//   bench_datafiles_library [full|typical] [entries]
//
// full: every string field at its capacity (the most memory per entry);
// typical: descriptions of 20 characters, reference lines of 40.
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

double peakMegabytes() {  // MiB
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string filled(std::size_t length, std::size_t seed) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = char('A' + (seed * 7 + i * 3) % 26);
    return text;
}

// Written record by record, so that making the file costs no memory.
void makeLibrary(const std::string& path, std::size_t entries, bool full) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(1);
    for (std::size_t k = 0; k < entries; ++k) {
        ItemRecord record;
        record.text.assign((k % 10 == 0 ? " " : "") + filled(full ? 35 : 20, k));
        record.heading = '*';
        record.macro.assign(k % 5 == 0 ? std::string("|k") : filled(full ? 14 : 8, k + 1));
        for (std::size_t line = 0; line < 5; ++line)
            record.referenceBox[line].assign(filled(full ? 76 : 40, k + line));
        std::fwrite(&record, sizeof record, 1, out);
    }
    std::fclose(out);
}

void copyByReadAndWrite(const std::string& from, const std::string& to, bool sync) {
    int in = open(from.c_str(), O_RDONLY);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        if (got <= 0) break;
        if (write(out, buffer.data(), std::size_t(got)) != got) std::exit(1);
    }
    if (sync) fsync(out);
    close(in);
    close(out);
}

// As a rewrite makes a file durable: a new file beside the old one, flushed,
// moved over it, the directory flushed.
void copyAsRewrite(const std::string& from, const std::string& to) {
    const std::string temp = to + ".new";
    copyByReadAndWrite(from, temp, true);
    if (rename(temp.c_str(), to.c_str()) != 0) std::exit(1);
    int directory = open(std::filesystem::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    fsync(directory);
    close(directory);
}

// The record file calls alone, without building or converting nodes.
void readRecordsOnly(const std::string& path) {
    RecordFile file;
    openRecordFile(file, path, sizeof(ItemRecord));
    ItemRecord record;
    for (std::size_t k = 0, n = recordCount(file); k < n; ++k) readRecord(file, k, &record);
    closeRecordFile(file);
}

void writeRecordsOnly(const std::string& path, std::size_t entries) {
    RecordFile file;
    createRecordFile(file, path, sizeof(ItemRecord));
    ItemRecord record;
    record.text.assign("x");
    for (std::size_t k = 0; k < entries; ++k) writeRecord(file, k, &record);
    closeRecordFile(file);
}

template <typename Step>
double best(int runs, Step step) {
    double fastest = 1e9;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        step();
        fastest = std::min(fastest, secondsSince(start));
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    bool full = !(argc > 1 && std::strcmp(argv[1], "typical") == 0);
    std::size_t entries = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    constexpr int runs = 3;

    std::string pattern = (std::filesystem::temp_directory_path() / "vlbench-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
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
    double recordWrites = best(runs, [&] { writeRecordsOnly(copy, entries); });

    double before = peakMegabytes();
    double readTime = 1e9, writeTime = 1e9;
    std::size_t count = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        ItemList items = readItemFile(library);
        readTime = std::min(readTime, secondsSince(start));
        count = items.size();
        start = std::chrono::steady_clock::now();
        writeLibraryFile(library, items);
        writeTime = std::min(writeTime, secondsSince(start));
    }
    double after = peakMegabytes();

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
    std::printf("peak memory           %8.1f MiB before, %.1f MiB after: +%.1f MiB = %.2f x file size\n",
                before, after, after - before, (after - before) / fileMegabytes);
    std::printf("                      whole process peak %.2f x file size\n", after / fileMegabytes);

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
