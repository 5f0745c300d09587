// vltext merge as git's merge driver on a library, against git merge-file
// on the dumped texts of the same three versions, each a fresh process,
// alternated in one run. A clean merge: each side changes one entry.
//
//   bench_vltext_merge [full|typical] [entries...]     (default: typical 100000 200000)
//
// The peaks: git merge-file's own, and vltext's own (read as it ends) beside
// the git merge-file it runs; the two live at the same time at most.
#include "bench/support.h"
#include "datafiles/datafiles.h"

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    double peak = 0;     // MiB, the largest process of the run
    double ownPeak = 0;  // MiB, the program itself (0: not read)
};

// One fresh process in dir, output to /dev/null. With ownPeak the program
// is stopped as it ends to read its own peak (ptrace), which the
// timed runs do not do.
Run runProgram(const std::vector<std::string>& arguments, const std::string& dir, bool ownPeak = false) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (ownPeak) {
            // A sanitizer build's leak check cannot run under a tracer.
            const char* options = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        }
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    for (;;) {
        if (wait4(child, &status, 0, &usage) < 0) break;
        if (!WIFSTOPPED(status)) break;
        int signal = WSTOPSIG(status);
        if (signal == SIGTRAP && (status >> 16) == 0) {  // at exec
            ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
            signal = 0;
        } else if (signal == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
            std::ifstream proc("/proc/" + std::to_string(child) + "/status");
            for (std::string line; std::getline(proc, line);)
                if (line.starts_with("VmHWM:")) run.ownPeak = std::atof(line.c_str() + 6) / 1024.0;
            signal = 0;
        }
        ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(long(signal)));
    }
    run.seconds = secondsSince(start);
    run.peak = double(usage.ru_maxrss) / 1024.0;
    // merge-file counts conflicts in its status; the runs here are clean.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", arguments[0].c_str(), arguments[1].c_str(),
                     status);
        std::exit(1);
    }
    return run;
}

void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The library with entry k's description changed.
void changeEntry(const std::string& from, const std::string& to, std::size_t k, const char* text) {
    copyFile(from, to);
    std::fstream file(to, std::ios::in | std::ios::out | std::ios::binary);
    ItemRecord record;
    file.seekg(std::streamoff(k * sizeof record));
    file.read(reinterpret_cast<char*>(&record), sizeof record);
    record.text.assign(text);
    file.seekp(std::streamoff(k * sizeof record));
    file.write(reinterpret_cast<const char*>(&record), sizeof record);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double megabytes(const std::string& path) {
    return double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool full = false;
    if (argc > 1 && (std::strcmp(argv[1], "full") == 0 || std::strcmp(argv[1], "typical") == 0)) {
        full = std::strcmp(argv[1], "full") == 0;
        first = 2;
    }
    std::vector<std::size_t> sizes;
    for (int k = first; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {100000, 200000};
    constexpr int runs = 5;
    const std::string tool =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "vltext")
            .string();

    const std::string dir = makeScratchDirectory();
    int failed = 0;
    for (const std::size_t entries : sizes) {
        // As git lays them out: three temporary files at the top of the work tree.
        const std::string base = dir + "/.merge_file_base", ours = dir + "/.merge_file_ours",
                          theirs = dir + "/.merge_file_theirs", kept = dir + "/ours.kept";
        makeLibrary(base, entries, full);
        changeEntry(base, kept, std::min<std::size_t>(2, entries - 1), "Ours");
        changeEntry(base, theirs, entries - 1, "Theirs");
        // The same texts the driver merges, for git merge-file alone.
        for (const char* version : {"base", "ours", "theirs"}) {
            std::filesystem::create_directories(dir + "/" + version);
            copyFile(std::string(version) == "ours" ? kept : dir + "/.merge_file_" + version,
                     dir + "/" + version + "/BIG.LIB");
            const Run dumped = runProgram(
                {"sh", "-c", "'" + tool + "' dump " + version + "/BIG.LIB > " + version + ".txt"}, dir);
            (void)dumped;
        }

        std::vector<double> mergeFile, merge, mergeFilePeak, mergePeak;
        for (int run = 0; run < runs; ++run) {
            copyFile(dir + "/ours.txt", dir + "/work.txt");
            const Run plain =
                runProgram({"git", "merge-file", "-q", "work.txt", "base.txt", "theirs.txt"}, dir);
            copyFile(kept, ours);
            const Run driver = runProgram({tool, "merge", base, ours, theirs, "BIG.LIB"}, dir);
            mergeFile.push_back(plain.seconds);
            merge.push_back(driver.seconds);
            mergeFilePeak.push_back(plain.peak);
            mergePeak.push_back(driver.peak);
        }
        // The result is the library with both changes.
        changeEntry(kept, dir + "/both.LIB", entries - 1, "Theirs");
        const bool same = std::system(("cmp -s " + ours + " " + dir + "/both.LIB").c_str()) == 0;
        copyFile(kept, ours);
        const Run traced = runProgram({tool, "merge", base, ours, theirs, "BIG.LIB"}, dir, true);

        const double reference = median(mergeFile), measured = median(merge);
        const double ownPeak = traced.ownPeak, gitPeak = median(mergeFilePeak);
        std::printf("library of %zu entries (%s fields), %.1f MiB; its text %.1f MiB; median of %d runs\n",
                    entries, full ? "full" : "typical", megabytes(base), megabytes(dir + "/base.txt"), runs);
        std::printf("git merge-file on the texts  %8.3f s (slowest %.3f); peak %.1f MiB\n", reference,
                    *std::max_element(mergeFile.begin(), mergeFile.end()), gitPeak);
        std::printf(
            "vltext merge                 %8.3f s (slowest %.3f) = %.2f x git merge-file (goal 1.5)\n",
            measured, *std::max_element(merge.begin(), merge.end()), measured / reference);
        if (ownPeak > 0)
            std::printf(
                "  peak: vltext itself %.1f MiB, its git merge-file %.1f MiB; together at most %.1f MiB = "
                "git merge-file's own + %.1f MiB (goal 16)\n",
                ownPeak, median(mergePeak), ownPeak + median(mergePeak),
                ownPeak + median(mergePeak) - gitPeak);
        else
            std::printf("  peak: the largest process %.1f MiB (vltext's own could not be read: no ptrace)\n",
                        median(mergePeak));
        std::printf("  merged library             %s\n", same ? "both changes" : "WRONG");
        if (!same) failed = 1;
        for (const char* version : {"base", "ours", "theirs"})
            std::filesystem::remove_all(dir + "/" + version);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return failed;
}
