// The library editor on a library of 100,000 entries, on the headless
// device: opening it, the keys that move furthest, an insert, Done; against
// copying the same file; with the peak memory of the process.
//
//   bench_library_editor [full|typical] [entries]
//
// full: every string field at its capacity (the most memory per entry);
// typical: descriptions of 20 characters, reference lines of 40.
#include "console/headless.h"
#include "bench/support.h"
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

    const std::string dir = makeScratchDirectory();
    const std::string library = dir + "/WP5.LIB";
    makeLibrary(library, entries, full, false);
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

    std::printf("library: %zu entries, %.1f MiB (%s fields)\n",
                static_cast<std::size_t>(libraryCount(libraryEditor.list)), fileMegabytes,
                full ? "full" : "typical");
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
