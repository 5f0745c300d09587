// vltext build of one text describing many libraries (1,000 to 20,000
// files of one entry each) into one directory, a fresh directory for each
// run, against its peer measured in the same run: as many files written
// one after another each as a durable rewrite (new file, fsync, rename,
// fsync of the directory). Linear when the time per file stays the same.
// One lock owns every new file until all are in place, so a build holds a
// few descriptors whatever its size: each build runs under a soft and hard
// limit of 64, far below its number of files.
//
//   bench_vltext_build_many [-runs N] [files...]
#include "bench/support.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr rlim_t descriptors = 64;

// vltext build under the limit of descriptors; false when it failed.
bool runBuild(const std::string& tool, const std::string& directory, const std::string& text) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit few{descriptors, descriptors};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(126);
        execl(tool.c_str(), tool.c_str(), "build", "-o", directory.c_str(), text.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1, runs = 3;
    if (argc > 2 && std::string(argv[1]) == "-runs") {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    std::vector<std::size_t> sizes;
    for (int k = first; k < argc; ++k) sizes.push_back(std::strtoul(argv[k], nullptr, 10));
    if (sizes.empty()) sizes = {1000, 2500, 5000, 10000, 20000};
    const std::string tool =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "vltext")
            .string();
    const std::string root = makeScratchDirectory();

    std::printf(
        "vltext build of one text of many one-entry libraries into a fresh directory, against as many\n"
        "durable rewrites one after another; median and slowest of %d runs, in turn; each build under\n"
        "a soft and hard limit of %llu descriptors.\n",
        runs, static_cast<unsigned long long>(descriptors));
    for (std::size_t files : sizes) {
        const std::string text = root + "/many.txt";
        {
            std::ofstream out(text);
            for (std::size_t k = 0; k < files; ++k)
                out << "library L" << k << "\n\nentry Entry " << k << " = E" << k << "\n> box\n\n";
        }
        const std::string one = root + "/ONE.LIB";
        makeLibrary(one, 1, false);
        Series build, peer;
        for (int run = 0; run < runs; ++run) {
            const std::string out = root + "/out" + std::to_string(run);
            auto start = Clock::now();
            if (!runBuild(tool, out, text)) {
                std::printf("vltext build of %zu files did not start or failed\n", files);
                return 1;
            }
            build.values.push_back(secondsSince(start));
            std::filesystem::remove_all(out);
            const std::string rewrites = root + "/rewrites";
            std::filesystem::create_directory(rewrites);
            start = Clock::now();
            for (std::size_t k = 0; k < files; ++k)
                copyAsRewrite(one, rewrites + "/L" + std::to_string(k) + ".LIB");
            peer.values.push_back(secondsSince(start));
            std::filesystem::remove_all(rewrites);
        }
        std::printf(
            "%6zu files: build %7.3f s (slowest %7.3f) = %5.2f x the rewrites (%7.3f s); %.3f ms a file\n",
            files, build.median(), build.maximum(), build.median() / peer.median(), peer.median(),
            1000 * build.median() / double(files));
    }
    std::printf("goal: linear, the time a file the same at every size\n");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
