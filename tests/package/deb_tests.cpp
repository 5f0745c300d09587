// cpack -G DEB from this build: the package holds exactly the three programs,
// their man pages, the documents Debian asks for and the demo data under
// share/, declares what it needs, its programs run, and lintian finds nothing
// to complain about.
#include "tests/support/script.h"
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Builds the Debian package with cpack and examines the result from outside, through dpkg-deb,
// gzip, lintian and the packaged programs themselves. Each test packs afresh into its own scratch
// directory, so neither depends on the other having run. The first compares the list of files and
// the control fields, then unpacks the package without installing it, runs the programs from there
// and compares the documents with those in the source tree. The second leaves the judgement to
// lintian.
std::string quoted(const fs::path& path) { return std::string("'").append(path.string()).append("'"); }

// Reads in binary so that the comparison is byte for byte; a file that cannot be opened gives an
// empty string instead of an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The package cpack makes into directory, or an empty path (a failure).
fs::path pack(const fs::path& directory) {
    const Ran packed =
        runCommandWithErrors("cpack -G DEB --config " + quoted(fs::path(VL_BUILD_DIR) / "CPackConfig.cmake") +
                             " -B " + quoted(directory));
    // Not an ASSERT, since googletest's fatal checks need a function that returns void; the
    // callers stop on the empty path instead.
    EXPECT_EQ(packed.status, 0) << packed.out;
    std::vector<fs::path> packages;
    // Looks at the top level of the directory only, so a package in a subdirectory is not counted.
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".deb") packages.push_back(entry.path());
    EXPECT_EQ(packages.size(), 1u) << packed.out;
    return packages.size() == 1 ? packages.front() : fs::path();
}

