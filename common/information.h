// --help and --version for the three programs, answered before anything
// else starts (the DOS "/M" switch is no such request).
#pragma once

#include <cstdio>
#include <string_view>

#ifndef VL_VERSION
#define VL_VERSION "unknown"
#endif

// True when argv[1] asked for help or the version; the answer is printed.
inline bool answerInformationRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view help) {
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fwrite(help.data(), 1, help.size(), stdout);
        return true;
    }
    if (first == "--version") {
        std::printf("%.*s (Velmora) %s\n", int(program.size()), program.data(), VL_VERSION);
        return true;
    }
    return false;
}
