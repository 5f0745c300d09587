// The README's own commands, run as written: the quick start's copy of the
// demo (made once, then left alone), the installer's worked example on the
// example disks, ending with a data directory that vlset opens, and the git
// set-up of the quick start's copy. They run in a scratch clone root whose
// build/ is this build, with HOME a scratch directory; the build part of
// each command is what CI runs itself.
#include "tests/e2e/vlinst_questions.h"
#include "tests/support/script.h"
#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The indented command lines of the README section under heading, in order.
std::vector<std::string> readmeCommands(const std::string& heading) {
    std::istringstream readme(readText(fs::path(VL_SOURCE_DIR) / "README.md"));
    std::vector<std::string> commands;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## " + heading;
        if (inSection && line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ')
            commands.push_back(line.substr(4));
    }
    return commands;
}

// The first command that contains text.
std::string commandWith(const std::vector<std::string>& commands, const std::string& text) {
    for (const std::string& command : commands)
        if (command.find(text) != std::string::npos) return command;
    ADD_FAILURE() << "no README command with " << text;
    return "false";
}

// Names and modification times of a directory's files.
std::map<std::string, fs::file_time_type> listing(const fs::path& directory) {
    std::map<std::string, fs::file_time_type> files;
    for (const auto& entry : fs::directory_iterator(directory))
        files[entry.path().filename().string()] = entry.last_write_time();
    return files;
}

struct ReadmeExample : ::testing::Test {
    ScratchDirectory scratch;  // removed with everything in it after the test
    fs::path root = scratch.path / "clone";
    fs::path home = scratch.path / "home";
    fs::path build = VL_BUILD_DIR;