TEST(DebianPackage, HoldsTheProgramsManualsDocumentsAndDemoAndItsProgramsRun) {
    ScratchDirectory scratch;
    const fs::path deb = pack(scratch.path);
    ASSERT_FALSE(deb.empty());
    // rfind from position 0 tests for a prefix; what follows the version in the name is left open.
    EXPECT_EQ(deb.filename().string().rfind("velmora_3.0_", 0), 0u) << deb;

    // The files, and only those.
    const Ran listed = runCommandWithErrors("dpkg-deb -c " + quoted(deb));
    ASSERT_EQ(listed.status, 0) << listed.out;
    std::set<std::string> files;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        // A listed line has mode, owner, size and date before the path, as in "-rw-r--r-- ...
        // ./usr/bin/vlset". Cutting three characters behind the match drops " ./" and leaves
        // "usr/bin/vlset"; a line whose mode starts with 'd' is a directory and is left out.
        const std::size_t at = line.find(" ./");
        if (at != std::string::npos && line[0] != 'd') files.insert(line.substr(at + 3));
    }
    std::set<std::string> expected = {"usr/bin/vlset",
                                      "usr/bin/vlinst",
                                      "usr/bin/vltext",
                                      "usr/share/man/man1/vlset.1.gz",
                                      "usr/share/man/man1/vlinst.1.gz",
                                      "usr/share/man/man1/vltext.1.gz",
                                      "usr/share/doc/velmora/changelog.gz",
                                      "usr/share/doc/velmora/copyright",
                                      "usr/share/velmora/demo/WP5.LIB",
                                      "usr/share/velmora/demo/WP2.LIB",
                                      "usr/share/velmora/text/vlset.txt",
                                      "usr/share/velmora/text/wp5.txt",
                                      "usr/share/velmora/text/wp2.txt"};
    // Five sets with two files each add ten names to the thirteen above, so the package must hold
    // 23 files.
    for (const char* set : {"VLSET", "WP5ADV", "WP5BASIC", "WP2ADV", "WP2BASIC"})
        for (const char* extension : {".HGS", ".MNU"})
            expected.insert(std::string("usr/share/velmora/demo/") + set + extension);
    EXPECT_EQ(files, expected) << listed.out;

    // Compared as a whole, so one more dependency fails the test as surely as a missing one.
    EXPECT_EQ(runCommandWithErrors("dpkg-deb -f " + quoted(deb) + " Package Version Depends").out,
              "Package: velmora\nVersion: 3.0\nDepends: libc6, libstdc++6\n");

    // Unpacked, the programs answer and the demo data is sound.
    const fs::path root = scratch.path / "root";
    // -x only extracts the files: nothing is installed on the machine and no maintainer script
    // runs.
    ASSERT_EQ(runCommandWithErrors("dpkg-deb -x " + quoted(deb) + " " + quoted(root)).status, 0);
    for (const char* program : {"vlset", "vlinst", "vltext"}) {
        const Ran version = runCommandWithErrors(quoted(root / "usr/bin" / program) + " --version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " (Velmora) 3.0\n");
    }
    // Runs the packaged vltext on the packaged demo data, so both come from the same unpacked
    // tree.
    const Ran checked = runCommandWithErrors(quoted(root / "usr/bin/vltext") + " check " +
                                             quoted(root / "usr/share/velmora/demo"));
    EXPECT_EQ(checked.status, 0) << checked.out;

    // The documents come from the sources: the man pages as written, the
    // licence of LICENSE, every change of CHANGELOG.md.
    for (const char* program : {"vlset", "vlinst", "vltext"}) {
        const std::string page = std::string(program) + ".1";
        // The .gz stands outside the quotes; the shell joins the two parts into one file name.
        EXPECT_EQ(runCommand("gzip -dc " + quoted(root / "usr/share/man/man1" / page) + ".gz").out,
                  readText(fs::path(VL_SOURCE_DIR) / "man" / page))
            << page;
    }
    const std::string copyright = readText(root / "usr/share/doc/velmora/copyright");
    const std::string licence = readText(fs::path(VL_SOURCE_DIR) / "LICENSE");
    EXPECT_EQ(
        copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
        0u);
    EXPECT_NE(copyright.find("\nCopyright: 2026-2027 The Velmora authors\nLicense: Expat\n"),
              std::string::npos)
        << copyright;
    EXPECT_NE(licence.find("Copyright (c) 2026-2027 The Velmora authors\n"), std::string::npos);
    std::istringstream licenceLines(licence.substr(licence.find("Permission")));
    for (std::string line; std::getline(licenceLines, line);)
        EXPECT_NE(copyright.find("\n " + (line.empty() ? "." : line) + "\n"), std::string::npos) << line;

    const std::string changelog =
        runCommand("gzip -dc " + quoted(root / "usr/share/doc/velmora/changelog.gz")).out;
    EXPECT_EQ(changelog.rfind("velmora (3.0) unstable; urgency=medium\n", 0), 0u) << changelog;
    // The line that closes a Debian changelog entry has exactly two blanks between the address and
    // the date.
    EXPECT_NE(changelog.find(
                  "\n -- Velmora maintainers <maintainers@velmora.org>  Mon, 04 Jan 2027 00:00:00 +0000\n"),
              std::string::npos)
        << changelog;
    std::istringstream changes(readText(fs::path(VL_SOURCE_DIR) / "CHANGELOG.md"));
    for (std::string line; std::getline(changes, line);) {
        // Only the line that opens a list entry is compared; headings and continued lines are
        // passed over.
        if (line.rfind("- ", 0) != 0) continue;
        std::erase(line, '`');
        // The packaged text has no backquotes and is indented by four blanks: "- Adds `x`" in the
        // source must appear as "    - Adds x", dash included and on a line of its own.
        EXPECT_NE(changelog.find("\n    " + line + "\n"), std::string::npos) << line << "\n" << changelog;
    }
}

// Errors and warnings are what a maintainer would have to explain; lintian's
// informational tags are not.
TEST(DebianPackage, LintianFindsNoErrorOrWarning) {
    // A missing lintian skips this test rather than failing it.
    if (runCommand("command -v lintian >/dev/null").status != 0)
        GTEST_SKIP() << "lintian is not installed (tools/build-deps installs it)";
    ScratchDirectory scratch;
    const fs::path deb = pack(scratch.path);
    ASSERT_FALSE(deb.empty());
    // A display limit of 0 lifts lintian's cap on repeated tags, so each complaint reaches the
    // filter below.
    const Ran linted = runCommand("lintian --tag-display-limit 0 " + quoted(deb) + " 2>/dev/null");
    std::string complaints;
    std::istringstream lines(linted.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) complaints += line + "\n";
    // Checked before the status so that a failure lists the complaints themselves.
    EXPECT_EQ(complaints, "");
    EXPECT_EQ(linted.status, 0) << linted.out;
}

}  // namespace
