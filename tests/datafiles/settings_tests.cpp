/*
 * Checks the settings file byte by byte: 444-byte images are built by hand and compared with what
 * creating, loading and saving write or return. One builder gives the image of a fresh default
 * file, the other an image with telling values in its slots, and both are written and read back
 * with plain host streams rather than through the code under test. Calls expected to end the
 * program on a file error run inside runScripted, which hands back the outcome and exit code so
 * that the test can go on to inspect the disk.
 */
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "console/headless.h"
#include "tests/datafiles/scratch.h"

#include <gtest/gtest.h>

namespace {

// dir must stay declared before path, because members are initialised in declaration order and
// path is built from dir.
struct SettingsFile : ::testing::Test {
    ScratchDirectory dir;
    std::string path = fileIn(dir, "VL.SET");
    void SetUp() override { resetProgramState(); }
    void TearDown() override { resetProgramState(); }
};

// The default record as the offset table lays it out.
Bytes defaultBytes(std::uint8_t mode, const ColourTable& colours, std::string_view menuSet) {
    // The zero fill is part of the expectation: the files location at 30 and the last three mouse
    // slots get length byte 0, an empty string. menuSet has bytes 21 to 29, a length and up to 8
    // characters; putString checks only against the end of the vector, so a longer name would run
    // into byte 30.
    Bytes bytes(444, 0);
    for (std::size_t k = 0; k < 10; ++k) {
        bytes[k] = colours.foreground[k];
        bytes[10 + k] = colours.background[k];
    }
    bytes[20] = mode;
    putString(bytes, 21, menuSet);
    // The two scan codes come first, then the two letters: 76 belongs with 78 (menu hotkey) and 77
    // with 79 (repeat hotkey).
    bytes[76] = 30;
    bytes[77] = 19;
    bytes[78] = 'A';
    bytes[79] = 'R';
    // Slot k has its command at 80 + 16k and its description at 192 + 36k, so slot 2 pairs "|k" at
    // 112 with "Block On/Off" at 264.
    putString(bytes, 80, "ACTIVATE");
    putString(bytes, 96, "REPEAT");
    putString(bytes, 112, "|k");
    putString(bytes, 128, "|k");
    putString(bytes, 192, "Velmora");
    putString(bytes, 228, "The Repeat Key");
    putString(bytes, 264, "Block On/Off");
    putString(bytes, 300, "Block On/Off");
    return bytes;
}

// The flags are positional, so two swapped arguments still compile and silently describe another
// machine.
AdapterFlags adapters(bool hercules, bool mda, bool cga, bool mcga, bool ega, bool vga) {
    AdapterFlags flags;
    flags.hercules = hercules;
    flags.mda = mda;
    flags.cga = cga;
    flags.mcga = mcga;
    flags.ega = ega;
    flags.vga = vga;
    return flags;
}

TEST_F(SettingsFile, DefaultRecordPerAdapterCombination) {
    struct Case {
        const char* name;
        AdapterFlags flags;
        std::uint8_t mode;
        const ColourTable* colours;
    };
    // The mixed rows pin the precedence: Hercules wins over VGA and MDA, MDA over CGA, and CGA
    // over VGA. EGA or VGA gives mode 2 only when no older adapter is reported beside it.
    const Case cases[] = {
        {"EGA only", adapters(false, false, false, false, true, false), 2, &fontModeSet},
        {"VGA only", adapters(false, false, false, false, false, true), 2, &fontModeSet},
        {"Hercules and VGA", adapters(true, false, false, false, false, true), 3, &monochromeSet},
        {"Hercules and MDA", adapters(true, true, false, false, false, false), 3, &monochromeSet},
        {"MDA", adapters(false, true, false, false, false, false), 7, &monochromeSet},
        {"MDA and CGA", adapters(false, true, true, false, false, false), 7, &monochromeSet},
        {"CGA", adapters(false, false, true, false, false, false), 6, &colourSet},
        {"MCGA", adapters(false, false, false, true, false, false), 6, &colourSet},
        {"CGA and VGA", adapters(false, false, true, false, false, true), 6, &colourSet},
        {"none", adapters(false, false, false, false, false, false), 0, &noColourSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayModeFor(c.flags), c.mode);
        // The rows share one path, so from the second row on this must also replace an existing
        // file completely.
        createSettingsFile(path, defaultSettings(c.flags, "WP5ADV"));
        // Exactly 444 bytes, zeros after every string, slots 5 to 7 empty.
        EXPECT_EQ(readBytes(path), defaultBytes(c.mode, *c.colours, "WP5ADV"));
    }
}

TEST_F(SettingsFile, NoAdapterLeavesAllColourBytesZero) {
    SettingsRecord record = defaultSettings(AdapterFlags{}, "WP2BASIC");
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(record.foreground[k], 0);
        EXPECT_EQ(record.background[k], 0);
    }
    EXPECT_EQ(record.defaultMenuSet.str(), "WP2BASIC");
}

