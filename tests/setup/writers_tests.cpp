// Two writers on one data directory: an editor does not open on files that
// another of our programs holds, a file that another program changed is
// not replaced without asking, and a settings save keeps what another
// program saved in the other fields.
#include "tests/setup/mainloop_fixture.h"

#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/kit/heldfiles.h"
#include "setup/library/library.h"
#include "setup/settings/settings.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/lock_holder.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// The demo's library and menu set in a scratch data directory, with the
// editors' program-wide state as the main loop leaves it.
struct FilesHeld : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so files changed by one test are not
    // seen by the next.
    ScratchDirectory directory;

    void SetUp() override {
        for (const char* name : {"WP5.LIB", "WP5ADV.HGS", "WP5ADV.MNU"})
            fs::copy_file(SetupRun::demoDirectory() / name, directory.path / name);
        freshState();
    }
    void TearDown() override { resetProgramState(); }
    // Tests also call this between two runs of a screen: the second run then starts without the
    // first one's state in memory, while the files on disk and a holder's lock stay as they are.
    void freshState() const {
        startScreenTest(directory.path);
        currentMenuSet = "WP5ADV";
    }
    std::string path(const std::string& name) const { return (directory.path / name).string(); }
    // Every file of the directory with its bytes.
    std::map<std::string, std::string> snapshot() const {
        // The map sorts by name, since directory iteration has no fixed order. Comparing two
        // snapshots also catches a file that was added or left behind, not just changed bytes.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(directory.path))
            files[entry.path().filename().string()] = SetupRun::readBytes(entry.path());
        return files;
    }
};

