// A command line run through the shell in a test: its exit status and what it printed.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include <sys/wait.h>

struct Ran {
    int status = -1;  // -1 also when it could not be started or did not exit
    std::string out;
};

// What it printed on the standard output.
inline Ran runCommand(const std::string& command) {
    Ran ran;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return ran;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) ran.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// What it printed on either stream, interleaved as printed.
inline Ran runCommandWithErrors(const std::string& command) { return runCommand(command + " 2>&1"); }

// Quotes a word for sh.
inline std::string shellQuote(std::string_view word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}