TEST_F(SettingsFile, ColourTableOfEveryMode) {
    // Indexed by mode, 0 to 10. The loop bound below is written by hand, so a new mode needs both
    // an entry here and a higher bound.
    const ColourTable* expected[] = {&noColourSet,      &colourSet,        &fontModeSet, &monochromeSet,
                                     &fontAttributeSet, &fontAttributeSet, &colourSet,   &monochromeSet,
                                     &colourSet,        &monochromeSet,    &noColourSet};
    for (std::uint8_t mode = 0; mode <= 10; ++mode) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(colourTableFor(mode).foreground, expected[mode]->foreground);
        EXPECT_EQ(colourTableFor(mode).background, expected[mode]->background);
    }
}

// As the location screen saves it: filled with blanks to 45.
std::string typedLocation() {
    std::string location = "C:\\WP50\\VL";
    // The path has 10 characters, so 35 blanks follow and the field is full. They count as part of
    // the string, and loading must not trim them.
    location.resize(45, ' ');
    return location;
}

// A record with every field set and junk after the string lengths.
Bytes handBuiltRecord() {
    Bytes bytes(444, 0);
    // The largest value is 19 * 13 = 247, so nothing wraps and the 20 colour bytes are all
    // different; a load from a wrong offset shows up.
    for (std::size_t k = 0; k < 20; ++k) bytes[k] = static_cast<std::uint8_t>(k * 13);  // out of range too
    bytes[20] = 9;
    putString(bytes, 21, "MYSET");
    putString(bytes, 30, typedLocation());
    bytes[76] = 0x2C;
    bytes[77] = 0x2D;
    bytes[78] = 'Z';
    bytes[79] = 'X';
    // Letter and length both depend on k, so mixed-up slots cannot pass: slot 6 gets 7 times 'g'
    // as its command and 13 times 'G' as its description.
    for (std::size_t k = 0; k < 7; ++k) {
        putString(bytes, 80 + 16 * k, std::string(k + 1, char('a' + k)));
        putString(bytes, 192 + 36 * k, std::string(2 * k + 1, char('A' + k)));
    }
    return bytes;
}

TEST_F(SettingsFile, LoadTakesEveryFieldFromItsOffset) {
    writeBytes(path, handBuiltRecord());
    SettingsRecord record;
    loadSettings(path, record);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(record.foreground[k], k * 13);
        EXPECT_EQ(record.background[k], (10 + k) * 13 % 256);
    }
    EXPECT_EQ(record.displayMode, 9);
    EXPECT_EQ(record.defaultMenuSet.str(), "MYSET");
    EXPECT_EQ(record.filesLocation.str(), typedLocation());
    EXPECT_EQ(record.menuHotkeyScan, 0x2C);
    EXPECT_EQ(record.repeatHotkeyScan, 0x2D);
    EXPECT_EQ(record.menuHotkeyLetter, 'Z');
    EXPECT_EQ(record.repeatHotkeyLetter, 'X');
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(record.mouseCommand[k].str(), std::string(k + 1, char('a' + k)));
        EXPECT_EQ(record.mouseDescription[k].str(), std::string(2 * k + 1, char('A' + k)));
    }
}

TEST_F(SettingsFile, SavingAnUnchangedRecordRewritesTheFileByteForByte) {
    writeBytes(path, handBuiltRecord());
    SettingsRecord record;
    loadSettings(path, record);
    saveSettings(path, record);
    EXPECT_EQ(readBytes(path), handBuiltRecord());

    createSettingsFile(path, defaultSettings(adapters(false, false, false, false, true, true), "WP5ADV"));
    Bytes created = readBytes(path);
    // record still holds the hand-built data from the first half, so this load must replace all of
    // it or the save below would write old bytes back.
    loadSettings(path, record);
    saveSettings(path, record);
    EXPECT_EQ(readBytes(path), created);
}

