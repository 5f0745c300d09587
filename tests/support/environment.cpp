// Tests find the build's programs and data through VL_BIN, VL_SOURCE and
// VL_BUILD, also when run by hand outside ctest.
//
// In a sanitizer build the programs a test starts (through tmux, a shell,
// popen or fork and exec) write their sanitizer reports into files under
// the build's sanitizer-reports directory; a report there fails the test
// that started the program, whatever the program's exit status said. The
// test program's own reports go to its standard error, also when the run
// named a log path for everything (tools/sanitize does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VL_SANITIZED 1
#endif
#ifdef VL_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

const bool environmentSet = [] {
    setenv("VL_BIN", VL_BIN_DIR, 0);
    setenv("VL_SOURCE", VL_SOURCE_DIR, 0);
    setenv("VL_BUILD", VL_BUILD_DIR, 0);
    // A suite run from a git hook or `git rebase -x` inherits the variables
    // that name the project's own repository: the tests' scratch
    // repositories would commit into it.
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_COMMON_DIR",
                             "GIT_OBJECT_DIRECTORY", "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_PREFIX"})
        unsetenv(name);
    return true;
}();

#ifdef VL_SANITIZED

// Reports of this process's children: <directory>/<our pid>.<child pid>.
std::filesystem::path reportDirectory() { return std::filesystem::path(VL_BUILD_DIR) / "sanitizer-reports"; }

std::string reportPrefix() { return std::to_string(getpid()) + "."; }

// The runtime of this process has read its options already; only the
// children see the log path.
void sendChildReportsToFiles() {
    __sanitizer_set_report_path("stderr");  // ours, whatever log path the run named
    std::error_code ignored;
    std::filesystem::create_directories(reportDirectory(), ignored);
    const std::string logPath = "log_path='" + (reportDirectory() / std::to_string(getpid())).string() + "'";
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* options = std::getenv(name);
        std::string value = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
        setenv(name, (value + logPath).c_str(), 1);
    }
}

struct ChildReports : ::testing::Environment {
    void TearDown() override {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(reportDirectory(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(reportPrefix(), 0) != 0) continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            text << in.rdbuf();
            ADD_FAILURE() << "a program this test started reported (" << entry.path().string() << "):\n"
                          << text.str();
        }
    }
};

const bool childReportsWatched = [] {
    sendChildReportsToFiles();
    ::testing::AddGlobalTestEnvironment(new ChildReports);  // owned by gtest
    return true;
}();

#endif

}  // namespace
