// The menu builder's Done end to end, as the user sees it: vlset on a
// pseudo-terminal of 80 x 25, the builder opened on a library of 1,000
// entries (the reference) and of 10,000, 100,000 and 200,000, End and PgUp,
// then D: the time from the key to the last byte of the screen it leaves.
// With the memory of the vlset process: its peak while the builder is open
// against the library's size, and what it holds after Done against before.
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "-runs") {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    std::vector<std::size_t> sizes;
    for (int k = first; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {10000, 100000, 200000};
    sizes.insert(sizes.begin(), 1000);  // the reference

    const std::string dir = makeScratchDirectory();
    {
        // A menu set and the settings that make it the current one.
        makeMenuSet(dir);
        createSettingsFile(dir + "/VL.SET", defaultSettings(AdapterFlags{.vga = true}, "BENCH"));
        std::filesystem::create_directory(dir + "/run");
        for (const char* own : {"VLSET.HGS", "VLSET.MNU"})
            std::filesystem::copy_file(siblingPath("demo") + "/" + own, dir + "/" + own);
    }
    std::printf(
        "The builder's Done in vlset on an 80 x 25 pseudo-terminal: from D to the last byte of\n"
        "the screen it leaves, median of %d runs; memory of the vlset process.\n",
        runs);
    double reference = 0;
    for (std::size_t entries : sizes) {
        makeLibrary(dir + "/WP5.LIB", entries, true, false);
        ::sync();  // no other file's data left for the menu file's flush to wait for
        const double fileMiB = double(std::filesystem::file_size(dir + "/WP5.LIB")) / (1024.0 * 1024.0);
        std::vector<double> opens, dones, peaks, afters;
        for (int k = 0; k < runs; ++k) {
            const Run run = runOnce(dir);
            if (!run.complete) {
                std::printf("  %zu entries: vlset or its builder did not start\n", entries);
                return 1;
            }
            opens.push_back(run.open);
            dones.push_back(run.done);
            peaks.push_back(run.peak);
            afters.push_back(run.after);
        }
        const double done = median(dones);
        if (reference == 0) reference = done;
        std::printf(
            "%7zu entries (%5.1f MiB): open %7.1f ms, Done %6.2f ms = %4.2f x Done at 1,000; peak "
            "%5.3f x file; after Done %+5.2f MiB\n",
            entries, fileMiB, median(opens), done, done / reference, median(peaks) / fileMiB, median(afters));
    }
    std::printf(
        "goals: Done within 2 x its time at 1,000 entries; peak within 1.1 x file; after within 1 MiB\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
