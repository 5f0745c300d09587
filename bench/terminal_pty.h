// Running a full-screen program on a pseudo-terminal of 80 x 25 for the
// terminal benchmarks: every byte it writes is collected with its time.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using BenchClock = std::chrono::steady_clock;

inline std::string siblingPath(const std::string& relative) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return relative;
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/'));  // .../bench
    return path.substr(0, path.rfind('/')) + "/" + relative;
}

inline bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// vlset's environment: a copy of the demo data (it writes VL.SET there at its
// first start) and a runtime directory of its own for the resident check, so
// that a benchmark changes nothing outside; removed at the end.
struct DemoCopy {
    std::filesystem::path root;
    DemoCopy() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vlbench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        std::filesystem::copy(siblingPath("demo"), root / "demo");
        std::filesystem::create_directory(root / "run");
    }
    ~DemoCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    DemoCopy(const DemoCopy&) = delete;
    DemoCopy& operator=(const DemoCopy&) = delete;
    std::vector<std::pair<std::string, std::string>> environment() const {
        return {{"VLPATH", (root / "demo").string()}, {"XDG_RUNTIME_DIR", (root / "run").string()}};
    }
};

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;
    BenchClock::time_point started;
    std::string output;
    BenchClock::time_point lastByte;

    PtyProgram(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        started = BenchClock::now();
        lastByte = started;
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            unsetenv("COLORTERM");
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> args;
            std::vector<std::string> copies = argv;
            for (std::string& a : copies) args.push_back(a.data());
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~PtyProgram() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Reads what arrives for up to ms; false when the program has gone.
    bool pump(int ms) {
        const auto until = BenchClock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - BenchClock::now()).count();
            if (left <= 0) return true;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[8192];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return false;
            output.append(buffer, static_cast<std::size_t>(n));
            lastByte = BenchClock::now();
        }
    }
    // Reads until nothing has arrived for quietMs (at most limitMs).
    void settle(int quietMs, int limitMs = 5000) {
        const auto limit = BenchClock::now() + std::chrono::milliseconds(limitMs);
        std::size_t seen = output.size();
        while (BenchClock::now() < limit) {
            if (!pump(quietMs)) return;
            if (output.size() == seen) return;
            seen = output.size();
        }
    }
    bool waitFor(const std::string& text, int limitMs = 5000) {
        const auto limit = BenchClock::now() + std::chrono::milliseconds(limitMs);
        while (output.find(text) == std::string::npos) {
            if (BenchClock::now() >= limit || !pump(10)) return false;
        }
        return true;
    }
    void type(const std::string& bytes) { (void)!write(master, bytes.data(), bytes.size()); }
};

// CPU time (ms) and context switches of a process so far.
struct ProcessCost {
    double cpuMs = 0;
    long voluntary = 0;
    long involuntary = 0;
};

inline ProcessCost processCost(pid_t pid) {
    ProcessCost cost;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field) values.push_back(field);
        // After the name: state is field 3; utime 14 and stime 15.
        if (values.size() > 12) {
            const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
            cost.cpuMs = (std::stod(values[11]) + std::stod(values[12])) * 1000.0 / ticks;
        }
    }
    // Nanoseconds on the CPU, finer than the clock ticks of stat.
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    if (schedstat >> nanoseconds) cost.cpuMs = nanoseconds / 1e6;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) cost.voluntary = std::atol(line.c_str() + 24);
        if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            cost.involuntary = std::atol(line.c_str() + 27);
    }
    return cost;
}
