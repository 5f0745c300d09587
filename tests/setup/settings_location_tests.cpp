// The location of files screen: a 45-character field stored in VL.SET with
// its trailing blanks, read back without blanks at the next start.
#include "tests/setup/mainloop_fixture.h"
#include "tests/setup/settings_fixture.h"

#include <sstream>

namespace {

std::string withBlanks(const std::string& text) { return text + std::string(45 - text.size(), ' '); }

struct LocationCase {
    const char* stored;  // filesLocation before
    std::string typed;   // the keys before the last one
    const char* last;    // <Enter> or <Esc>
    std::string shown;   // the field before the last key, 45 characters
    int cursorColumn;    // and the cursor then
};

struct Location : SettingsRun {
    void restart(const SettingsRecord& record) {
        resetProgramState();
        dataDirectory = directory.path.string() + "/";
        settingsFile = dataDirectory + "VL.SET";
        settings = record;
        MouseReset();
        MouseShow();
    }
};

TEST_F(Location, TypingAndStoring) {
    const LocationCase cases[] = {
        {"", "", "<Enter>", withBlanks(""), 34},
        {"", "c:\\vl", "<Enter>", withBlanks("C:\\VL"), 39},
        // The 46th letter overwrites the 45th; the cursor stays in column 78.
        {"", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu", "<Enter>",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRU", 78},
        {"", "abcd <Left> <BS>", "<Enter>", withBlanks("AB"), 36},
        {"", "abc <BS> <BS> <BS> <BS>", "<Enter>", withBlanks(""), 34},
        {"C:\\VL", "<Right> <Right> x", "<Enter>", withBlanks("C:\\VL  X"), 42},
        {"D:\\MY DIR", "", "<Enter>", withBlanks("D:\\MY DIR"), 42},  // behind as many as are not blank
        {"C:\\VL", "xyz", "<Esc>", withBlanks("C:\\VLXYZ"), 42},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.typed + " " + c.last);
        SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
        record.filesLocation.assign(c.stored);
        useSettings(record);

        restart(record);
        script(c.typed);
        runUntilWaiting(editFilesLocation);
        EXPECT_EQ(headlessText(34, 13, 45), c.shown);
        EXPECT_EQ(headlessCursorColumn(), c.cursorColumn);
        EXPECT_EQ(headlessCursorRow(), 13);
        EXPECT_TRUE(headlessCursorVisible());
        EXPECT_EQ(headlessText(47, 12, 19), " Location of Files ");
        EXPECT_TRUE(inPair(47, 12, componentWindowShortcuts));
        EXPECT_TRUE(inPair(34, 13, componentWindowInterior));

        restart(record);
        script(c.typed + " " + c.last);
        const int result = run(editFilesLocation);
        EXPECT_FALSE(headlessCursorVisible());
        EXPECT_EQ(MouseHideCount(), 0);
        EXPECT_EQ(headlessText(32, 12, 49), std::string(49, ' ')) << "window removed";
        if (std::string(c.last) == "<Esc>") {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(fileBytes(), before);
            EXPECT_EQ(settings.filesLocation.str(), c.stored);
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(saved().filesLocation.str(), c.shown);
        // Only the location's own bytes, offsets 30 to 75, change.
        std::istringstream offsets(changedOffsets());
        for (int offset; offsets >> offset;) EXPECT_TRUE(offset >= 30 && offset <= 75) << offset;
    }
}

// A directory typed with a blank is stored as typed and used without blanks
// as the data directory at the next start without VLPATH.
struct LocationStart : SetupRun {};

TEST_F(LocationStart, TheStoredFormIsTheNextStartsDataDirectory) {
    const std::filesystem::path cwd = root / "cwd";
    writeSettings(defaultSettings(AdapterFlags{.cga = true}, "WP5ADV"), cwd);
    loadSettings((cwd / "VL.SET").string(), settings);
    dataDirectory = cwd.string() + "/";
    settingsFile = dataDirectory + "VL.SET";
    MouseReset();
    script("x:\\ <Space> data <Enter>");
    ASSERT_EQ(runScripted([] { editFilesLocation(); }).outcome, RunOutcome::finished);
    SettingsRecord stored;
    loadSettings((cwd / "VL.SET").string(), stored);
    EXPECT_EQ(stored.filesLocation.str(), withBlanks("X:\\ DATA"));

    unsetenv("VLPATH");
    setenv("VLDRIVE_X", root.c_str(), 1);
    copyOwnMenu();
    headlessReset();
    EXPECT_TRUE(runStartupOnly());
    unsetenv("VLDRIVE_X");
    EXPECT_EQ(dataDirectory, "X:\\DATA\\");
}

}  // namespace
