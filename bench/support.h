// What the benchmarks share: clocks, peak memory, generated libraries and the
// two copies that a file operation is measured against.
#pragma once

#include "datafiles/datafiles.h"

#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// This process's peak resident memory so far, in MiB.
inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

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
