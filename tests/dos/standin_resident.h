// Starting and stopping the stand-in resident from a test. The stand-in is
// build/bin/vl_standin_resident (found through VL_BIN); it takes the runtime
// directory from XDG_RUNTIME_DIR of the test's environment.
#pragma once

#include "dos/dos.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts it with these options and waits until it listens; its pid, or -1.
inline pid_t startStandinResident(const std::vector<std::string>& options = {}) {
    std::string program;
    if (const char* bin = std::getenv("VL_BIN")) {
        program = std::string(bin) + "/vl_standin_resident";
    } else {
        // Run by hand: the test programs sit in build/tests, beside build/bin.
        char self[4096] = {};
        ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::string directory(self, size > 0 ? static_cast<std::size_t>(size) : 0);
        directory = directory.substr(0, directory.find_last_of('/'));
        program = directory + "/../bin/vl_standin_resident";
    }
    if (::access(program.c_str(), X_OK) != 0) return -1;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        argv.push_back(program.data());
        std::vector<std::string> copies = options;
        for (std::string& option : copies) argv.push_back(option.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string line;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(pipeEnds[0]);
    if (child < 0 || line.rfind("READY ", 0) != 0) {
        if (child > 0) ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Ends it (if it has not ended by itself) and collects it; its wait status.
inline int stopStandinResident(pid_t pid) {
    if (pid <= 0) return -1;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// For a test of a stand-in that never answers or never ends: the program's
// waits for it shortened while the object lives.
struct ShortResidentWaits {
    ResidentWaits saved = residentWaits;
    ShortResidentWaits() { residentWaits = ResidentWaits{.answerMs = 50, .endMs = 100}; }
    ~ShortResidentWaits() { residentWaits = saved; }
    ShortResidentWaits(const ShortResidentWaits&) = delete;
    ShortResidentWaits& operator=(const ShortResidentWaits&) = delete;
};

// True when it has ended by itself. It is not collected yet, so its pid
// stays its own until stopStandinResident.
inline bool standinResidentEnded(pid_t pid) {
    siginfo_t info{};
    return pid > 0 && ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}
