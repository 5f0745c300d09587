// The menu builder's Done end to end, as the user sees it: a fresh vlset
// process for every run on a pseudo-terminal of 80 x 25, the builder opened
// on a library of 1,000 entries (the reference) and of 10,000, 100,000 and
// 200,000, End and PgUp, then D: the time from the key to the last byte of
// the screen it leaves. The opening, from Enter to its last byte, against
// the floor of holding the library (the file read into freshly allocated
// memory, in a fresh process, in turn with the runs). With the memory of
// the vlset process: its peak while the builder is open against the
// library's size, and what it holds after Done against before.
//
//   bench_builder_done [-runs N] [entries...]
#include "bench/support.h"
#include "bench/terminal_pty.h"
#include "datafiles/datafiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A line "Name:   1234 kB" of a process's status, in MiB.
double childMegabytes(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + name.size()) / 1024.0;
    return 0;
}

void resetChildPeak(pid_t pid) {
    std::ofstream refs("/proc/" + std::to_string(pid) + "/clear_refs");
    refs << "5";
}

double millisecondsBetween(BenchClock::time_point from, BenchClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Run {
    double open = 0, done = 0;   // ms, key to last byte
    double peak = 0, after = 0;  // MiB over the process before opening
    bool complete = false;
};

// Sends bytes and waits until the screen shows `until` (when given) and is
// quiet again; the time from the key to the last byte that arrived.
double keyToQuiet(PtyProgram& program, const std::string& bytes, const std::string& until = {}) {
    program.settle(100);
    const std::size_t from = program.output.size();
    const auto sent = BenchClock::now();
    program.lastByte = sent;
    program.type(bytes);
    while (!until.empty() && program.output.find(until, from) == std::string::npos)
        if (!program.pump(50) || BenchClock::now() - sent > std::chrono::seconds(10)) break;
    program.settle(250);
    return millisecondsBetween(sent, program.lastByte);
}

Run runOnce(const std::string& dir) {
    Run run;
    // A runtime directory of its own for the resident check: nothing changes outside.
    PtyProgram program({siblingPath("bin/vlset")}, {{"VLPATH", dir}, {"XDG_RUNTIME_DIR", dir + "/run"}});
    if (!program.waitFor("Setup Utility")) return run;
    keyToQuiet(program, "b");  // the Build pull-down
    const double before = childMegabytes(program.pid, "VmRSS:");
    resetChildPeak(program.pid);
    run.open = keyToQuiet(program, "\r", "Heading:");  // Menu Builder
    if (program.output.find("Heading:") == std::string::npos) {
        return run;
    }
    run.peak = childMegabytes(program.pid, "VmHWM:") - before;
    // End as the terminal sends it in the cursor key mode the program chose.
    keyToQuiet(program, program.output.find("\x1b[?1h") != std::string::npos ? "\x1bOF" : "\x1b[F");
    keyToQuiet(program, "\x1b[5~");  // PgUp
    run.done = keyToQuiet(program, "d");
    run.after = childMegabytes(program.pid, "VmRSS:") - before;
    run.complete = true;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--floor") {
        std::printf("%.4f\n", readIntoFreshMemory(argv[2]));
        return 0;
    }
    int runs = 5;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "-runs") {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    std::vector<std::size_t> sizes;
    for (int k = first; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {10000, 100000, 200000};
    sizes.insert(sizes.begin(), 1000);  // the reference

    // A directory of its own for each size, so that the sizes take turns
    // run by run and see the machine (and the disk's flushes) alike.
    const std::string root = makeScratchDirectory();
    std::vector<std::string> dirs;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const std::string dir = root + "/" + std::to_string(k);
        std::filesystem::create_directories(dir + "/run");
        // A menu set and the settings that make it the current one.
        makeMenuSet(dir);
        createSettingsFile(dir + "/VL.SET", defaultSettings(AdapterFlags{.vga = true}, "BENCH"));
        for (const char* own : {"VLSET.HGS", "VLSET.MNU"})
            std::filesystem::copy_file(siblingPath("demo") + "/" + own, dir + "/" + own);
        makeLibrary(dir + "/WP5.LIB", sizes[k], true, false);
        dirs.push_back(dir);
    }
    ::sync();  // no other file's data left for the menu file's flush to wait for
    std::printf(
        "The builder in vlset on an 80 x 25 pseudo-terminal, a fresh process each run: Done from D to\n"
        "the last byte of the screen it leaves, the opening from Enter; median and slowest of %d runs,\n"
        "the sizes in turn; memory of the vlset process.\n",
        runs);
    std::vector<Series> floor(sizes.size()), opens(sizes.size()), dones(sizes.size()), peaks(sizes.size()),
        afters(sizes.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const std::string floorText = outputOfFreshProcess({"--floor", dirs[k] + "/WP5.LIB"});
            if (floorText.empty()) {
                std::printf("  the floor's process did not start\n");
                return 1;
            }
            floor[k].values.push_back(std::atof(floorText.c_str()));
            const Run once = runOnce(dirs[k]);
            if (!once.complete) {
                std::printf("  %zu entries: vlset or its builder did not start\n", sizes[k]);
                return 1;
            }
            opens[k].values.push_back(once.open);
            dones[k].values.push_back(once.done);
            peaks[k].values.push_back(once.peak);
            afters[k].values.push_back(once.after);
        }
    }
    const double reference = dones[0].median();
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const double fileMiB = double(std::filesystem::file_size(dirs[k] + "/WP5.LIB")) / (1024.0 * 1024.0);
        const double done = dones[k].median();
        std::printf(
            "%7zu entries (%5.1f MiB): floor %6.2f ms (slowest %6.2f)\n"
            "    open %7.2f ms = %5.2f x floor (slowest %7.2f = %4.2f x its median)\n"
            "    Done %7.2f ms = %5.2f x Done at 1,000 (slowest %7.2f = %4.2f x its median)\n"
            "    peak %5.3f x file (the most %5.3f); after Done %+5.2f MiB (the most %+5.2f)\n",
            sizes[k], fileMiB, floor[k].median(), floor[k].maximum(), opens[k].median(),
            opens[k].median() / floor[k].median(), opens[k].maximum(), opens[k].maximum() / opens[k].median(),
            done, done / reference, dones[k].maximum(), dones[k].maximum() / done,
            peaks[k].median() / fileMiB, peaks[k].maximum() / fileMiB, afters[k].median(),
            afters[k].maximum());
    }
    std::printf(
        "goals: Done within 2 x its time at 1,000 entries; peak within 1.1 x file; after within 1 MiB\n"
        "(the opening end to end includes drawing the screen and the terminal's own time)\n");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
