// One rule for a data file's name, wherever the name comes from: New, the
// default menu set in VL.SET, the set picker and the library picker take
// exactly the names whose characters the directory search lists.
#include "tests/setup/mainloop_fixture.h"

#include "setup/picker.h"
#include "tests/support/file_names.h"

namespace {

struct NameSources : SetupRun {
    // The name as a host file of the data directory.
    void makeFile(const std::string& name) const { std::ofstream(data / name) << 'x'; }
};

TEST_F(NameSources, EverySourceTakesExactlyTheListedNames) {
    for (const FileNameCase& c : fileNameCases) {
        SCOPED_TRACE(c.name);

        resetProgramState();
        currentMenuSet = "WP5ADV";
        headlessKeys(c.name);
        script("<Enter>");
        EXPECT_EQ(runScripted([] { newMenuSet(); }).outcome, RunOutcome::finished);
        // New refuses each character the search does not list, with the bell.
        std::string kept;
        for (const char ch : c.name)
            if (isFileNameCharacter(ch)) kept += ch;
        EXPECT_EQ(kept == c.name, c.taken);
        EXPECT_EQ(currentMenuSet, kept.empty() ? "WP5ADV" : kept) << "New";
        EXPECT_EQ(headlessBells(), static_cast<int>(c.name.size() - kept.size())) << "New";

        copyOwnMenu();
        SettingsRecord record = distinctColourSettings();
        record.defaultMenuSet.assign(c.name);
        writeSettings(record);
        resetProgramState();
        ASSERT_TRUE(runStartupOnly());
        EXPECT_EQ(currentMenuSet, c.taken ? c.name : "WP5ADV") << "VL.SET's default menu set";

        for (const char* extension : {"HGS", "LIB"}) {
            for (const auto& entry : std::filesystem::directory_iterator(data))
                if (entry.path().extension() == std::string(".") + extension)
                    std::filesystem::remove(entry.path());
            makeFile(c.name + "." + extension);
            freshConsole();
            EXPECT_EQ(buildPickerList(extension, "", false), c.taken ? 1 : 0) << extension << " picker";
        }
    }
}

TEST_F(NameSources, NewRingsWhenItRefusesTheOwnSet) {
    script("vlset <Enter>");
    currentMenuSet = "WP5ADV";
    EXPECT_EQ(runScripted([] { newMenuSet(); }).outcome, RunOutcome::finished);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(headlessBells(), 1);
}

}  // namespace
