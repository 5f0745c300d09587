#include "tests/dos/dos_scratch.h"
#include "tests/dos/standin_resident.h"

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct Resident : DosScratch {
    std::string runtime;
    std::string previousRuntime;
    // Tells an unset variable from an empty one, so that TearDown restores exactly what was there.
    bool hadRuntime = false;
    // Holds -1 while there is no child to collect; stopStandinResident then does nothing.
    pid_t standin = -1;

    void SetUp() override {
        DosScratch::SetUp();
        runtime = host("run");
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        if (const char* value = std::getenv("XDG_RUNTIME_DIR")) {
            hadRuntime = true;
            previousRuntime = value;
        }
        // Must precede start(), because the child inherits the environment as it is at the fork.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        stopStandinResident(standin);
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", previousRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        DosScratch::TearDown();
    }
    // A failed ASSERT only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void start(const std::vector<std::string>& options = {}) {
        standin = startStandinResident(options);
        ASSERT_GT(standin, 0) << "the stand-in resident did not start";
    }
    // Waits for the stand-in to end; true when it ended by itself with 0.
    bool endedCleanly() {
        int status = 0;
        // Once collected, the pid may be given to another process, so it is forgotten here and
        // TearDown cannot signal it.
        pid_t pid = std::exchange(standin, -1);
        if (::waitpid(pid, &status, 0) != pid) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

}  // namespace

TEST_F(Resident, NoneLoaded) {
    EXPECT_EQ(residentSocketPath("TORVANEX3"), runtime + "/TORVANEX3");
    EXPECT_FALSE(FindResident("TORVANEX3"));
    EXPECT_EQ(UnhookResident("TORVANEX3"), 0u);
    EXPECT_NE(FreeProgramMemory(1234, true), dosOk);
}

TEST_F(Resident, FoundAndRemoved) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(FindResident("OTHERSIG"));
    ASSERT_TRUE(FindResident("TORVANEX3"));
    unsigned segment = UnhookResident("TORVANEX3");
    EXPECT_EQ(segment, static_cast<unsigned>(standin));
    EXPECT_EQ(FreeProgramMemory(segment, true), dosOk);
    EXPECT_TRUE(endedCleanly());
    EXPECT_FALSE(FindResident("TORVANEX3"));
}

TEST_F(Resident, FoundButNotRemovable) {
    ASSERT_NO_FATAL_FAILURE(start({"--refuse-unhook"}));
    ASSERT_TRUE(FindResident("TORVANEX3"));
    EXPECT_EQ(UnhookResident("TORVANEX3"), 0u);
    EXPECT_TRUE(FindResident("TORVANEX3"));  // still loaded
}

TEST_F(Resident, NoAnswerMeansNotRemovable) {
    // Shortens the waits for an answer and for the end until it goes out of scope.
    const ShortResidentWaits quick;
    ASSERT_NO_FATAL_FAILURE(start({"--silent"}));
    ASSERT_TRUE(FindResident("TORVANEX3"));
    EXPECT_EQ(UnhookResident("TORVANEX3"), 0u);
}

TEST_F(Resident, NotEndingOnFreeIsAnError) {
    const ShortResidentWaits quick;
    ASSERT_NO_FATAL_FAILURE(start({"--stay"}));
    unsigned segment = UnhookResident("TORVANEX3");
    ASSERT_EQ(segment, static_cast<unsigned>(standin));
    EXPECT_NE(FreeProgramMemory(segment, true), dosOk);
    EXPECT_FALSE(standinResidentEnded(standin));
}

TEST_F(Resident, AResidentOfAnotherUserIsIgnored) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run the stand-in as another user";
    ASSERT_NO_FATAL_FAILURE(start({"--peer-uid", "65534"}));
    EXPECT_FALSE(FindResident("TORVANEX3"));
    EXPECT_EQ(UnhookResident("TORVANEX3"), 0u);
    // Being ignored must also leave the other user's process running.
    EXPECT_FALSE(standinResidentEnded(standin));
}

TEST_F(Resident, ASocketNobodyListensOnIsNoResident) {
    ASSERT_NO_FATAL_FAILURE(start());
    // With -1, kill() would signal every process this user may signal.
    ASSERT_GT(standin, 0);
    ::kill(standin, SIGKILL);  // dies without removing its socket
    ::waitpid(std::exchange(standin, -1), nullptr, 0);
    // Makes sure the stale socket file is really there; otherwise the checks below would pass
    // merely for lack of one.
    ASSERT_TRUE(std::filesystem::exists(runtime + "/TORVANEX3"));
    EXPECT_FALSE(FindResident("TORVANEX3"));
    EXPECT_EQ(UnhookResident("TORVANEX3"), 0u);
}

TEST_F(Resident, TheRuntimeDirectory) {
    const std::string fallback = host("fallback");
    // Ours: taken as it is.
    EXPECT_EQ(residentRuntimeDirectory(runtime, fallback), runtime);
    EXPECT_FALSE(std::filesystem::exists(fallback));

    // Missing or not ours: the fallback, created for us alone.
    EXPECT_EQ(residentRuntimeDirectory(host("none"), fallback), fallback);
    struct stat info {};
    ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(residentRuntimeDirectory("", fallback), fallback);
    put("plain", "x");
    EXPECT_EQ(residentRuntimeDirectory(host("plain"), fallback), fallback);

    // A fallback that others may write to, or that is a link, is refused.
    ::chmod(fallback.c_str(), 0770);
    // Write permission for group or others decides: 0770 & 0022 is 0020 and 0702 & 0022 is 0002,
    // both refused, while 0755 & 0022 is 0 and is accepted.
    EXPECT_EQ(residentRuntimeDirectory("", fallback), "");
    ::chmod(fallback.c_str(), 0702);
    EXPECT_EQ(residentRuntimeDirectory("", fallback), "");
    ::chmod(fallback.c_str(), 0755);
    EXPECT_EQ(residentRuntimeDirectory("", fallback), fallback);
    // The link's target was accepted just above, so only being a link can cause the refusal.
    std::filesystem::create_directory_symlink(fallback, host("link"));
    EXPECT_EQ(residentRuntimeDirectory("", host("link")), "");

    if (::getuid() == 0) {
        // Owned by another user: the runtime directory is not taken, the
        // fallback is refused.
        ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
        EXPECT_EQ(residentRuntimeDirectory(runtime, fallback), fallback);
        ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
        // The mode is still 0755, so the owner alone is the reason.
        EXPECT_EQ(residentRuntimeDirectory("", fallback), "");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}
