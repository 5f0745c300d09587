// The library list of the builder and the library editor on libraries of
// 10,000, 100,000 and 200,000 entries, on the headless device: opening each
// editor against a plain read of the file, the library editor's Done against
// a copy of the file made durable as a rewrite, the memory each editor takes
// at its peak against the file's size and what stays after it closes. Every
// reference is measured in the same run, on the same file.
//
//   bench_library_lists [full|typical] [entries...]
//
// full: every string field at its capacity; typical: descriptions of 20
// characters, reference lines of 40. The builder's Done, which is timed end
// to end in a terminal, is bench_builder_done.
#include "bench/support.h"
#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "setup/builder/builder.h"
#include "setup/library/library.h"
#include "setup/state.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A screen run until it first waits for input.
template <typename Screen>
double openScreen(const std::string& directory, Screen screen) {
    freshState(directory);
    const auto start = Clock::now();
    try {
        screen();
    } catch (const ScriptExhausted&) {}
    return millisecondsSince(start);
}

double openBuilder(const std::string& directory) { return openScreen(directory, runMenuBuilder); }
double openEditor(const std::string& directory) { return openScreen(directory, runLibraryEditor); }

struct Row {
    std::size_t entries = 0;
    double fileMiB = 0;
    double plainRead = 0, residentRead = 0, durableCopy = 0;  // ms
    double builderOpen = 0, editorOpen = 0, editorDone = 0;
    double builderPeak = 0, editorPeak = 0;  // MiB over what the process held before
    double builderAfter = 0, editorAfter = 0;
};

Row measure(const std::string& dir, std::size_t entries, bool full) {
    constexpr int runs = 11;
    Row row;
    row.entries = entries;
    const std::string library = dir + "/WP5.LIB";
    makeLibrary(library, entries, full, false);
    row.fileMiB = double(std::filesystem::file_size(library)) / (1024.0 * 1024.0);
    copyByReadAndWrite(library, dir + "/COPY.LIB");  // warms the page cache

    // The references and the openings taken turn about, so that each sees
    // the machine as the others do; the fastest of each.
    row.plainRead = row.residentRead = row.builderOpen = row.editorOpen = 1e9;
    for (int run = 0; run < runs; ++run) {
        row.plainRead = std::min(row.plainRead, 1000 * best(1, [&] { readWholeFile(library); }));
        row.residentRead = std::min(row.residentRead, 1000 * best(1, [&] { readWholeFile(library, false); }));
        row.builderOpen = std::min(row.builderOpen, openBuilder(dir));
        releaseBuilderLists();
        row.editorOpen = std::min(row.editorOpen, openEditor(dir));
        releaseLibraryList(libraryEditor.list);
    }
    // The memory of one more opening, and what stays.
    double before = residentMegabytes();
    resetPeakMemory();
    openBuilder(dir);
    row.builderPeak = peakMegabytes() - before;
    releaseBuilderLists();
    row.builderAfter = residentMegabytes() - before;

    // Done as the editor's Done runs it: the message, the rewrite, the
    // release; in turn with the copy it is measured against.
    row.durableCopy = row.editorDone = 1e9;
    for (int run = 0; run < 5; ++run) {
        row.durableCopy =
            std::min(row.durableCopy, 1000 * best(1, [&] { copyAsRewrite(library, dir + "/COPY.LIB"); }));
        before = residentMegabytes();
        resetPeakMemory();
        openEditor(dir);
        if (run == 0) row.editorPeak = peakMegabytes() - before;
        const auto start = Clock::now();
        WindowHandle message = showPleaseWait(9);
        saveLibrary();
        releaseLibraryList(libraryEditor.list);
        destroyHidden(message);
        row.editorDone = std::min(row.editorDone, millisecondsSince(start));
        if (run == 0) row.editorAfter = residentMegabytes() - before;
    }
    std::filesystem::remove(dir + "/COPY.LIB");
    std::filesystem::remove(library);
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool full = true;
    if (argc > 1 && (std::strcmp(argv[1], "typical") == 0 || std::strcmp(argv[1], "full") == 0)) {
        full = std::strcmp(argv[1], "full") == 0;
        first = 2;
    }
    std::vector<std::size_t> sizes;
    for (int k = first; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {10000, 100000, 200000};

    const std::string dir = makeScratchDirectory();
    makeMenuSet(dir);

    std::printf("Library lists (%s fields), on the headless device; the fastest of 11 runs (Done: of 5).\n",
                full ? "full" : "typical");
    std::printf(
        "  open: the screen up to its first wait for input; read: the file read into fresh memory of\n"
        "  its size (in brackets: into memory already there); Done: the editor's message, rewrite and\n"
        "  release; copy: the file copied and made durable as a rewrite; peak: the editor's most memory\n"
        "  over what the process held before, against the file; after: what stays once it closed.\n");
    for (std::size_t entries : sizes) {
        const Row r = measure(dir, entries, full);
        std::printf("\n%zu entries, %.1f MiB; read %.2f ms (%.2f ms)\n", r.entries, r.fileMiB, r.plainRead,
                    r.residentRead);
        std::printf("  open builder  %8.2f ms = %5.2f x read (%5.2f x)\n", r.builderOpen,
                    r.builderOpen / r.plainRead, r.builderOpen / r.residentRead);
        std::printf("  open editor   %8.2f ms = %5.2f x read (%5.2f x)\n", r.editorOpen,
                    r.editorOpen / r.plainRead, r.editorOpen / r.residentRead);
        std::printf("  editor Done   %8.2f ms = %5.2f x the copy (%.2f ms)\n", r.editorDone,
                    r.editorDone / r.durableCopy, r.durableCopy);
        std::printf("  peak memory   builder %.3f x file, editor %.3f x file\n", r.builderPeak / r.fileMiB,
                    r.editorPeak / r.fileMiB);
        std::printf("  after closing builder %+.2f MiB, editor %+.2f MiB\n", r.builderAfter, r.editorAfter);
    }
    std::printf("\ngoals: open <= 1.5 x read, Done <= 1.2 x copy, peak <= 1.1 x file, after within 1 MiB\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
