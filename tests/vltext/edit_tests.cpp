// vltext edit with a scripted editor: what is built back, what is kept,
// and when nothing is written.
#include "tests/vltext/vltext_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the vltext program on a scratch copy of a demo library, with a small shell script standing
// in as the editor. The fixture writes that script and starts the program in the data directory;
// the tests then compare exit status, output and the files left there. One table covers the plain
// outcomes, and separate tests cover kept texts, menu sets and locked files. The splitting of the
// editor command into words is tested directly, without the program.
struct EditCase {
    const char* what;
    const char* script;  // the editor: sh with the text as $1
    int status;
    std::size_t entries;  // WP5.LIB's afterwards
    bool kept;            // WP5.LIB.vltext beside it
    const char* message;  // part of what vltext printed
};

constexpr std::size_t demoEntries = 51;

const EditCase editCases[] = {
    {"an added entry is built", "printf 'entry Word Count = WORDCNT\\n' >> \"$1\"", 0, demoEntries + 1, false,
     ""},
    {"a text that does not build is kept", "printf 'frobnicate\\n' >> \"$1\"", 1, demoEntries, true,
     "WP5.LIB.vltext:"},
    {"an unchanged text writes nothing", "true", 0, demoEntries, false, "no changes"},
    {"an editor that fails writes nothing", "printf 'entry X = X\\n' >> \"$1\"; exit 3", 1, demoEntries,
     false, "status 3"},
};

struct Edit : ::testing::Test {
    ScratchDirectory scratch;
    fs::path data = scratch.path / "my menus";  // blanks on the way
    void SetUp() override {
        fs::create_directories(data);
        fs::copy_file(demoDirectory() / "WP5.LIB", data / "WP5.LIB");
    }
    // Gives the editor command, not just a path. The blank in the script's name makes the quotes
    // necessary, and the script exits with 9 unless --wait arrives as its own first argument.
    // After the shift, $1 is the text, as the case scripts expect.
    std::string editor(const std::string& script) const {
        const fs::path path = scratch.path / "an editor.sh";
        writeFile(path, "#!/bin/sh\n[ \"$1\" = --wait ] || exit 9\nshift\n" + script + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return "'" + path.string() + "' --wait";
    }
    Ran edit(const std::string& editorCommand, const std::string& file = "WP5.LIB") const {
        // VISUAL is emptied so that a value inherited from the user's environment cannot take the
        // place of EDITOR.
        return runCommandWithErrors("cd '" + data.string() +
                                    "' && VISUAL= EDITOR=" + shellQuoted(editorCommand) + " " +
                                    bin("vltext") + " edit " + file + " </dev/null");
    }
    // Records have a fixed size, so the count follows from the file size: 51 entries of 438 bytes
    // are 22338 bytes.
    std::size_t entries() const { return fs::file_size(data / "WP5.LIB") / sizeof(ItemRecord); }
};

TEST_F(Edit, WhatTheEditorLeavesDecidesWhatIsWritten) {
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.what);
        // Earlier cases leave an added entry or a kept text behind, so each case starts from a
        // fresh library.
        fs::remove(data / "WP5.LIB");
        fs::remove(data / "WP5.LIB.vltext");
        fs::copy_file(demoDirectory() / "WP5.LIB", data / "WP5.LIB");
        struct stat before {};
        ::stat((data / "WP5.LIB").c_str(), &before);
        const Ran ran = edit(editor(c.script));
        EXPECT_EQ(ran.status, c.status) << ran.out;
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(fs::exists(data / "WP5.LIB.vltext"), c.kept);
        EXPECT_NE(ran.out.find(c.message), std::string::npos) << ran.out;
        if (c.entries == demoEntries) {
            struct stat after {};
            ::stat((data / "WP5.LIB").c_str(), &after);
            // Equal size would not show a rewrite with the same content; a new file moved into
            // place has another inode.
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file was rewritten";
        }
    }
}

