// Two writers on one data directory, with the real programs: two vlsets in
// tmux take turns at an editor's files, vltext build keeps out of a file an
// editor holds, Done asks after another program changed the file, and a
// settings save keeps what the other vlset saved.
#include "datafiles/datafiles.h"
#include "tests/e2e/vlset_fixture.h"
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t entrySize = sizeof(ItemRecord);

struct WritersEndToEnd : VlsetEndToEnd {
    // vlset itself as the session's process, so that its pid is the holder's.
    TmuxSession startVlset() const { return start("exec " + shellQuote(vlsetProgram())); }
    static void waitForTheBar(const TmuxSession& session) {
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
    }
    static std::string heldBy(const std::string& file, const TmuxSession& holder) {
        return file + " is being edited by another program (process " + std::to_string(holder.pid()) + ").";
    }
    std::string bytesOf(const std::string& name) const {
        std::ifstream in(directory / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(directory / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Another program writes the file in place, one byte different (the last,
    // a shortcut or the padding of a box line): a changed stamp alone may not
    // show on a file system with coarse stamps.
    void writeInPlace(const std::string& name) const {
        std::string bytes = bytesOf(name);
        bytes.back() = static_cast<char>(bytes.back() ^ 1);
        write(name, bytes);
    }
    // Build pull-down, then the item's letter: m, h or l.
    static void openEditor(const TmuxSession& session, const char* letter) {
        waitForTheBar(session);
        session.sendText("b");
        ASSERT_TRUE(session.waitFor("Preview Menu Set")) << session.capture();
        session.sendText(letter);
    }
    static std::string vltext(const std::string& arguments) {
        return shellQuote(std::string(std::getenv("VL_BIN")) + "/vltext") + " " + arguments;
    }
};

TEST_F(WritersEndToEnd, TheSecondVlsetsLibraryEditorWaitsForTheFirstToLeave) {
    TmuxSession first = startVlset();
    TmuxSession second = startVlset();
    openEditor(first, "l");
    ASSERT_TRUE(first.waitFor("Library: WP5")) << first.capture();

    openEditor(second, "l");
    ASSERT_TRUE(second.waitFor(heldBy("WP5.LIB", first))) << second.capture();
    EXPECT_EQ(second.capture().find("Library: WP5"), std::string::npos);
    // A key: the pull-down is back, as after a cancel.
    second.sendText("x");
    ASSERT_TRUE(second.waitForGone("is being edited")) << second.capture();
    EXPECT_NE(second.capture().find("Preview Menu Set"), std::string::npos) << second.capture();

    first.sendKeys({"Escape"});
    ASSERT_TRUE(first.waitForGone("Library: WP5")) << first.capture();
    second.sendText("l");
    ASSERT_TRUE(second.waitFor("Library: WP5")) << second.capture();
}

// The builder and the headings editor hold the same pair; a killed holder
// holds nothing.
TEST_F(WritersEndToEnd, TheBuilderAndTheHeadingsEditorShareOneSetsLock) {
    TmuxSession first = startVlset();
    TmuxSession second = startVlset();
    openEditor(first, "m");
    ASSERT_TRUE(first.waitFor("Tab-Window")) << first.capture();

    for (const char* letter : {"m", "h"}) {
        SCOPED_TRACE(letter);
        openEditor(second, letter);
        ASSERT_TRUE(second.waitFor(heldBy("WP5ADV.HGS", first))) << second.capture();
        second.sendText("x");
        ASSERT_TRUE(second.waitForGone("is being edited")) << second.capture();
        second.sendKeys({"Escape"});
        ASSERT_TRUE(second.waitForGone("Preview Menu Set")) << second.capture();
    }

    first.sendKeys({"Escape"});
    ASSERT_TRUE(first.waitForGone("Tab-Window")) << first.capture();
    openEditor(second, "h");
    ASSERT_TRUE(second.waitFor("Heading:")) << second.capture();

    openEditor(first, "m");
    ASSERT_TRUE(first.waitFor(heldBy("WP5ADV.HGS", second))) << first.capture();
    first.sendText("x");
    ASSERT_TRUE(first.waitForGone("is being edited")) << first.capture();
    ::kill(second.pid(), SIGKILL);
    ASSERT_TRUE(second.waitForExit().has_value());
    first.sendText("m");
    ASSERT_TRUE(first.waitFor("Tab-Window")) << first.capture();
}

TEST_F(WritersEndToEnd, VltextBuildKeepsOutOfALibraryAnEditorHolds) {
    const Ran dumped = runCommand(vltext("dump " + shellQuote((directory / "WP5.LIB").string())));
    ASSERT_EQ(dumped.status, 0);
    std::ofstream(directory / "wp5.txt") << dumped.out << "\nentry Added By Text = ADDED\n";
    const std::string build = vltext("build -o " + shellQuote(directory.string()) + " " +
                                     shellQuote((directory / "wp5.txt").string()));
    const std::string before = bytesOf("WP5.LIB");

    TmuxSession editor = startVlset();
    openEditor(editor, "l");
    ASSERT_TRUE(editor.waitFor("Library: WP5")) << editor.capture();
    const Ran refused = runCommandWithErrors(build);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find(heldBy("WP5.LIB", editor)), std::string::npos) << refused.out;
    EXPECT_EQ(bytesOf("WP5.LIB"), before);

    editor.sendKeys({"Escape"});
    ASSERT_TRUE(editor.waitForGone("Library: WP5")) << editor.capture();
    EXPECT_EQ(runCommandWithErrors(build).status, 0);
    EXPECT_EQ(bytesOf("WP5.LIB").size(), before.size() + entrySize);
}

// Another program replaces the library by a rename, or writes it in place,
// while the editor has it open with one entry deleted.
TEST_F(WritersEndToEnd, DoneAsksAfterAnotherProgramChangedTheLibrary) {
    for (const bool byRename : {true, false}) {
        SCOPED_TRACE(byRename ? "renamed over" : "written in place");
        const std::string original = bytesOf("WP5.LIB");
        TmuxSession editor = startVlset();
        openEditor(editor, "l");
        ASSERT_TRUE(editor.waitFor("Block On/Off")) << editor.capture();
        editor.sendKeys({"DC"});
        ASSERT_TRUE(editor.waitForGone("Block On/Off")) << editor.capture();

        const std::string other = original + original.substr(0, entrySize);
        if (byRename) {
            write(".WP5.LIB.other", other);
            fs::rename(directory / ".WP5.LIB.other", directory / "WP5.LIB");
        } else {
            write("WP5.LIB", other);
        }
        editor.sendText("d");
        ASSERT_TRUE(editor.waitFor("WP5.LIB was changed by another program since it was opened."))
            << editor.capture();
        EXPECT_NE(editor.capture().find("Replace it? (Y/N)"), std::string::npos) << editor.capture();

        // No: the editor with the user's list, the other program's file.
        editor.sendText("n");
        ASSERT_TRUE(editor.waitForGone("was changed")) << editor.capture();
        EXPECT_NE(editor.capture().find("Library: WP5"), std::string::npos) << editor.capture();
        EXPECT_EQ(editor.capture().find("Block On/Off"), std::string::npos) << "the deletion stays";
        EXPECT_EQ(bytesOf("WP5.LIB"), other);

        // Yes: the user's list.
        editor.sendText("d");
        ASSERT_TRUE(editor.waitFor("was changed by another program")) << editor.capture();
        editor.sendText("y");
        ASSERT_TRUE(editor.waitForGone("Library: WP5")) << editor.capture();
        EXPECT_EQ(bytesOf("WP5.LIB"), original.substr(entrySize));
        write("WP5.LIB", original);
    }
}

// The builder and the headings editor ask at Done as well, each about the
// file it replaces there.
TEST_F(WritersEndToEnd, TheBuilderAndTheHeadingsEditorAskAtDone) {
    struct Case {
        const char* letter;
        const char* file;
        const char* open;  // shown while the editor is open
    };
    for (const Case& c : {Case{"m", "WP5ADV.MNU", "Tab-Window"}, Case{"h", "WP5ADV.HGS", "Heading:"}}) {
        SCOPED_TRACE(c.file);
        TmuxSession editor = startVlset();
        openEditor(editor, c.letter);
        ASSERT_TRUE(editor.waitFor(c.open)) << editor.capture();
        writeInPlace(c.file);
        editor.sendText("d");
        ASSERT_TRUE(
            editor.waitFor(std::string(c.file) + " was changed by another program since it was opened."))
            << editor.capture();
        editor.sendText("n");
        ASSERT_TRUE(editor.waitForGone("was changed")) << editor.capture();
        EXPECT_NE(editor.capture().find(c.open), std::string::npos) << editor.capture();
        editor.sendText("d");
        ASSERT_TRUE(editor.waitFor("was changed")) << editor.capture();
        editor.sendText("y");
        ASSERT_TRUE(editor.waitForGone(c.open)) << editor.capture();
    }
}

// An insertion answered No is taken back: the table still matches the files.
TEST_F(WritersEndToEnd, AnInsertionIntoAChangedSetAsksAndNoTakesItBack) {
    TmuxSession editor = startVlset();
    openEditor(editor, "h");
    ASSERT_TRUE(editor.waitFor("Heading:")) << editor.capture();
    writeInPlace("WP5ADV.MNU");
    const std::string headings = bytesOf("WP5ADV.HGS"), menu = bytesOf("WP5ADV.MNU");

    editor.sendKeys({"IC"});
    editor.sendText("Xyz");
    editor.sendKeys({"Enter"});
    ASSERT_TRUE(editor.waitFor("WP5ADV.MNU was changed by another program since it was opened."))
        << editor.capture();
    editor.sendText("n");
    ASSERT_TRUE(editor.waitForGone("was changed")) << editor.capture();
    EXPECT_EQ(editor.row(10).find("Xyz"), std::string::npos) << editor.row(10);
    EXPECT_EQ(bytesOf("WP5ADV.HGS"), headings);
    EXPECT_EQ(bytesOf("WP5ADV.MNU"), menu);

    editor.sendKeys({"IC"});
    editor.sendText("Xyz");
    editor.sendKeys({"Enter"});
    ASSERT_TRUE(editor.waitFor("was changed by another program")) << editor.capture();
    editor.sendText("y");
    ASSERT_TRUE(editor.waitForGone("was changed")) << editor.capture();
    ASSERT_TRUE(editor.waitFor("Xyz")) << editor.capture();
    EXPECT_EQ(bytesOf("WP5ADV.HGS").size(), headings.size() + sizeof(HeadingRecord));
    // Its own write is no change by another program: Done asks nothing.
    editor.sendText("d");
    ASSERT_TRUE(editor.waitForGone("Heading:")) << editor.capture();
}

TEST_F(WritersEndToEnd, AHotkeyTheOtherVlsetSavedSurvivesADefaultMenuSetChange) {
    TmuxSession first = startVlset();
    TmuxSession second = startVlset();
    waitForTheBar(first);
    waitForTheBar(second);
    first.sendText("o");
    ASSERT_TRUE(first.waitFor("Mouse Buttons")) << first.capture();
    first.sendText("h");
    ASSERT_TRUE(first.waitFor("Alt-A")) << first.capture();
    first.sendText("w");
    ASSERT_TRUE(first.waitFor("Alt-W")) << first.capture();
    first.sendKeys({"Enter"});
    ASSERT_TRUE(first.waitForGone("Alt-W")) << first.capture();

    second.sendText("o");
    ASSERT_TRUE(second.waitFor("Mouse Buttons")) << second.capture();
    second.sendText("d");
    ASSERT_TRUE(second.waitFor("WP5BASIC")) << second.capture();
    second.sendKeys({"Down", "Down", "Down"});
    ASSERT_TRUE(second.waitFor("WP5BASIC")) << second.capture();
    second.sendKeys({"Enter"});
    ASSERT_TRUE(second.waitForGone("WP5BASIC")) << second.capture();

    SettingsRecord saved;
    loadSettings((directory / "VL.SET").string(), saved);
    EXPECT_EQ(saved.defaultMenuSet.str(), "WP5BASIC");
    EXPECT_EQ(saved.menuHotkeyLetter, 'W');
}

}  // namespace
