// The manual pages: groff formats them without a single warning, each has
// the sections a user looks for, and each program's --help names the same
// environment as its page.
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Checks the manual pages in the source tree against groff and against the built programs. The
// table of manuals drives both tests: the first formats each page at two line lengths and wants
// groff to stay silent, the second reads the page unformatted, runs its program with --help and
// looks the table's words up in the two texts. A program or variable that has no entry in the
// table is not checked here.
std::string page(const char* name) { return (fs::path(VL_SOURCE_DIR) / "man" / name).string(); }

struct Manual {
    const char* program;
    // Given without ".SH", which the test puts in front.
    std::vector<std::string> sections;
    std::vector<std::string> environment;  // named in the page and in --help
    std::vector<std::string> pageAlso;     // further words the page must hold
};

// The words are looked up in the roff source, not in formatted text, so they keep its spelling: a
// hyphen the page escapes is written \- here, and the newline after the demo path requires the
// line to end there.
const std::vector<Manual> manuals = {
    {"vlset",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SCREENS", "ENVIRONMENT", "FILES", "EXIT STATUS",
      "EXAMPLES"},
     {"VLPATH", "VLDRIVE_", "VLADAPTER", "NO_COLOR", "VLPALETTE", "TERM", "ESCDELAY", "XDG_RUNTIME_DIR",
      "TORVANEX3"},
     {"The main bar", "The file picker", "The menu builder", "The headings editor", "The library editor",
      "The reference box", "The settings screens", "Ctrl-Z", "Ctrl-C", "130", "/tmp/vl\\-", "metaSendsEscape",
      "escape-time", ".I /usr/share/velmora/demo\n"}},
    {"vlinst",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SCREENS", "ENVIRONMENT", "FILES", "EXIT STATUS",
      "EXAMPLES"},
     {"VLDRIVE_", "VLADAPTER", "NO_COLOR", "VLPALETTE", "TERM", "ESCDELAY"},
     {"Ctrl-Z", "Ctrl-C", "130", "AUTOEXEC.BAT", "ln \\-sfn disk2"}},
    {"vltext",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "THE TEXT", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES"},
     {"VLPATH", "VLDRIVE_", "PATH"},
     {">|", "=|", "'*.[Mm][Nn][Uu]' '*.[Ll][Ii][Bb]'", "'*.[Hh][Gg][Ss]' '[Vv][Ll].[Ss][Ee][Tt]'"}},
};

TEST(Manuals, GroffFormatsEveryPageWithoutAWarning) {
    ASSERT_EQ(runCommand("command -v groff >/dev/null").status, 0)
        << "groff is needed (tools/build-deps installs it)";
    for (const Manual& manual : manuals) {
        SCOPED_TRACE(manual.program);
        const std::string file = page((std::string(manual.program) + ".1").c_str());
        for (const char* width : {"65n", "78n"}) {
            // -ww turns on groff's warnings and -z drops the formatted text; with stderr joined to
            // stdout, an empty output means that nothing was reported.
            const Ran formatted =
                runCommand("groff -t -ww -man -Tutf8 -rLL=" + std::string(width) + " -z '" + file + "' 2>&1");
            EXPECT_EQ(formatted.status, 0);
            EXPECT_EQ(formatted.out, "") << "at line length " << width;
        }
    }
}

TEST(Manuals, EachPageAndHelpNameWhatAUserLooksFor) {
    for (const Manual& manual : manuals) {
        SCOPED_TRACE(manual.program);
        std::ifstream in(page((std::string(manual.program) + ".1").c_str()), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The newlines on both sides make the heading a whole line, so "NAME" is not satisfied by
        // a longer heading that contains it.
        for (const std::string& section : manual.sections)
            EXPECT_NE(text.find("\n.SH " + section + "\n"), std::string::npos) << section;
        for (const std::string& word : manual.pageAlso) EXPECT_NE(text.find(word), std::string::npos) << word;
        const Ran help = runCommand(std::string(VL_BIN_DIR) + "/" + manual.program + " --help");
        EXPECT_EQ(help.status, 0);
        // A name missing from either text fails on its own, and the message says which of the two
        // lacks it.
        for (const std::string& name : manual.environment) {
            EXPECT_NE(text.find(name), std::string::npos) << name << " in the page";
            EXPECT_NE(help.out.find(name), std::string::npos) << name << " in --help\n" << help.out;
        }
        EXPECT_NE(help.out.find(std::string(manual.program) + "(1)"), std::string::npos) << help.out;
    }
}

}  // namespace
