// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of its scope, for the terminal tests: they run
// on the terminal device and so do without the shared test support, which
// lives with the headless one.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

struct TerminalScratch {
    std::filesystem::path path;
    TerminalScratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-terminal-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path = pattern;
    }
    ~TerminalScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TerminalScratch(const TerminalScratch&) = delete;
    TerminalScratch& operator=(const TerminalScratch&) = delete;
};