// A kept text never replaces one the user has there, and its advice works
// when pasted.
TEST_F(Edit, AKeptTextTakesAFreeNameAndItsAdviceBuildsIt) {
    writeFile(data / "WP5.LIB.vltext", "half mended\n");
    const Ran ran = edit(editor("printf 'entry X = X\\nfrobnicate\\n' >> \"$1\""));
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(readFile(data / "WP5.LIB.vltext"), "half mended\n");
    ASSERT_TRUE(fs::exists(data / "WP5.LIB.1.vltext")) << ran.out;
    // Mend it as the user would, then paste the advice.
    Bytes text = readFile(data / "WP5.LIB.1.vltext");
    // Cuts the text at the bad directive and leaves the added entry X, which is why the library
    // ends up with one entry more.
    text.resize(text.rfind("frobnicate"));
    writeFile(data / "WP5.LIB.1.vltext", text);
    const std::size_t at = ran.out.find("mend it, then: ");
    ASSERT_NE(at, std::string::npos) << ran.out;
    // 15 is the length of "mend it, then: ", its last blank included; the advice runs from there
    // to the line's end.
    std::string advice = ran.out.substr(at + 15);
    advice = advice.substr(0, advice.find('\n'));
    // PATH lets the advice call the program by its bare name. Unlike edit(), this does not change
    // to the data directory first, so the advice must work from elsewhere.
    EXPECT_EQ(runCommandWithErrors("PATH='" + std::string(VL_BIN_DIR) + "':$PATH; " + advice).status, 0);
    EXPECT_EQ(entries(), demoEntries + 1);
    EXPECT_FALSE(fs::exists(data / "WP5.LIB.1.vltext"));
}

// A menu set named by one file is edited as one text of both.
TEST_F(Edit, AMenuSetIsEditedWholeByEitherName) {
    fs::copy_file(demoDirectory() / "WP5ADV.HGS", data / "WP5ADV.HGS");
    fs::copy_file(demoDirectory() / "WP5ADV.MNU", data / "WP5ADV.MNU");
    // A failed grep skips the sed and makes the editor fail, so status 0 below also proves that
    // the text held both the menu set and its headings.
    const Ran ran = edit(editor("grep -q '^menuset WP5ADV' \"$1\" && grep -q '^heading ' \"$1\" && "
                                "sed -i 's/^heading ~File$/heading ~Files/' \"$1\""),
                         "WP5ADV.MNU");
    EXPECT_EQ(ran.status, 0) << ran.out;
    EXPECT_NE(dump({(data / "WP5ADV.HGS").string()}).out.find("heading ~Files\n"), std::string::npos);
}

// What another of our programs holds is not edited.
TEST_F(Edit, AFileAnotherProgramHoldsIsRefused) {
    // The lock belongs to this test process and is held while vltext runs as another one, so the
    // refusal must name this process's number.
    LockAttempt held = tryLockFile((data / "WP5.LIB").string());
    ASSERT_TRUE(held.taken);
    const Ran ran = edit(editor("printf 'entry X = X\\n' >> \"$1\""));
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << ran.out;
    EXPECT_EQ(entries(), demoEntries);
}

// Quotes and backslashes group characters into a word and are then dropped, but $HOME stays as
// written. An empty pair of quotes still counts as one empty word.
TEST(EditorWords, SplitAsGitSplitsTheEditorCommand) {
    const struct {
        const char* command;
        std::vector<std::string> words;
    } cases[] = {
        {"vi", {"vi"}},
        {"  emacs   -nw ", {"emacs", "-nw"}},
        {"'/opt/my editor/ed' --wait", {"/opt/my editor/ed", "--wait"}},
        {"\"/opt/my editor/ed\" -c \"set x\\\"y\"", {"/opt/my editor/ed", "-c", "set x\"y"}},
        {"ed\\ it $HOME", {"ed it", "$HOME"}},
        {"''", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(editorWords(c.command), c.words) << c.command;
}

}  // namespace