// One screen with one file held by another process. The open text at its column and row tells an
// opened screen from a refused one.
struct RefusalCase {
    const char* name;
    std::uint8_t (*screen)();
    const char* held;
    const char* openText;  // what the screen shows on row openRow once it is open
    int openColumn, openRow;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

struct EditorRefusal : FilesHeld, ::testing::WithParamInterface<RefusalCase> {};

// Runs the same screen three times: refused with the message left up, refused with the message
// answered, and opened after the holder's scope has ended. The outcome waiting means that the
// screen still wants a key when the script has none left.
TEST_P(EditorRefusal, NamesTheHolderHoldsNothingAndOpensOnceTheHolderIsKilled) {
    const RefusalCase& c = GetParam();
    const auto before = snapshot();
    {
        // The holder lives until the inner block closes, so both refusals meet the same lock and
        // the same process number.
        LockHolder other({path(c.held)});
        EXPECT_EQ(runScripted([&] { c.screen(); }).outcome, RunOutcome::waiting);
        const std::string message = std::string(c.held) + " is being edited by another program (process " +
                                    std::to_string(other.pid()) + ").";
        EXPECT_NE(headlessScreen().find(message), std::string::npos) << headlessScreen();
        // Finding the message is not enough, as the screen could have opened beneath it; its own
        // text must be missing too.
        EXPECT_NE(headlessText(c.openColumn, c.openRow, static_cast<int>(std::string(c.openText).size())),
                  c.openText)
            << "the screen did not open";

        // A key ends the message: the screen backs out with 1.
        freshState();
        script("x");
        std::uint8_t result = 0;
        EXPECT_EQ(runScripted([&] { result = c.screen(); }).outcome, RunOutcome::finished)
            << headlessScreen();
        EXPECT_EQ(result, 1);
        // Taken after both refusals, this shows that backing out neither wrote to the directory
        // nor left a file there.
        EXPECT_EQ(snapshot(), before);
    }
    // The holder is gone, and this process holds none of the files: a new
    // holder takes every one of them.
    { LockHolder next({path("WP5.LIB"), path("WP5ADV.HGS"), path("WP5ADV.MNU")}); }
    freshState();
    // No key is scripted, so a screen that opens stops at its first wait, and its text can be read
    // there.
    EXPECT_EQ(runScripted([&] { c.screen(); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(c.openColumn, c.openRow, static_cast<int>(std::string(c.openText).size())),
              c.openText)
        << headlessScreen();
}

// The builder and the headings editor each appear twice, once for the headings file and once for
// the menu file: a lock on either one alone must keep the screen shut.
INSTANTIATE_TEST_SUITE_P(
    EachEditorAndFile, EditorRefusal,
    ::testing::Values(RefusalCase{"LibraryEditor", runLibraryEditor, "WP5.LIB", " Library: WP5 ", 33, 5},
                      RefusalCase{"BuilderHeadings", runMenuBuilder, "WP5ADV.HGS", "Tab-Window", 35, 21},
                      RefusalCase{"BuilderMenu", runMenuBuilder, "WP5ADV.MNU", "Tab-Window", 35, 21},
                      RefusalCase{"HeadingsHeadings", runHeadingsEditor, "WP5ADV.HGS", "Heading:", 3, 13},
                      RefusalCase{"HeadingsMenu", runHeadingsEditor, "WP5ADV.MNU", "Heading:", 3, 13}),
    [](const auto& param) { return std::string(param.param.name); });

// Another library chosen in the editor is held first; one held elsewhere is
// not opened, and the library on the screen stays with its changes.
TEST_F(FilesHeld, TheLibraryEditorKeepsItsLibraryWhenTheChosenOneIsHeld) {
    fs::copy_file(SetupRun::demoDirectory() / "WP2.LIB", directory.path / "WP2.LIB");
    // WP5.LIB stays free, so the editor opens normally and meets the lock when the other library
    // is chosen.
    LockHolder other({path("WP2.LIB")});
    script("<Del> L <Enter>");  // WP2, listed first
    EXPECT_EQ(runScripted([] { runLibraryEditor(); }).outcome, RunOutcome::waiting);
    EXPECT_NE(headlessScreen().find("WP2.LIB is being edited by another program (process " +
                                    std::to_string(other.pid()) + ")."),
              std::string::npos)
        << headlessScreen();
    // The first run ended with the message up. The second starts over with the same keys and adds
    // one to end the message, which shows what lies beneath it.
    freshState();
    script("<Del> L <Enter> x");
    // Still waiting rather than finished: refusing the chosen library must not close the editor.
    EXPECT_EQ(runScripted([] { runLibraryEditor(); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(33, 5, 14), " Library: WP5 ");
    EXPECT_EQ(headlessText(21, 6, 13), " Bold On/Off ") << "the deletion stays";
}

// ---- A file that another program changed --------------------------------------------

enum class Change { none, renamedOver, writtenInPlace, sameSizeStampKept, removed, made };

// One way for the file to change while it is held, with the two lines of the question that must
// follow.
struct ChangeCase {
    const char* name;
    Change change;
    const char* question;  // its first line, empty: none asked
    const char* secondLine;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

struct ChangedFile : FilesHeld, ::testing::WithParamInterface<ChangeCase> {
    // Plays the other program's part on WP5.LIB. The old bytes and stamps are read first, because
    // the cases below build on them. For made there is no file yet, so the stat fails and leaves
    // the zeroed struct, which that case does not use; the test itself writes the file.
    void change(Change how) const {
        const std::string file = path("WP5.LIB");
        std::string bytes = SetupRun::readBytes(file);
        struct stat before {};
        ::stat(file.c_str(), &before);
        switch (how) {
        case Change::none:
        case Change::made:
            break;
        case Change::renamedOver:
            // The stream is a temporary, closed at the end of the statement, so the bytes are on
            // file before the rename. Afterwards the path names a different file from the one
            // held, and a longer one.
            std::ofstream(path(".WP5.new"), std::ios::binary) << bytes << bytes.substr(0, 438);
            fs::rename(path(".WP5.new"), file);
            break;
        case Change::writtenInPlace:
            // Truncating keeps the same file behind the path, so its identity does not change; its
            // length drops by 438 bytes.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(438);
            break;
        case Change::sameSizeStampKept: {
            // As a copy that keeps the stamp, or a clock too coarse to move:
            // only the bytes tell.
            bytes[1] = static_cast<char>(bytes[1] ^ 0x20);
            // Opening for both reading and writing does not truncate, so the same number of bytes
            // is written over the old ones. Flipping one bit ensures that the content differs.
            std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
            // The order is access time, then modification time, as utimensat expects. This has to
            // follow the write, which would otherwise set a new stamp.
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, file.c_str(), times, 0);
            break;
        }
        case Change::removed:
            fs::remove(file);
            break;
        }
    }
};

TEST_P(ChangedFile, IsReplacedOnlyAfterAYes) {
    const ChangeCase& c = GetParam();
    // The file must be gone before holdFiles runs, so that the hold begins with a missing file and
    // its later appearance is the change.
    if (c.change == Change::made) fs::remove(path("WP5.LIB"));
    HeldFiles held;
    ASSERT_TRUE(holdFiles(held, {path("WP5.LIB")}));
    change(c.change);
    if (c.change == Change::made) std::ofstream(path("WP5.LIB")) << "made meanwhile";

    bool replace = false;
    // With no key scripted, the outcome itself tells whether mayReplace asked: it finishes if it
    // did not, and waits if it did.
    const RunOutcome asked = runScripted([&] { replace = mayReplace(held.front()); }).outcome;
    if (c.question[0] == '\0') {
        EXPECT_EQ(asked, RunOutcome::finished);
        EXPECT_TRUE(replace);
        return;
    }
    ASSERT_EQ(asked, RunOutcome::waiting);
    EXPECT_NE(headlessScreen().find(c.question), std::string::npos) << headlessScreen();
    EXPECT_NE(headlessScreen().find(c.secondLine), std::string::npos) << headlessScreen();
    // The same held file is asked about again for each answer. The Escape after the n must be met
    // by a new question, so a refusal may not settle the matter for the next call.
    for (const auto& [answer, expected] :
         {std::pair{"n", false}, std::pair{"<Esc>", false}, std::pair{"Y", true}}) {
        script(answer);
        EXPECT_EQ(runScripted([&] { replace = mayReplace(held.front()); }).outcome, RunOutcome::finished);
        EXPECT_EQ(replace, expected) << answer;
    }
}

// A removed file gets its own wording, since there is nothing to replace. One that appeared while
// held as missing counts as changed.
INSTANTIATE_TEST_SUITE_P(
    EachWay, ChangedFile,
    ::testing::Values(
        ChangeCase{"Unchanged", Change::none, "", ""},
        ChangeCase{"RenamedOver", Change::renamedOver,
                   "WP5.LIB was changed by another program since it was opened.", "Replace it? (Y/N)"},
        ChangeCase{"WrittenInPlace", Change::writtenInPlace,
                   "WP5.LIB was changed by another program since it was opened.", "Replace it? (Y/N)"},
        ChangeCase{"SameSizeStampKept", Change::sameSizeStampKept,
                   "WP5.LIB was changed by another program since it was opened.", "Replace it? (Y/N)"},
        ChangeCase{"Removed", Change::removed, "WP5.LIB was removed by another program since it was opened.",
                   "Write it again? (Y/N)"},
        ChangeCase{"MadeWhileMissing", Change::made,
                   "WP5.LIB was changed by another program since it was opened.", "Replace it? (Y/N)"}),
    [](const auto& param) { return std::string(param.param.name); });

// A rename leaves our lock on the file it took away; the file there now may
// be another of our programs' by then, and is not replaced.
TEST_F(FilesHeld, AFileRenamedInThatAnotherOfOursHoldsIsNotReplaced) {
    HeldFiles held;
    ASSERT_TRUE(holdFiles(held, {path("WP5.LIB")}));
    std::ofstream(path(".WP5.new"), std::ios::binary) << "other";
    fs::rename(path(".WP5.new"), path("WP5.LIB"));
    // This must come after the rename: the holder then locks the file now at the path, while the
    // hold taken above is on the one that was renamed away.
    LockHolder other({path("WP5.LIB")});
    script("x");
    // Starts as true so that the false expected below has to come from mayReplace.
    bool replace = true;
    EXPECT_EQ(runScripted([&] { replace = mayReplace(held.front()); }).outcome, RunOutcome::finished);
    EXPECT_FALSE(replace);
    script("");
    // This call is left at the message, so that its text and the holder's process number can be
    // read from the screen.
    EXPECT_EQ(runScripted([&] { mayReplace(held.front()); }).outcome, RunOutcome::waiting);
    EXPECT_NE(headlessScreen().find("WP5.LIB is being edited by another program (process " +
                                    std::to_string(other.pid()) + ")."),
              std::string::npos)
        << headlessScreen();
}

// ---- From the menu -------------------------------------------------------------------

struct HeldFromTheMenu : SetupRun {
    // The override replaces the base fixture's SetUp, so that one has to be called here, and
    // first, before files are added to its data directory.
    void SetUp() override {
        SetupRun::SetUp();
        copyOwnMenu();
        writeSettings(distinctColourSettings());
        for (const char* name : {"WP5.LIB", "WP5ADV.HGS", "WP5ADV.MNU"})
            fs::copy_file(demoDirectory() / name, data / name);
    }
};

TEST_F(HeldFromTheMenu, ARefusedEditorBringsThePullDownBackAtItsItem) {
    LockHolder other({(data / "WP5.LIB").string()});
    // The keys open Build, choose the Library Editor and end the refusal message.
    script("b l x");
    runProgram();
    ASSERT_FALSE(ended);
    const int build = openPullDown();
    // Zero means that no pull-down is open. The test stops here in that case, as the number is
    // used as an index next.
    ASSERT_NE(build, 0) << headlessScreen();
    EXPECT_EQ(headingTable.entries[static_cast<std::size_t>(build)].text, "Build");
    EXPECT_EQ(highlightedRow(build), 5) << "Library Editor, the third item";
}

// ---- VL.SET --------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    std::uint8_t (*screen)();
    const char* steps;
    void (*expectOwn)(const SettingsRecord&);                 // the screen's own fields as the user set them
    void (*keepOwn)(SettingsRecord&, const SettingsRecord&);  // the screen's fields copied from the file
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

// Compares the whole record, so a field that no test names still counts.
bool sameBytes(const SettingsRecord& a, const SettingsRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct SettingsRereading : SetupRun, ::testing::WithParamInterface<SettingsCase> {
    void SetUp() override {
        SetupRun::SetUp();
        copyOwnMenu();
        writeSettings(distinctColourSettings());
        // Two headings files give the menu set screen a second entry to move down to.
        for (const char* name : {"WP5.LIB", "WP5ADV.HGS", "WP5BASIC.HGS"})
            fs::copy_file(demoDirectory() / name, data / name);
    }
};

// The program starts and reads its settings, another program then saves a different record, and
// the screen saves last. The file must end up with the screen's own fields from this program and
// all others from the other one.
TEST_P(SettingsRereading, ASaveKeepsWhatAnotherProgramSavedInTheOtherFields) {
    const SettingsCase& c = GetParam();
    ASSERT_TRUE(runStartupOnly());
    // Copied after startup and before the other save, to show later that the save did not bring
    // the other program's colours into use.
    const auto ownColours = colourPair;
    // Another program changes every field meanwhile.
    SettingsRecord other = defaultSettings(AdapterFlags{.vga = true}, "XYZ");
    other.menuHotkeyLetter = 'Q';
    other.menuHotkeyScan = 0x10;
    other.mouseCommand[4].assign("OTHER");
    other.mouseDescription[4].assign("Another program's");
    other.filesLocation.assign("C:\\ELSEWHERE");
    // Written straight to the file, so the record that this program read at startup is now out of
    // date.
    saveSettings(settingsFile, other);

    freshConsole();
    script(c.steps);
    EXPECT_EQ(runScripted([&] { c.screen(); }).outcome, RunOutcome::finished) << headlessScreen();
    SettingsRecord file;
    loadSettings(settingsFile, file);
    // The own fields need this separate check: keepOwn copies them from the file into the expected
    // record, so the byte comparison would accept whatever they hold.
    c.expectOwn(file);
    SettingsRecord expected = other;
    c.keepOwn(expected, file);
    EXPECT_TRUE(sameBytes(file, expected));
    EXPECT_TRUE(sameBytes(settings, file)) << "the record in memory is the file's";
    for (std::size_t k = 1; k <= 10; ++k) {
        EXPECT_EQ(colourPair[k].foreground, ownColours[k].foreground)
            << "VLSET's own colours stay until its next start";
        EXPECT_EQ(colourPair[k].background, ownColours[k].background);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachScreen, SettingsRereading,
    ::testing::Values(
        SettingsCase{"DefaultMenuSet", chooseDefaultMenuSet, "<Down> <Enter>",
                     [](const SettingsRecord& r) { EXPECT_EQ(r.defaultMenuSet.str(), "WP5BASIC"); },
                     [](SettingsRecord& e, const SettingsRecord& f) { e.defaultMenuSet = f.defaultMenuSet; }},
        SettingsCase{"Hotkeys", editHotkeys, "<Down> z <Enter>",
                     [](const SettingsRecord& r) {
                         EXPECT_EQ(r.repeatHotkeyLetter, 'Z');
                         // The other program saved Q, but all the hotkey fields belong to this
                         // screen, so the untouched letter is saved as it was shown, not as the
                         // file had it.
                         EXPECT_EQ(r.menuHotkeyLetter, 'A') << "as this program showed it";
                     },
                     [](SettingsRecord& e, const SettingsRecord& f) {
                         e.menuHotkeyScan = f.menuHotkeyScan;
                         e.repeatHotkeyScan = f.repeatHotkeyScan;
                         e.menuHotkeyLetter = f.menuHotkeyLetter;
                         e.repeatHotkeyLetter = f.repeatHotkeyLetter;
                     }},
        SettingsCase{"FilesLocation", editFilesLocation, "<End> \\X <Enter>",
                     [](const SettingsRecord& r) { EXPECT_EQ(r.filesLocation.str().substr(0, 3), "\\X "); },
                     [](SettingsRecord& e, const SettingsRecord& f) { e.filesLocation = f.filesLocation; }}),
    [](const auto& param) { return std::string(param.param.name); });

// A VL.SET that another of our programs holds for longer than a save takes
// is not written, and the user is told who holds it.
TEST_F(SettingsRereading, AHeldSettingsFileIsNotWritten) {
    ASSERT_TRUE(runStartupOnly());
    // Read after startup, so the comparison at the end covers just what the screen does.
    const std::string before = readBytes(settingsFile);
    LockHolder other({(data / "VL.SET").string()});
    freshConsole();
    script("<Down> <Enter>");
    // The screen is left at the message: the choice was made, but the save could not get the file.
    EXPECT_EQ(runScripted([] { chooseDefaultMenuSet(); }).outcome, RunOutcome::waiting);
    EXPECT_NE(headlessScreen().find("VL.SET is being edited by another program (process " +
                                    std::to_string(other.pid()) + ")."),
              std::string::npos)
        << headlessScreen();
    EXPECT_EQ(readBytes(settingsFile), before);
}

}  // namespace
