// vltext dump and build of a library of 100,000 entries, each against a
// plain copy of the file it reads, and check against dump of the same file,
// with the peak memory of the vltext run.
//
//   bench_vltext_library [full|typical] [entries]
//
// full: every string field at its capacity; typical: descriptions of 20
// characters, reference lines of 40.
#include "bench/support.h"
#include "datafiles/datafiles.h"

#include <sys/resource.h>
#include <sys/wait.h>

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

// One run's wall time and peak memory. In main it also gathers the best time and the highest peak
// over several runs, so its two fields may then come from different runs.
struct Run {
    double seconds = 0;
    double peakMegabytes = 0;  // MiB
};

// vltext with its standard output in a file; its own peak memory.
Run runTool(const std::vector<std::string>& arguments, const std::string& output) {
    // The clock starts before the fork, so the figure includes making the process, loading the
    // tool and waiting for its exit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Only standard output is redirected; standard error stays the benchmark's own, so what
        // the tool writes there still appears.
        dup2(out, 1);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // No search of PATH is made, so arguments[0] must be a path to the tool. The call returns
        // only on failure, and the 127 below then makes the parent report the run as failed.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // The usage is that of this child alone. RUSAGE_CHILDREN would give the largest of all
    // children waited for so far, and one big run would hide the peaks of those after it.
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", arguments[0].c_str());
        std::exit(1);
    }
    // Linux counts ru_maxrss in KiB: 10240 becomes 10.0 MiB.
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            double(usage.ru_maxrss) / 1024.0};
}

// The plain copy leaves sync at false, so it does not wait for the disk; the rewrite flushes both
// the file and its directory.
double timed(const std::string& from, const std::string& to, bool rewrite) {
    const auto start = std::chrono::steady_clock::now();
    rewrite ? copyAsRewrite(from, to) : copyByReadAndWrite(from, to);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double megabytes(const std::string& path) {
    return double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Full is the default: any first argument other than "typical" selects it. The number of
    // entries is read only from the second place.
    const bool full = !(argc > 1 && std::strcmp(argv[1], "typical") == 0);
    const std::size_t entries = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    constexpr int runs = 3;
    // From /x/bench/program this gives /x/bin/vltext, whatever directory the benchmark is started
    // in.
    const std::string tool =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "vltext")
            .string();

    const std::string dir = makeScratchDirectory();
    const std::string library = dir + "/BIG.LIB", text = dir + "/big.txt", copy = dir + "/copy";
    makeLibrary(library, entries, full);
    runTool({tool, "dump", library}, text);  // warms the page cache

    // What any run of the tool costs: a text of one entry, one durable file.
    const std::string tiny = dir + "/tiny.txt";
    {
        std::FILE* out = std::fopen(tiny.c_str(), "w");
        if (!out) std::exit(1);
        std::fputs("library TINY\nentry One = ONE\n", out);
        std::fclose(out);
    }
    // Times start at 1e9 so that the first run replaces them through min; peaks start at 0 for
    // max.
    Run dump{1e9, 0}, build{1e9, 0}, start{1e9, 0}, check{1e9, 0};
    double copyLibrary = 1e9, copyText = 1e9, rewriteLibrary = 1e9;
    for (int run = 0; run < runs; ++run) {
        const Run d = runTool({tool, "dump", library}, text);
        const Run b = runTool({tool, "build", "-o", dir + "/out", text}, "/dev/null");
        const Run c = runTool({tool, "check", dir}, "/dev/null");  // BIG.LIB is its one data file
        check = {std::min(check.seconds, c.seconds), std::max(check.peakMegabytes, c.peakMegabytes)};
        // Only the time is kept; the peak in start stays 0 and is not printed.
        start.seconds =
            std::min(start.seconds, runTool({tool, "build", "-o", dir + "/tiny", tiny}, "/dev/null").seconds);
        dump = {std::min(dump.seconds, d.seconds), std::max(dump.peakMegabytes, d.peakMegabytes)};
        build = {std::min(build.seconds, b.seconds), std::max(build.peakMegabytes, b.peakMegabytes)};
        copyLibrary = std::min(copyLibrary, timed(library, copy, false));
        copyText = std::min(copyText, timed(text, copy, false));
        // The rewrite renames its new file over the one the plain copies wrote; the next round's
        // plain copy truncates that file and fills it again.
        rewriteLibrary = std::min(rewriteLibrary, timed(library, copy, true));
    }
    // Each build writes to the same out directory, so this compares the last run's result. cmp
    // gives 0 only for identical files; a difference or a file it cannot read both count as not
    // the same.
    const bool same = std::system(("cmp -s " + library + " " + dir + "/out/BIG.LIB").c_str()) == 0;
    const double larger = std::max(megabytes(library), megabytes(text));

    std::printf("library: %zu entries (%s fields), %.1f MiB; its text %.1f MiB; best of %d runs\n", entries,
                full ? "full" : "typical", megabytes(library), megabytes(text), runs);
    std::printf("copy of the library      %8.3f s\n", copyLibrary);
    std::printf("copy of the text         %8.3f s\n", copyText);
    std::printf("library copy as rewrite  %8.3f s (new file, fsync, rename, fsync directory)\n",
                rewriteLibrary);
    std::printf(
        "vltext dump              %8.3f s = %.2f x the library copy; peak %.1f MiB = %.2f x the larger "
        "file\n",
        dump.seconds, dump.seconds / copyLibrary, dump.peakMegabytes, dump.peakMegabytes / larger);
    std::printf(
        "vltext build             %8.3f s = %.2f x the text copy, %.2f x the library copy as a rewrite; "
        "peak %.1f MiB = %.2f x the larger file\n",
        build.seconds, build.seconds / copyText, build.seconds / rewriteLibrary, build.peakMegabytes,
        build.peakMegabytes / larger);
    // With a build of 1.5 s, a start of 0.1 s and a rewrite of 0.7 s, the rest is 1.4 s = 2.00 x.
    // Both times are separate minima, so for a very small library the rest can fall to zero or
    // below.
    std::printf(
        "vltext build of one entry %7.3f s (starting the tool, one durable file); the rest of the\n"
        "                           build %.3f s = %.2f x the library copy as a rewrite\n",
        start.seconds, build.seconds - start.seconds, (build.seconds - start.seconds) / rewriteLibrary);
    std::printf("vltext check             %8.3f s = %.2f x vltext dump of the library; peak %.1f MiB\n",
                check.seconds, check.seconds / dump.seconds, check.peakMegabytes);
    std::printf("rebuilt library          %s\n", same ? "the same bytes" : "DIFFERENT");
    std::printf("goals: check no slower than dump, its peak under 10 MiB at any size\n");

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    // Only a rebuilt library that differs fails the benchmark; the goals are printed, not tested.
    return same ? 0 : 1;
}
