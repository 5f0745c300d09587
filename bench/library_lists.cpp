// The library list of the builder and the library editor on libraries of
// 10,000, 100,000 and 200,000 entries, on the headless device, each figure
// taken in a fresh process as a user starts one (its memory cold): opening
// each editor against the floor of holding the file (the same file read
// into freshly allocated memory, also in a fresh process), the library
// editor's Done against a copy of the file made durable as a rewrite, the
// memory each editor takes at its peak against the file's size and what
// stays after it closes. The runs of every subject take turns.
//
//   bench_library_lists [-runs N] [full|typical] [entries...]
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
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- One subject in a process of its own ---------------------------------------

// What a fresh process measured: ms, and MiB over what it held before.
struct Figures {
    double time = 0, peak = 0, after = 0, done = 0;
};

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

// A large list gives its memory back on a thread of its own: what stays is
// what is left once that is done, well within the time a user takes.
void settleMemory() { usleep(200000); }

Figures runSubject(const std::string& subject, const std::string& dir) {
    if (subject == "floor") return {.time = readIntoFreshMemory(dir + "/WP5.LIB")};
    if (subject == "copy") {
        Figures figures;
        const auto start = Clock::now();
        copyAsRewrite(dir + "/WP5.LIB", dir + "/COPY.LIB");
        figures.time = millisecondsSince(start);
        return figures;
    }
    // The memory subjects open and close the screen once first, so that their
    // figures are the list's and not the program's first touch of its code.
    const bool warmed = subject.ends_with("-again");
    if (warmed) {
        if (subject.starts_with("builder")) {
            openScreen(dir, runMenuBuilder);
            releaseBuilderLists();
        } else {
            openScreen(dir, runLibraryEditor);
            releaseLibraryList(libraryEditor.list);
        }
        settleMemory();
    }
    Figures figures;
    const double before = residentMegabytes(), anonymousBefore = statusMegabytes("RssAnon:");
    resetPeakMemory();
    if (subject.starts_with("builder")) {
        figures.time = openScreen(dir, runMenuBuilder);
        figures.peak = peakMegabytes() - before;
        releaseBuilderLists();
    } else {
        figures.time = openScreen(dir, runLibraryEditor);
        figures.peak = peakMegabytes() - before;
        // Done as the editor's Done runs it: the message, the rewrite, the release.
        const auto start = Clock::now();
        WindowHandle message = showPleaseWait(9);
        saveLibrary();
        releaseLibraryList(libraryEditor.list);
        destroyHidden(message);
        figures.done = millisecondsSince(start);
    }
    settleMemory();
    figures.after = statusMegabytes("RssAnon:") - anonymousBefore;
    return figures;
}

// One subject in a fresh process: what it printed.
Figures inFreshProcess(const std::string& subject, const std::string& dir) {
    const std::string text = outputOfFreshProcess({"--subject", subject, dir});
    Figures figures;
    if (std::sscanf(text.c_str(), "%lf %lf %lf %lf", &figures.time, &figures.peak, &figures.after,
                    &figures.done) != 4) {
        std::printf("the %s subject did not start or failed\n", subject.c_str());
        std::exit(1);
    }
    return figures;
}

// ---- The runs -------------------------------------------------------------------

void printAgainst(const char* what, const Series& series, const Series& reference, const char* name) {
    std::printf("  %-13s median %8.2f ms = %5.2f x %s, slowest %8.2f ms = %4.2f x its median\n", what,
                series.median(), series.median() / reference.median(), name, series.maximum(),
                series.maximum() / series.median());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--subject") == 0) {
        const Figures figures = runSubject(argv[2], argv[3]);
        std::printf("%.4f %.4f %.4f %.4f\n", figures.time, figures.peak, figures.after, figures.done);
        return 0;
    }
    int first = 1, runs = 5;
    bool full = true;
    if (argc > first + 1 && std::strcmp(argv[first], "-runs") == 0) {
        runs = std::max(1, std::atoi(argv[first + 1]));
        first += 2;
    }
    if (argc > first && (std::strcmp(argv[first], "typical") == 0 || std::strcmp(argv[first], "full") == 0)) {
        full = std::strcmp(argv[first], "full") == 0;
        ++first;
    }
    std::vector<std::size_t> sizes;
    for (int k = first; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {10000, 100000, 200000};

    const std::string dir = makeScratchDirectory();
    makeMenuSet(dir);

    std::printf(
        "Library lists (%s fields), on the headless device; every run a fresh process, %d runs of each\n"
        "subject in turn.\n"
        "  floor: the file read into freshly allocated memory of its size; open: the screen up to its\n"
        "  first wait for input; Done: the library editor's message, rewrite and release; copy: the\n"
        "  file copied and made durable as a rewrite; peak: the editor's most memory over what the\n"
        "  process held before (code included), against the file; after: the process's own memory\n"
        "  that stays once it closed; both the most of the runs, in a fresh process and at an opening\n"
        "  after a first one.\n",
        full ? "full" : "typical", runs);
    for (std::size_t entries : sizes) {
        const std::string library = dir + "/WP5.LIB";
        makeLibrary(library, entries, full, false);
        const double fileMiB = double(std::filesystem::file_size(library)) / (1024.0 * 1024.0);
        copyByReadAndWrite(library, dir + "/COPY.LIB");  // warms the page cache
        Series floor, builder, editor, done, copy;
        // The most of the runs: cold, then after a first opening.
        double builderPeak[2] = {}, editorPeak[2] = {}, builderAfter[2] = {}, editorAfter[2] = {};
        for (int run = 0; run < runs; ++run) {
            floor.values.push_back(inFreshProcess("floor", dir).time);
            const Figures b = inFreshProcess("builder", dir);
            builder.values.push_back(b.time);
            const Figures e = inFreshProcess("editor", dir);
            editor.values.push_back(e.time);
            done.values.push_back(e.done);
            copy.values.push_back(inFreshProcess("copy", dir).time);
            const Figures again[2] = {inFreshProcess("builder-again", dir),
                                      inFreshProcess("editor-again", dir)};
            for (int warm = 0; warm < 2; ++warm) {
                const Figures& bw = warm ? again[0] : b;
                const Figures& ew = warm ? again[1] : e;
                builderPeak[warm] = std::max(builderPeak[warm], bw.peak);
                editorPeak[warm] = std::max(editorPeak[warm], ew.peak);
                builderAfter[warm] = std::max(builderAfter[warm], bw.after);
                editorAfter[warm] = std::max(editorAfter[warm], ew.after);
            }
        }
        std::printf("\n%zu entries, %.1f MiB; floor median %.2f ms, slowest %.2f ms\n", entries, fileMiB,
                    floor.median(), floor.maximum());
        printAgainst("open builder", builder, floor, "floor");
        printAgainst("open editor", editor, floor, "floor");
        printAgainst("editor Done", done, copy, "copy ");
        std::printf("  copy          median %8.2f ms\n", copy.median());
        for (int warm = 0; warm < 2; ++warm) {
            std::printf(
                "  %s: peak builder %.3f x file, editor %.3f x file; after closing builder %+.2f MiB, "
                "editor %+.2f MiB\n",
                warm ? "second opening" : "first opening ", builderPeak[warm] / fileMiB,
                editorPeak[warm] / fileMiB, builderAfter[warm], editorAfter[warm]);
        }
        std::filesystem::remove(dir + "/COPY.LIB");
        std::filesystem::remove(library);
    }
    std::printf(
        "\ngoals: open <= 1.2 x floor and slowest <= 1.5 x median, Done <= 1.2 x copy, peak <= 1.1 x "
        "file, after within 1 MiB\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
