// cpack -G DEB from this build: the package holds exactly the three programs,
// their man pages and the demo data under share/, declares what it needs,
// and the programs unpacked from it run.
#include "tests/support/script.h"
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Builds a Debian package with cpack in a scratch directory, checks its name, file list and
// control fields, then unpacks it and runs the programs from there. Each stage works on the result
// of the one before, so a failed build, a package count other than one or a failed listing ends
// the test at once. quoted wraps paths for the shell in single quotes, which holds as long as the
// path has no single quote of its own.
std::string quoted(const fs::path& path) { return std::string("'").append(path.string()).append("'"); }

TEST(DebianPackage, HoldsTheProgramsManualsAndDemoAndItsProgramsRun) {
    ScratchDirectory scratch;
    const Ran packed =
        runCommandWithErrors("cpack -G DEB --config " + quoted(fs::path(VL_BUILD_DIR) / "CPackConfig.cmake") +
                             " -B " + quoted(scratch.path));
    ASSERT_EQ(packed.status, 0) << packed.out;
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(scratch.path))
        if (entry.path().extension() == ".deb") packages.push_back(entry.path());
    ASSERT_EQ(packages.size(), 1u) << packed.out;
    const fs::path deb = packages.front();
    // rfind with start position 0 can match at the front alone, which makes this a prefix test;
    // the rest of the file name is left open.
    EXPECT_EQ(deb.filename().string().rfind("velmora_3.0_", 0), 0u) << deb;

    // The files, and only those.
    const Ran listed = runCommandWithErrors("dpkg-deb -c " + quoted(deb));
    ASSERT_EQ(listed.status, 0) << listed.out;
    std::set<std::string> files;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        // A listing line has mode, owner, size and date before the path. Skipping the three
        // characters " ./" leaves a path such as usr/bin/vlset, and a mode that begins with d
        // marks a directory, which is left out.
        const std::size_t at = line.find(" ./");
        if (at != std::string::npos && line[0] != 'd') files.insert(line.substr(at + 3));
    }
    std::set<std::string> expected = {"usr/bin/vlset",
                                      "usr/bin/vlinst",
                                      "usr/bin/vltext",
                                      "usr/share/man/man1/vlset.1",
                                      "usr/share/man/man1/vlinst.1",
                                      "usr/share/man/man1/vltext.1",
                                      "usr/share/velmora/demo/WP5.LIB",
                                      "usr/share/velmora/demo/WP2.LIB",
                                      "usr/share/velmora/text/vlset.txt",
                                      "usr/share/velmora/text/wp5.txt",
                                      "usr/share/velmora/text/wp2.txt"};
    // Five menu sets with two extensions add 10 names to the 11 above, so the package must hold 21
    // files.
    for (const char* set : {"VLSET", "WP5ADV", "WP5BASIC", "WP2ADV", "WP2BASIC"})
        for (const char* extension : {".HGS", ".MNU"})
            expected.insert(std::string("usr/share/velmora/demo/") + set + extension);
    // Comparing whole sets fails on an extra file as well as on a missing one.
    EXPECT_EQ(files, expected) << listed.out;

    EXPECT_EQ(runCommandWithErrors("dpkg-deb -f " + quoted(deb) + " Package Version Depends").out,
              "Package: velmora\nVersion: 3.0\nDepends: libc6, libstdc++6\n");

    // Unpacked, the programs answer and the demo data is sound.
    const fs::path root = scratch.path / "root";
    // Unpacking needs no installation or root rights, so the programs are tried from a directory
    // they were not installed to.
    ASSERT_EQ(runCommandWithErrors("dpkg-deb -x " + quoted(deb) + " " + quoted(root)).status, 0);
    for (const char* program : {"vlset", "vlinst", "vltext"}) {
        const Ran version = runCommandWithErrors(quoted(root / "usr/bin" / program) + " --version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " (Velmora) 3.0\n");
    }
    // The unpacked vltext checks the unpacked demo data, so both come from the package and not
    // from the build directory.
    const Ran checked = runCommandWithErrors(quoted(root / "usr/bin/vltext") + " check " +
                                             quoted(root / "usr/share/velmora/demo"));
    EXPECT_EQ(checked.status, 0) << checked.out;
}

}  // namespace
