// The library editor on a library of 100,000 entries, on the headless
// device: opening it, the keys that move furthest, an insert, Done; against
// copying the same file; with the peak memory of the process.
//
//   bench_library_editor [full|typical] [entries]
//
// full: every string field at its capacity (the most memory per entry);
// typical: descriptions of 20 characters, reference lines of 40.
#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/library/library.h"
#include "setup/state.h"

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

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string filled(std::size_t length, std::size_t seed) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = char('A' + (seed * 7 + i * 3) % 26);
    return text;
}

void makeLibrary(const std::string& path, std::size_t entries, bool full) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(1);
    for (std::size_t k = 0; k < entries; ++k) {
        ItemRecord record;
        record.text.assign(filled(full ? 35 : 20, k));
        record.heading = '*';
        record.macro.assign(k % 5 == 0 ? std::string("|k") : filled(full ? 14 : 8, k + 1));
        for (std::size_t line = 0; line < 5; ++line)
            record.referenceBox[line].assign(filled(full ? 76 : 40, k + line));
        std::fwrite(&record, sizeof record, 1, out);
    }
    std::fclose(out);
}

// As a rewrite makes a file durable: a new file beside the old one, flushed,
// moved over it, the directory flushed.
void copyAsRewrite(const std::string& from, const std::string& to) {
    const std::string temp = to + ".new";
    int in = open(from.c_str(), O_RDONLY);
    int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        if (got <= 0) break;
        if (write(out, buffer.data(), std::size_t(got)) != got) std::exit(1);
    }
    fsync(out);
    close(in);
    close(out);
    if (rename(temp.c_str(), to.c_str()) != 0) std::exit(1);
    int directory = open(std::filesystem::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    fsync(directory);
    close(directory);
}

// The editor opened as the main loop opens it, up to its first wait for input.
void openEditor() {
    try {
        runLibraryEditor();
    } catch (const ScriptExhausted&) {}
}

double timeKey(const char* name, ListMove move) {
    const auto start = Clock::now();
    moveEditorCursor(move);
    const double ms = millisecondsSince(start);
    std::printf("  %-26s %8.3f ms\n", name, ms);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const bool full = !(argc > 1 && std::strcmp(argv[1], "typical") == 0);
    const std::size_t entries = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;

    std::string pattern = (std::filesystem::temp_directory_path() / "vlbench-XXXXXX").string();
    const std::string dir = mkdtemp(pattern.data());
    const std::string library = dir + "/WP5.LIB";
    makeLibrary(library, entries, full);
    const double fileMegabytes = double(std::filesystem::file_size(library)) / (1024.0 * 1024.0);
    copyAsRewrite(library, dir + "/COPY.LIB");  // warm the page cache
    double copyMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        copyAsRewrite(library, dir + "/COPY.LIB");
        copyMs = std::min(copyMs, millisecondsSince(start));
    }
    std::filesystem::remove(dir + "/COPY.LIB");

    headlessReset();
    dataDirectory = dir + "/";
    currentMenuSet = "WP5ADV";
    for (std::size_t k = 1; k <= 10; ++k) colourPair[k] = ColourPair{7, 0};

    const double before = peakMegabytes();
    auto start = Clock::now();
    openEditor();
    const double openMs = millisecondsSince(start);
    const double afterOpen = peakMegabytes();

    std::printf("library: %zu entries, %.1f MiB (%s fields)\n", libraryEditor.list.entries.size(),
                fileMegabytes, full ? "full" : "typical");
    std::printf("open (read and draw)         %8.1f ms\n", openMs);
    std::printf("keys (goal: 16 ms each):\n");
    double slowest = 0;
    slowest = std::max(slowest, timeKey("End", ListMove::end));
    slowest = std::max(slowest, timeKey("Home", ListMove::home));
    slowest = std::max(slowest, timeKey("PgDn", ListMove::pageDown));
    slowest = std::max(slowest, timeKey("Down", ListMove::down));
    timeKey("End again", ListMove::end);
    slowest = std::max(slowest, timeKey("PgUp", ListMove::pageUp));

    headlessKeys("\r");  // the new entry's description, left blank
    start = Clock::now();
    insertEntry();
    const double insertMs = millisecondsSince(start);
    slowest = std::max(slowest, insertMs);
    std::printf("  %-26s %8.3f ms\n", "Ins (then Enter)", insertMs);
    start = Clock::now();
    deleteEntry();
    const double deleteMs = millisecondsSince(start);
    slowest = std::max(slowest, deleteMs);
    std::printf("  %-26s %8.3f ms\n", "Del", deleteMs);
    std::printf("  slowest key                %8.3f ms\n", slowest);

    headlessKeys("\r");
    insertEntry();
    // Done writes the file and releases the list; the write is timed best
    // of three, as the copy is.
    double doneMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        start = Clock::now();
        saveLibrary();
        doneMs = std::min(doneMs, millisecondsSince(start));
    }
    start = Clock::now();
    releaseLibraryList(libraryEditor.list);
    doneMs += millisecondsSince(start);
    const double afterDone = peakMegabytes();
    std::printf("Done (write and release)     %8.1f ms = %.2f x a copy as a rewrite (%.1f ms)\n", doneMs,
                doneMs / copyMs, copyMs);
    std::printf(
        "peak memory                  +%.1f MiB opening = %.2f x file; +%.1f MiB through Done = %.2f x "
        "file\n",
        afterOpen - before, (afterOpen - before) / fileMegabytes, afterDone - before,
        (afterDone - before) / fileMegabytes);
    std::printf("                             whole process peak %.1f MiB = %.2f x file\n", afterDone,
                afterDone / fileMegabytes);
    std::printf("file afterwards: %ju bytes = %zu records\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(library)),
                static_cast<std::size_t>(std::filesystem::file_size(library) / sizeof(ItemRecord)));

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
