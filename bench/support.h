// What the benchmarks share: clocks, peak memory, generated libraries and the
// two copies that a file operation is measured against.
#pragma once

#include "console/headless.h"
#include "datafiles/datafiles.h"
#include "setup/state.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh directory "vlbench-XXXXXX" in parent; the benchmark ends with a
// message when it cannot be made.
inline std::string makeScratchDirectory(
    const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / "vlbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a directory %s: %s\n", pattern.c_str(), std::strerror(errno));
        std::exit(1);
    }
    return pattern;
}

// A line "Name:   1234 kB" of /proc/self/status, in MiB.
inline double statusMegabytes(const char* name) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kilobytes = 0;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, length) == 0) kilobytes = std::atof(line + length);
    std::fclose(status);
    return kilobytes / 1024.0;
}

// This process's peak resident memory since it started or since
// resetPeakMemory, in MiB.
inline double peakMegabytes() { return statusMegabytes("VmHWM:"); }
inline double residentMegabytes() { return statusMegabytes("VmRSS:"); }
// The peak starts again from what the process holds now.
inline void resetPeakMemory() {
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return;
    std::fputs("5", refs);
    std::fclose(refs);
}

// The whole file read into memory allocated for it and not yet touched, as
// a program that holds the file must at least read it: the floor of holding
// it. Milliseconds.
inline double readIntoFreshMemory(const std::string& path) {
    const auto start = Clock::now();
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) std::exit(1);
    const std::size_t size = static_cast<std::size_t>(lseek(in, 0, SEEK_END));
    std::unique_ptr<char[]> buffer(new char[size]);
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = pread(in, buffer.get() + done, size - done, static_cast<off_t>(done));
        if (got <= 0) std::exit(1);
        done += static_cast<std::size_t>(got);
    }
    close(in);
    return millisecondsSince(start);
}

// This program again with the arguments, in a fresh process as a user
// starts one; what it wrote on its standard output, empty when it failed.
inline std::string outputOfFreshProcess(const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
        std::vector<char*> argv{const_cast<char*>("bench")};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(ends[1]);
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// The figures of a few runs: their median and the slowest.
struct Series {
    std::vector<double> values;
    double median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double maximum() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// Letters that differ from entry to entry.
inline std::string filled(std::size_t length, std::size_t seed) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = char('A' + (seed * 7 + i * 3) % 26);
    return text;
}

// A library written record by record, so that making it costs no memory:
// every field at its capacity (full) or typically filled; with leadingBlanks
// every tenth text starts with a blank, as other writers leave them.
inline void makeLibrary(const std::string& path, std::size_t entries, bool full, bool leadingBlanks = true) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(1);
    for (std::size_t k = 0; k < entries; ++k) {
        ItemRecord record;
        record.text.assign(
            std::string(leadingBlanks && k % 10 == 0 ? " " : "").append(filled(full ? 35 : 20, k)));
        record.heading = '*';
        record.macro.assign(k % 5 == 0 ? std::string("|k") : filled(full ? 14 : 8, k + 1));
        for (std::size_t line = 0; line < 5; ++line)
            record.referenceBox[line].assign(filled(full ? 76 : 40, k + line));
        std::fwrite(&record, sizeof record, 1, out);
    }
    std::fclose(out);
}

// The menu set BENCH in directory: five headings and a menu file of 3 KB.
inline void makeMenuSet(const std::string& directory) {
    std::vector<HeadingRecord> headings(5);
    for (std::size_t h = 0; h < headings.size(); ++h) {
        headings[h].text.assign("Head" + std::to_string(h + 1));
        headings[h].column = std::uint8_t(1 + h * 8);
    }
    writeHeadings(directory + "/BENCH.HGS", headings);
    makeLibrary(directory + "/BENCH.MNU", 7, false, false);
}

// The headless device and the Setup Utility's state as start-up leaves them,
// on directory with BENCH current.
inline void freshState(const std::string& directory) {
    headlessReset();
    dataDirectory = directory + "/";
    currentMenuSet = "BENCH";
    for (std::size_t k = 1; k <= 10; ++k) colourPair[k] = ColourPair{static_cast<std::uint8_t>(k), 1};
    MouseReset();
    MouseShow();
}

// A plain copy, flushed to the disk when asked.
inline void copyByReadAndWrite(const std::string& from, const std::string& to, bool sync = false) {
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
inline void copyAsRewrite(const std::string& from, const std::string& to) {
    const std::string temp = to + ".new";
    copyByReadAndWrite(from, temp, true);
    if (rename(temp.c_str(), to.c_str()) != 0) std::exit(1);
    int directory = open(std::filesystem::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    fsync(directory);
    close(directory);
}

// The fastest of a few runs of a step that times itself (what it returns).
template <typename Step>
double fastestOf(int runs, Step step) {
    double fastest = 1e9;
    for (int run = 0; run < runs; ++run) fastest = std::min(fastest, step());
    return fastest;
}

// The fastest of a few runs of a step, in seconds.
template <typename Step>
double best(int runs, Step step) {
    double fastest = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        step();
        fastest = std::min(fastest, secondsSince(start));
    }
    return fastest;
}
