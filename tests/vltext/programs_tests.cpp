// The real programs: git diff through vltext, --help and --version.
#include "tests/vltext/vltext_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The README's setting: a changed item's line shows in git diff.
TEST(TextPrograms, GitDiffShowsTheChangedItemLine) {
    ScratchDirectory scratch;
    const std::string repo = (scratch.path / "menus").string();
    fs::create_directories(repo);
    for (const char* name : {"WP5ADV.HGS", "WP5ADV.MNU"})
        fs::copy_file(demoDirectory() / name, fs::path(repo) / name);
    const std::string git = "cd '" + repo + "' && git -c init.defaultBranch=main ";
    writeFile(fs::path(repo) / ".gitattributes",
              "*.MNU diff=velmora\n*.LIB diff=velmora\n*.HGS diff=velmora\nVL.SET diff=velmora\n");
    ASSERT_EQ(
        runCommandWithErrors(git + "init -q && git config diff.velmora.textconv '" + bin("vltext") +
                             " dump' && git add . && git -c user.name=t -c user.email=t@t commit -qm menus")
            .status,
        0);
    // Rename the first item in place, as the builder would rewrite it.
    Bytes menu = readFile(fs::path(repo) / "WP5ADV.MNU");
    const std::string renamed = "Save The Work";
    menu[0] = char(renamed.size());
    std::fill(menu.begin() + 1, menu.begin() + 36, '\0');
    std::copy(renamed.begin(), renamed.end(), menu.begin() + 1);
    writeFile(fs::path(repo) / "WP5ADV.MNU", menu);
    const Ran diff = runCommandWithErrors(git + "diff --no-color WP5ADV.MNU");
    EXPECT_EQ(diff.status, 0);
    EXPECT_NE(diff.out.find("\n-item ~Save Document = SAVE\n+item ~Save The Work = SAVE\n"),
              std::string::npos)
        << diff.out;
    EXPECT_EQ(diff.out.find("Binary files"), std::string::npos);
}

// In a redirect a file that cannot be read leaves no partial text; the
// message gives the system's reason.
TEST(TextPrograms, DumpOfAMissingFileWritesNothingOnStandardOutput) {
    ScratchDirectory scratch;
    const std::string dump = "cd '" + scratch.path.string() + "' && " + bin("vltext") + " dump nosuch.MNU";
    const Ran out = runCommandWithErrors("{ " + dump + " 2>/dev/null; }");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(runCommandWithErrors("{ " + dump + " 2>&1 >/dev/null; }").out,
              "nosuch.MNU: cannot read: No such file or directory\n");
}

TEST(TextPrograms, HelpAndVersion) {
    for (const char* program : {"vltext", "vlset", "vlinst"}) {
        SCOPED_TRACE(program);
        const Ran version = runCommandWithErrors(bin(program) + " --version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(program) + " (Velmora) 3.0\n");
        const Ran help = runCommandWithErrors(bin(program) + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("Usage: " + std::string(program), 0), 0u) << help.out;
    }
    EXPECT_EQ(runCommandWithErrors(bin("vltext") + " frobnicate").status, 2);
}

}  // namespace