// Another program leaves whatever was in its memory after the strings, and
// lengths above the capacity: save keeps all of it, create writes zeros.
TEST_F(SettingsFile, SaveKeepsTheBytesAsReadCreateWritesZerosAfterTheStrings) {
    Bytes junk = handBuiltRecord();
    // "MYSET" ends at byte 26, which leaves 27 to 29 of its slot for junk. The fill further down
    // does the same for command slot 4, bytes 150 to 159.
    fillJunk(junk, 21 + 1 + 5, 30);  // after "MYSET"
    junk[30] = 60;                   // filesLocation length above 45
    fillJunk(junk, 80 + 16 * 4 + 1 + 5, 80 + 16 * 5);
    junk[192 + 36 * 6] = 255;  // last description length above 35
    fillJunk(junk, 192 + 36 * 6 + 1, 444, 'q');
    writeBytes(path, junk);

    SettingsRecord record;
    loadSettings(path, record);
    // A stored length above the capacity is cut to it on loading, 60 to 45 here and 255 to 35
    // below, yet the next save must still write the original 60 and 255.
    EXPECT_EQ(record.filesLocation.str().size(), 45u);
    EXPECT_EQ(record.mouseDescription[6].str(), std::string(35, 'q'));
    saveSettings(path, record);
    EXPECT_EQ(readBytes(path), junk);

    record.menuHotkeyLetter = 'W';
    saveSettings(path, record);
    Bytes changed = junk;
    changed[78] = 'W';
    EXPECT_EQ(readBytes(path), changed) << "one field changed, one byte";

    // Creating from the same record drops what saving preserved: the lengths become the cut ones,
    // 45 and 35, and the junk turns into zeros, while the changed letter stays.
    createSettingsFile(path, record);
    Bytes expected = handBuiltRecord();
    expected[78] = 'W';
    expected[30] = 45;
    putString(expected, 192 + 36 * 6, std::string(35, 'q'));
    EXPECT_EQ(readBytes(path), expected);
}

TEST_F(SettingsFile, SaveNeverCreatesAMissingFile) {
    SettingsRecord record = defaultSettings(AdapterFlags{}, "WP5ADV");
    // The save is expected to end the program, so it runs as a script; called directly it would
    // not come back to the checks below.
    const RunResult result = runScripted([&] { saveSettings(path, record); });
    ASSERT_EQ(result.outcome, RunOutcome::ended) << "save of a missing file went on";
    EXPECT_EQ(result.exitCode, dosFileNotFound);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 2 at "), std::string::npos)
        << headlessStandardOutput();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsFile, LoadOfAFileShorterThanOneRecordIsADiskReadError) {
    // One byte less than a record, the closest size that must still be refused.
    writeBytes(path, Bytes(443, 1));
    SettingsRecord record;
    const RunResult result = runScripted([&] { loadSettings(path, record); });
    ASSERT_EQ(result.outcome, RunOutcome::ended) << "load of a short file went on";
    EXPECT_EQ(result.exitCode, dosDiskRead);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 100 at "), std::string::npos)
        << headlessStandardOutput();
}

TEST_F(SettingsFile, CreateReportsAWriteProtectedDiskAndCanBeRetried) {
    SettingsRecord record = defaultSettings(AdapterFlags{}, "WP5ADV");
    // The armed failure is used up by one create, which is why the same call succeeds three lines
    // later. The try form returns the error code instead of ending the program.
    failNextFileOperation(FileOperation::create, "VL.SET", dosWriteProtected);
    EXPECT_EQ(tryCreateSettingsFile(path, record), dosWriteProtected);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(tryCreateSettingsFile(path, record), dosOk);
    EXPECT_EQ(readBytes(path), defaultBytes(0, noColourSet, "WP5ADV"));
}

TEST_F(SettingsFile, AFailedSaveLeavesTheOldFile) {
    // These are the stages at which a save can break after it has begun. That a failing rename
    // ends it shows that the new content is put in place by renaming, so the old file stays whole
    // until then.
    const FileOperation failures[] = {FileOperation::write, FileOperation::flush, FileOperation::rename};
    writeBytes(path, handBuiltRecord());
    SettingsRecord record = defaultSettings(AdapterFlags{}, "OTHER");
    for (FileOperation failure : failures) {
        SCOPED_TRACE(int(failure));
        // The name is given in lower case although the file is VL.SET; the failure has to match
        // without regard to case.
        failNextFileOperation(failure, "vl.set", dosDiskWrite);
        const RunResult result = runScripted([&] { saveSettings(path, record); });
        ASSERT_EQ(result.outcome, RunOutcome::ended) << "save went on after a failure";
        EXPECT_EQ(result.exitCode, dosDiskWrite);
        clearFileFailures();
        EXPECT_EQ(readBytes(path), handBuiltRecord());
    }
}

}  // namespace