    void SetUp() override {
        fs::create_directories(root);
        fs::create_directories(home);
        fs::create_directories(scratch.path / "run");
        fs::permissions(scratch.path / "run", fs::perms::owner_all);
        fs::create_directory_symlink(build, root / "build");
    }
    std::vector<std::pair<std::string, std::string>> environment() const {
        return {{"HOME", home.string()},
                {"TERM", "xterm-256color"},
                {"XDG_RUNTIME_DIR", (scratch.path / "run").string()}};
    }
    // A command of the README in the clone root, outside a terminal; git
    // without the machine's configuration, with a name to commit under and
    // no editor to wait for.
    int shell(const std::string& command) const {
        const std::string line = "cd " + shellQuote(root.string()) + " && HOME=" + shellQuote(home.string()) +
                                 " GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t"
                                 " GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t GIT_EDITOR=true sh -c " +
                                 shellQuote(command);
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TmuxSession terminal(const std::string& command) const {
        return TmuxSession(command + "; echo exit-status-$?", environment(), root.string());
    }
};

TEST_F(ReadmeExample, QuickStartRunsOnACopyMadeOnce) {
    const std::vector<std::string> commands = readmeCommands("Quick start (fresh Debian machine)");
    const std::string test = commandWith(commands, "ctest --test-dir build");
    const std::string buildPart = test.substr(0, test.find("ctest"));
    const std::string run = commandWith(commands, "build/bin/vlset");
    ASSERT_EQ(run.rfind(buildPart, 0), 0u) << "the run command builds as the test command does:\n" << run;
    const std::string afterTheBuild = run.substr(buildPart.size());
    const auto demoBefore = listing(build / "demo");

    {
        TmuxSession session = terminal(afterTheBuild);
        ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
        session.sendText("q");
        ASSERT_TRUE(session.waitFor("exit-status-0")) << session.capture();
    }
    for (const auto& [name, time] : demoBefore)
        EXPECT_EQ(readText(root / "menus" / name), readText(build / "demo" / name)) << name;
    EXPECT_TRUE(fs::exists(root / "menus" / "VL.SET")) << "vlset made its settings in the copy";
    EXPECT_EQ(listing(build / "demo"), demoBefore) << "the build's own demo files are not touched";

    // The user's changes stay: a second run finds them, not a fresh copy.
    fs::resize_file(root / "menus" / "WP5ADV.MNU", 438);
    fs::copy_file(root / "menus" / "WP5.LIB", root / "menus" / "MINE.LIB");
    {
        TmuxSession session = terminal(afterTheBuild);
        ASSERT_TRUE(session.waitFor("File: WP5ADV (0K)")) << session.capture();
        session.sendText("q");
        ASSERT_TRUE(session.waitFor("exit-status-0")) << session.capture();
    }
    EXPECT_EQ(fs::file_size(root / "menus" / "WP5ADV.MNU"), 438u);
    EXPECT_TRUE(fs::exists(root / "menus" / "MINE.LIB"));
    EXPECT_EQ(listing(build / "demo"), demoBefore);
}

TEST_F(ReadmeExample, TheInstallersWorkedExampleEndsWithADirectoryThatVlsetOpens) {
    const std::vector<std::string> commands = readmeCommands("Installing with vlinst");
    ASSERT_EQ(shell(commandWith(commands, "build/disks")), 0);
    ASSERT_EQ(shell(commandWith(commands, "ln -sfn disk1")), 0);
    {
        TmuxSession session = terminal(commandWith(commands, "build/bin/vlinst"));
        ASSERT_TRUE(session.waitFor("Select the version of WordPerfect being used:")) << session.capture();
        // A (WordPerfect 5.0), A (Advanced), A (Hard Disk), then three Enters.
        ASSERT_TRUE(answerVlinstQuestions(session, {"a", "a", "a"}));
        ASSERT_EQ(shell(commandWith(commands, "ln -sfn disk2")), 0);
        session.sendText("x");
        ASSERT_TRUE(session.waitFor("exit-status-0")) << session.capture();
        EXPECT_NE(session.capture().find("Velmora successfully installed."), std::string::npos)
            << session.capture();
    }
    const fs::path installed = home / "dosc" / "WP50";
    for (const char* name : {"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT", "VL.SET", "VLSET.MNU",
                             "VLSET.HGS", "WP5.LIB", "WP5ADV.MNU", "WP5ADV.HGS"})
        EXPECT_TRUE(fs::exists(installed / name)) << name;
    EXPECT_EQ(readText(installed / "WP5ADV.MNU"), readText(build / "demo" / "WP5ADV.MNU"));
    EXPECT_EQ(readText(installed / "VL.SET"), readText(home / "vldisks" / "disk1" / "VL.SET"));
    EXPECT_FALSE(fs::exists(build / "disks" / "disk1" / "VL.SET")) << "the build's disks are not written on";
    EXPECT_EQ(readText(home / "dosc" / "AUTOEXEC.BAT"), "SET VLPATH=C:\\WP50\r\n");

    TmuxSession session = terminal(commandWith(commands, "build/bin/vlset"));
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    EXPECT_NE(session.row(1).find("Files   Build   Options   Quit"), std::string::npos) << session.capture();
    session.sendText("q");
    ASSERT_TRUE(session.waitFor("exit-status-0")) << session.capture();
}

// The lines of commands that start with one of the beginnings, in order.
std::vector<std::string> startingWith(const std::vector<std::string>& commands,
                                      const std::vector<std::string>& beginnings) {
    std::vector<std::string> chosen;
    for (const std::string& command : commands)
        for (const std::string& beginning : beginnings)
            if (command.rfind(beginning, 0) == 0) {
                chosen.push_back(command);
                break;
            }
    return chosen;
}

TEST_F(ReadmeExample, TheGitLinesWorkAsWrittenFromTheClone) {
    const std::vector<std::string> commands = readmeCommands("Keeping menus in git");
    const std::vector<std::string> setUp = startingWith(commands, {"git -C menus ", "printf "});
    ASSERT_EQ(setUp.size(), 7u);
    for (const std::string& command : setUp) {
        const bool runsVltext =
            command.find(".textconv ") != std::string::npos || command.find(".driver ") != std::string::npos;
        EXPECT_TRUE(!runsVltext || command.find("\"$PWD/build/bin/vltext ") != std::string::npos) << command;
    }
    fs::copy(build / "demo", root / "menus");  // the quick start's copy
    for (const std::string& command : setUp) ASSERT_EQ(shell(command), 0) << command;
    ASSERT_EQ(shell("git -C menus add -A && git -C menus commit -qm demo"), 0);

    // A renamed item shows as the README shows it.
    const std::string rename =
        "build/bin/vltext dump menus/WP5ADV.HGS menus/WP5ADV.MNU | sed "
        "'s/^item ~Save Document = SAVE$/item ~Save The Work = SAVE/' > wp5adv.txt && "
        "build/bin/vltext build -o menus wp5adv.txt";
    ASSERT_EQ(shell(rename), 0);
    ASSERT_EQ(shell("git -C menus diff > diff.txt"), 0);
    const std::string diff = readText(root / "diff.txt");
    const std::vector<std::string> shown = startingWith(commands, {"-item ", "+item "});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(diff.find("\n" + shown[0] + "\n" + shown[1] + "\n"), std::string::npos) << diff;

    // Two branches change one box line of WP5.LIB: the merge stops with the
    // marked text beside the file, and the README's lines take the mended one.
    const auto boxLineTo = [&](const std::string& words) {
        return "build/bin/vltext dump menus/WP5.LIB | sed 's/^> WordPerfect key: F6[.]$/> " + words +
               "/' > wp5.txt && build/bin/vltext build -o menus wp5.txt && git -C menus commit -qam '" +
               words + "'";
    };
    ASSERT_EQ(shell("git -C menus checkout -q . && git -C menus checkout -q -b theirs"), 0);
    ASSERT_EQ(shell(boxLineTo("Their F6.")), 0);
    ASSERT_EQ(shell("git -C menus checkout -q - && " + boxLineTo("Our F6.")), 0);
    EXPECT_NE(shell("git -C menus merge -q theirs >/dev/null"), 0);
    std::string marked = readText(root / "menus" / "WP5.LIB.vltext");
    const std::size_t from = marked.find("<<<<<<< ours\n"), to = marked.find(">>>>>>> theirs\n");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << marked;
    marked.replace(from, to + 15 - from, "> Both F6.\n");
    std::ofstream(root / "menus" / "WP5.LIB.vltext", std::ios::binary) << marked;
    const std::vector<std::string> finish = startingWith(commands, {"build/bin/vltext ", "rm menus/"});
    ASSERT_EQ(finish.size(), 2u);
    for (const std::string& command : finish) ASSERT_EQ(shell(command), 0) << command;
    ASSERT_EQ(
        shell(
            "git -C menus status --porcelain > status.txt && build/bin/vltext dump menus/WP5.LIB > wp5.txt"),
        0);
    EXPECT_EQ(readText(root / "status.txt"), "");
    EXPECT_NE(readText(root / "wp5.txt").find("\n> Both F6.\n"), std::string::npos);
    EXPECT_EQ(shell("git -C menus rev-parse -q --verify HEAD^2 >/dev/null"), 0) << "a merge commit";
}

}  // namespace
