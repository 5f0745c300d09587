// Start-up of the Setup Utility: the data directory, the settings bootstrap,
// colours, the own menu files and the resident check.
#include "tests/setup/mainloop_fixture.h"

#include "tests/dos/standin_resident.h"

#include <csignal>
#include <optional>

namespace {

// Starts the Setup Utility under many environments and checks which directory it uses, which
// colours and menu set it settles on, and what it prints and writes. Each case prepares folders
// under a test root, the variables VLPATH, VLDRIVE_ and VLADAPTER, and often a VL.SET, then runs
// either the start-up alone or the whole program. Program state outlives a run, so tests with
// several cases call resetProgramState, with the files of the case before cleared away where they
// would matter. Failing starts are judged by exit status, exact messages, and the absence of a new
// or altered VL.SET.
const std::string missingOwnMenuAdvice =
    " for VLSET.MNU and VLSET.HGS.\nVLPATH names the data directory: set it to the directory that "
    "holds them.\n";

// Gives the program a drive C: and a drive D:, each standing for a folder under the test root.
// Drive E: has no mapping, which the test of the missing own menu set relies on.
struct Startup : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        for (const char* drive : {"c", "d"}) std::filesystem::create_directories(root / drive);
        setenv("VLDRIVE_C", (root / "c").c_str(), 1);
        setenv("VLDRIVE_D", (root / "d").c_str(), 1);
    }
    // Environment variables belong to the whole test process, so the mappings are removed here or
    // they would reach the next test.
    void TearDown() override {
        unsetenv("VLDRIVE_C");
        unsetenv("VLDRIVE_D");
        SetupRun::TearDown();
    }
    // Puts the test root, known only at run time, into the constant case tables. The search starts
    // from the front after each replacement, so rootText must not itself contain "{root}" or the
    // loop would not end; 6 is the length of that mark.
    static std::string replaceRoot(std::string text, const std::string& rootText) {
        for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, rootText);
        return text;
    }
    // colourPair counts its pairs from 1 to 10 while a ColourTable counts from 0, so pair 1 is
    // compared with element 0.
    void expectPairs(const ColourTable& table) {
        for (std::size_t k = 1; k <= 10; ++k) {
            EXPECT_EQ(colourPair[k].foreground, table.foreground[k - 1]) << "pair " << k;
            EXPECT_EQ(colourPair[k].background, table.background[k - 1]) << "pair " << k;
        }
    }
};

// ---- The data directory ------------------------------------------------------

struct DirectoryCase {
    // Replaced through replaceRoot before use, as is the expected directory.
    const char* vlpath;      // nullptr: unset
    const char* location;    // filesLocation of an existing VL.SET; nullptr: no VL.SET yet
    const char* directory;   // the data directory expected
    // This folder comes from VLPATH or is the current directory; filesLocation has no say in where
    // VL.SET itself lies.
    const char* settingsAt;  // host folder (under the root) of VL.SET
    const char* menuAt;      // host folder of VLSET.HGS and VLSET.MNU
};

constexpr DirectoryCase directoryCases[] = {
    {nullptr, nullptr, "", "cwd", "cwd"},
    {nullptr, "", "", "cwd", "cwd"},
    {"C:\\MENUS", nullptr, "C:\\MENUS\\", "c/MENUS", "c/MENUS"},
    {"C:\\MENUS", "D:\\WP\\", "C:\\MENUS\\", "c/MENUS", "c/MENUS"},
    {"C:\\MENUS\\", "D:\\WP\\", "C:\\MENUS\\", "c/MENUS", "c/MENUS"},
    {"c:\\menus", "", "c:\\menus\\", "c/MENUS", "c/MENUS"},
    {"{root}/host", "C", "{root}/host\\", "host", "host"},
    {nullptr, "C", "C:\\", "cwd", "c"},
    {nullptr, "D:\\WP\\", "D:\\WP\\", "cwd", "d/WP"},
    {nullptr, "D:\\WP", "D:\\WP\\", "cwd", "d/WP"},
    {nullptr, "D:\\WP                                       ", "D:\\WP\\", "cwd", "d/WP"},
    {nullptr, " D : \\ WP", "D:\\WP\\", "cwd", "d/WP"},
};

TEST_F(Startup, DataDirectoryFromVlpathAndFilesLocation) {
    for (const DirectoryCase& c : directoryCases) {
        SCOPED_TRACE(std::string("VLPATH ") + (c.vlpath ? c.vlpath : "(unset)") + ", location \"" +
                     (c.location ? c.location : "(no VL.SET)") + "\"");
        // A VL.SET or menu file left by an earlier row could satisfy a later one: several rows
        // share c/MENUS or d/WP.
        std::filesystem::remove_all(root / "c");
        std::filesystem::remove_all(root / "d");
        std::filesystem::remove_all(root / "host");
        std::filesystem::remove(root / "cwd" / "VL.SET");
        // The folder must exist before a record can be written into it, and also when the program
        // is to make VL.SET there by itself.
        std::filesystem::create_directories(root / c.settingsAt);
        if (c.location != nullptr) {
            SettingsRecord record = defaultSettings(AdapterFlags{.vga = true}, "WP5ADV");
            record.filesLocation.assign(c.location);
            writeSettings(record, root / c.settingsAt);
        }
        copyOwnMenu(root / c.menuAt);
        if (c.vlpath != nullptr)
            setenv("VLPATH", replaceRoot(c.vlpath, root.string()).c_str(), 1);
        else
            unsetenv("VLPATH");
        // Comes after files and environment are in place, so that the start reads them with
        // nothing remembered from the row before.
        resetProgramState();

        ASSERT_TRUE(runStartupOnly()) << headlessStandardOutput();
        EXPECT_EQ(dataDirectory, replaceRoot(c.directory, root.string()));
        EXPECT_TRUE(std::filesystem::exists(root / c.settingsAt / "VL.SET"));
        // 444 bytes is the full record, also in the rows where the program had to create it.
        EXPECT_EQ(std::filesystem::file_size(root / c.settingsAt / "VL.SET"), 444u);
    }
}

TEST_F(Startup, AHostDataDirectoryOfAnyLengthIsUsedWhole) {
    // 100 characters, the last of them deep below the 45th.
    std::string vlpath = root.string() + "/";
    // Fills the middle folder's name with the letter d so that the whole path has 100 characters;
    // 6 is the length of "/vldat". With 31 characters so far, 63 are added. The beginning may have
    // at most 94, because the subtraction is unsigned and would wrap.
    vlpath += std::string(100 - vlpath.size() - 6, 'd') + "/vldat";
    ASSERT_EQ(vlpath.size(), 100u);
    copyOwnMenu(vlpath);
    setenv("VLPATH", vlpath.c_str(), 1);
    runProgram();
    // No keys are scripted, so a good start ends up waiting at the title screen instead of ending.
    EXPECT_FALSE(ended) << headlessStandardOutput();
    EXPECT_EQ(dataDirectory, vlpath + "\\");
    EXPECT_EQ(std::filesystem::file_size(vlpath + "/VL.SET"), 444u);
    // Nothing may be written one folder higher either, as would happen if the last part of the
    // path were lost.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(vlpath).parent_path() / "VL.SET"));
    EXPECT_EQ(headlessText(64, 1, 17), "File: WP5ADV (0K)");
}

// Without VLPATH the settings come from the current directory and name the
// data directory elsewhere; an accepted change goes back where they came from.
TEST_F(Startup, SettingsAreSavedWhereTheyWereRead) {
    unsetenv("VLPATH");
    // VL.SET lies in the current directory but points to D:\MENUS, where the menu files are; this
    // makes the two places distinguishable.
    SettingsRecord record = defaultSettings(AdapterFlags{.vga = true}, "WP5ADV");
    record.filesLocation.assign("D:\\MENUS");
    writeSettings(record, root / "cwd");
    copyOwnMenu(root / "d" / "MENUS");
    // The w becomes the new hotkey letter, Enter accepts it and q ends the program, so the
    // settings on disk can be read afterwards.
    script("o h w <Enter> q");
    runProgram();
    ASSERT_TRUE(ended) << headlessStandardOutput();
    EXPECT_EQ(exitCode, 0);
    SettingsRecord saved;
    loadSettings((root / "cwd" / "VL.SET").string(), saved);
    // The typed small letter is stored as a capital, together with the scan code of its key.
    EXPECT_EQ(saved.menuHotkeyLetter, 'W');
    EXPECT_EQ(saved.menuHotkeyScan, 0x11);
    EXPECT_FALSE(std::filesystem::exists(root / "d" / "MENUS" / "VL.SET"));
}

// Line feeds too: a printed path is one line, whatever VL.SET holds.
TEST_F(Startup, ControlBytesFromTheSettingsAreNotPrintedAsTheyAre) {
    SettingsRecord record = defaultSettings(AdapterFlags{.vga = true}, "WP5ADV");
    // The location holds terminal control sequences and a line feed. It names no folder with menu
    // files, so the start fails and has to print this path in its messages.
    record.filesLocation.assign("\x1b]0;owned\x07\x1b[2J\nX");
    writeSettings(record, root / "cwd");
    unsetenv("VLPATH");
    EXPECT_FALSE(runStartupOnly());
    EXPECT_EQ(exitCode, 1);
    // Each control byte is expected as the symbol that code page 437 shows for it, here in UTF-8.
    // The path stays readable on one line and the terminal gets no command.
    const std::string escape = "\xE2\x86\x90", bell = "\xE2\x80\xA2", lineFeed = "\xE2\x97\x99";
    const std::string directory = escape + "]0;owned" + bell + escape + "[2J" + lineFeed + "X/";
    EXPECT_EQ(headlessStandardOutput(),
              "\nFile not found: " + directory +
                  "VLSET.MNU\nUnable to load the Setup Utility...\nLooked in " + directory +
                  " for VLSET.MNU and VLSET.HGS.\nThe location of files in " +
                  (root / "cwd" / "VL.SET").string() +
                  " names the data directory: set VLPATH to the directory that holds them (VLPATH comes "
                  "first).\n");
}

// Where the data directory came from, and a drive that has no mapping, named
// as the cause: VLPATH, or the location of files in VL.SET.
TEST_F(Startup, TheMissingOwnMenuSetNamesWhereTheDirectoryCameFrom) {
    // One failing start, judged by the last line it prints.
    struct Case {
        const char* vlpath;    // nullptr: unset
        const char* location;  // of a VL.SET in the current directory, nullptr: none
        const char* cause;     // the last line, "{root}" and "{cwd}" replaced
    };
    // Two things decide the advice: which source supplied the directory, and whether its drive is
    // mapped. In the last case both sources are set; VLPATH counts, so the unmapped E: in VL.SET
    // is not mentioned.
    const Case cases[] = {
        {"E:\\WP50", nullptr,
         "VLPATH names drive E:, which is not mapped: set VLDRIVE_E to the host directory that stands for "
         "E:"},
        {nullptr, "E:\\WP50",
         "The location of files in {cwd}/VL.SET names drive E:, which is not mapped: set VLDRIVE_E to the "
         "host "
         "directory that stands for E:"},
        {nullptr, "C:\\NONE",
         "The location of files in {cwd}/VL.SET names the data directory: set VLPATH to the directory that "
         "holds them (VLPATH comes first)."},
        {"C:\\NONE", "E:\\WP50", "VLPATH names the data directory: set it to the directory that holds them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vlpath ? c.vlpath : "-") + " " + (c.location ? c.location : "-"));
        std::filesystem::remove(root / "cwd" / "VL.SET");
        if (c.location != nullptr) {
            SettingsRecord record = defaultSettings(AdapterFlags{.vga = true}, "WP5ADV");
            record.filesLocation.assign(c.location);
            writeSettings(record, root / "cwd");
        }
        if (c.vlpath != nullptr)
            setenv("VLPATH", c.vlpath, 1);
        else
            unsetenv("VLPATH");
        resetProgramState();
        EXPECT_FALSE(runStartupOnly());
        EXPECT_EQ(exitCode, 1);
        std::string cause = c.cause;
        // Same replacement as in replaceRoot, with the five characters of "{cwd}"; the folder's
        // path must not contain that mark.
        for (std::size_t at; (at = cause.find("{cwd}")) != std::string::npos;)
            cause.replace(at, 5, (root / "cwd").string());
        const std::string out = headlessStandardOutput();
        // Only the end of the output is compared, from the names of the two files on.
        EXPECT_TRUE(out.ends_with("for VLSET.MNU and VLSET.HGS.\n" + cause + "\n")) << out;
        // A start that fails makes no VL.SET: the file is there only if this test wrote it.
        EXPECT_EQ(std::filesystem::exists(root / "cwd" / "VL.SET"), c.location != nullptr);
    }
}

// No terminal: the program says so before it settles or makes anything.
TEST_F(Startup, WithoutATerminalNothingIsWritten) {
    // With the own menu files in place, the missing terminal is the one thing left that can stop
    // the start.
    copyOwnMenu();
    std::filesystem::remove(data / "VL.SET");
    headlessSetTerminal(false);
    EXPECT_FALSE(runStartupOnly());
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(headlessStandardError(), "This program needs a terminal.\n");
    EXPECT_FALSE(std::filesystem::exists(data / "VL.SET"));
    EXPECT_FALSE(screen.drawn);
}

// ---- The settings bootstrap -----------------------------------------------------

struct AdapterCase {
    const char* adapters;
    // Expected in byte 20 of the new VL.SET.
    std::uint8_t displayMode;
    // The table expected in the file, which for NONE is not the one used on the screen.
    const ColourTable* colours;
};

// With several adapters named, one decides: HERCULES and MCGA go before VGA, and MDA before CGA.
// EGA and VGA, alone or together, give the same mode 2 and colours.
const AdapterCase adapterCases[] = {
    {"VGA", 2, &fontModeSet},     {"EGA", 2, &fontModeSet},
    {"EGA,VGA", 2, &fontModeSet}, {"HERCULES,VGA", 3, &monochromeSet},
    {"MDA", 7, &monochromeSet},   {"MDA,CGA", 7, &monochromeSet},
    {"CGA", 6, &colourSet},       {"MCGA,VGA", 6, &colourSet},
    {"NONE", 0, &noColourSet},
};

TEST_F(Startup, FirstStartCreatesTheDefaultRecordForTheAdapters) {
    copyOwnMenu();
    for (const AdapterCase& c : adapterCases) {
        SCOPED_TRACE(c.adapters);
        // The default record is made only when there is no VL.SET, so the one from the row before
        // has to go first.
        std::filesystem::remove(data / "VL.SET");
        setenv("VLADAPTER", c.adapters, 1);
        resetProgramState();
        ASSERT_TRUE(runStartupOnly());

        std::string bytes = readBytes(data / "VL.SET");
        ASSERT_EQ(bytes.size(), 444u);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[20]), c.displayMode);
        // The record begins with ten foreground bytes, followed by ten background bytes from
        // offset 10.
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[k]), c.colours->foreground[k]);
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[10 + k]), c.colours->background[k]);
        }
        // A length byte of 6, the six letters and two zero bytes fill the nine bytes from offset
        // 21. The explicit 9 is needed because a plain literal would end at its first zero byte.
        EXPECT_EQ(bytes.substr(21, 9), std::string("\x06WP5ADV\0\0", 9));
        EXPECT_EQ(currentMenuSet, "WP5ADV");
        // With no adapter the file's colours are all 0; the screens draw in the monochrome set.
        expectPairs(c.displayMode == 0 ? monochromeSet : *c.colours);
    }
}

TEST_F(Startup, AnUnknownAdapterWordEndsWithStatusTwoAndWritesNothing) {
    copyOwnMenu();
    std::filesystem::remove(data / "VL.SET");
    setenv("VLADAPTER", "bogus", 1);
    headlessReset();
    runProgram();
    // Unset before the ASSERT below, which returns from the test when it fails and would leave the
    // bad word for later tests.
    unsetenv("VLADAPTER");
    ASSERT_TRUE(ended);
    EXPECT_EQ(exitCode, 2);
    EXPECT_EQ(headlessStandardError(),
              "vlset: VLADAPTER: \"bogus\" is not a display adapter; use VGA, EGA, CGA, MCGA, "
              "MDA or HERCULES, comma separated, or NONE\n");
    EXPECT_EQ(headlessStandardOutput(), "");
    EXPECT_FALSE(std::filesystem::exists(data / "VL.SET"));
}

TEST_F(Startup, AnExistingRecordIsUsedAsItIs) {
    copyOwnMenu();
    SettingsRecord record = distinctColourSettings();
    record.defaultMenuSet.assign("WP2BASIC");
    writeSettings(record);
    const std::string before = readBytes(data / "VL.SET");
    // An adapter is named whose default colours differ in origin from the record's; with a VL.SET
    // present, it must change neither the file nor the colours in use.
    setenv("VLADAPTER", "VGA", 1);
    ASSERT_TRUE(runStartupOnly());
    EXPECT_EQ(readBytes(data / "VL.SET"), before);
    EXPECT_EQ(currentMenuSet, "WP2BASIC");
    expectPairs(ColourTable{record.foreground, record.background});
}

// A start with the given arguments on a record of this display mode, and whether the monochrome
// set must replace the record's colours.
struct MonochromeCase {
    std::vector<std::string> arguments;
    std::uint8_t displayMode;
    bool monochrome;
};

// Mode 0 too: no adapter was recognised and every colour byte is 0.
TEST_F(Startup, MonochromeSwitchAndFontModesUseTheMonochromeSetInMemoryOnly) {
    // The switch works in either case of the letter and whatever the mode. Without it, modes 0, 4
    // and 5 bring the monochrome set while 3 and 6 keep the record's own colours.
    const MonochromeCase cases[] = {
        {{"/m"}, 6, true}, {{"/M"}, 6, true}, {{"/M"}, 1, true}, {{}, 6, false},
        {{}, 4, true},     {{}, 5, true},     {{}, 3, false},    {{}, 0, true},
    };
    copyOwnMenu();
    for (const MonochromeCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.displayMode) + ", " + std::to_string(c.arguments.size()) +
                     " arguments" + (c.arguments.empty() ? "" : ", first " + c.arguments[0]));
        SettingsRecord record = distinctColourSettings();
        record.displayMode = c.displayMode;
        writeSettings(record);
        const std::string before = readBytes(data / "VL.SET");
        resetProgramState();
        ASSERT_TRUE(runStartupOnly(c.arguments));
        expectPairs(c.monochrome ? monochromeSet : ColourTable{record.foreground, record.background});
        // The replacement must not reach the file, or one start with /M would lose the user's
        // colours for good.
        EXPECT_EQ(readBytes(data / "VL.SET"), before);
    }
}

TEST_F(Startup, FileSystemErrorsEndWithTheRuntimeErrorReport) {
    // Either a VL.SET that is really too short or a planted failure; operation and file matter
    // only for the second kind.
    struct FailureCase {
        const char* name;
        bool shortSettings;       // a VL.SET too short for its record
        FileOperation operation;  // or a planted failure on this file
        const char* file;
        int error;
    };
    const FailureCase cases[] = {
        {"short VL.SET", true, FileOperation::open, "", 100},
        {"VL.SET cannot be made", false, FileOperation::create, "VL.SET", dosWriteProtected},
        {"VL.SET cannot be read", false, FileOperation::open, "VL.SET", dosAccessDenied},
        {"own menu cannot be read", false, FileOperation::open, "VLSET.MNU", dosAccessDenied},
    };
    copyOwnMenu();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(data / "VL.SET");
        // Ten bytes do not even hold the foreground and background colours, far less the 444 of
        // the record.
        if (c.shortSettings) writeBytes(data / "VL.SET", 10);
        resetProgramState();
        // The failure is planted last, directly before the run that is to meet it.
        if (!c.shortSettings) failNextFileOperation(c.operation, c.file, c.error);
        runProgram();
        ASSERT_TRUE(ended);
        // The error number serves as the exit status and appears again in the printed report.
        EXPECT_EQ(exitCode, c.error);
        // Searching backwards from position 0 can match only at the very beginning, so this tests
        // how the output starts.
        EXPECT_EQ(headlessStandardOutput().rfind("Runtime error " + std::to_string(c.error) + " at ", 0), 0u)
            << headlessStandardOutput();
    }
}

// A VL.SET that is a loop of links is no missing file to make anew: the
// start ends with the report and the links stay as they were.
TEST_F(Startup, AVlSetThatIsALoopOfLinksIsReportedAndLeft) {
    copyOwnMenu();
    // Both links have relative targets, so they point at each other within the data directory and
    // no real file is ever reached.
    std::filesystem::create_symlink("VL.LNK", data / "VL.SET");
    std::filesystem::create_symlink("VL.SET", data / "VL.LNK");
    runProgram();
    ASSERT_TRUE(ended);
    // The report below gives the same error as number 3, followed by the host's own wording of the
    // cause.
    EXPECT_EQ(exitCode, dosPathNotFound);
    EXPECT_EQ(headlessStandardOutput().rfind("Runtime error 3 at create ", 0), 0u)
        << headlessStandardOutput();
    EXPECT_NE(headlessStandardOutput().find("Too many levels of symbolic links"), std::string::npos);
    // is_symlink looks at the link itself; a check that follows links could not get past the loop.
    EXPECT_TRUE(std::filesystem::is_symlink(data / "VL.SET"));
    EXPECT_EQ(std::filesystem::read_symlink(data / "VL.SET"), "VL.LNK");
}

// ---- The current menu set -----------------------------------------------------

// The rule for every data file's name: 1 to 8 characters once blanks are
// removed, no control byte, none that would change which file is meant.
TEST_F(Startup, ADefaultMenuSetThatIsNoFileNameIsNotUsed) {
    using namespace std::string_literals;
    // A refused name falls back to WP5ADV. Blanks go first: " WP 5 " is used as WP5, but "VL SET"
    // becomes VLSET, the own menu set's name, which is refused in any mix of case while VLSET1 is
    // allowed. The s suffix keeps what follows a zero byte, which a plain literal would drop.
    // "#$%&'()@" shows that these signs pass and that eight characters still fit.
    const std::pair<std::string, std::string> cases[] = {
        {"..", "WP5ADV"},
        {".", "WP5ADV"},
        {"..\\..\\X", "WP5ADV"},
        {"A\\B", "WP5ADV"},
        {"A/B", "WP5ADV"},
        {"C:X", "WP5ADV"},
        {"\\", "WP5ADV"},
        {"WP2BASIC", "WP2BASIC"},
        {"MY.SET", "WP5ADV"},
        {"...", "WP5ADV"},
        {"*", "WP5ADV"},
        {"WP?ADV", "WP5ADV"},
        {"VLSET", "WP5ADV"},
        {"vlset", "WP5ADV"},
        {"VlSeT", "WP5ADV"},
        {"VLSET1", "VLSET1"},
        {"NEW\0SET"s, "WP5ADV"},
        {"\0WP5"s, "WP5ADV"},
        {"WP5\0"s, "WP5ADV"},
        {"WP\x01X", "WP5ADV"},
        {"WP\tX", "WP5ADV"},
        {"WP\x1fX", "WP5ADV"},
        {"WP\x7fX", "WP5ADV"},
        {"", "WP5ADV"},
        {"   ", "WP5ADV"},
        {" WP 5 ", "WP5"},
        {"VL SET", "WP5ADV"},
        {"#$%&'()@", "#$%&'()@"},
        {"\x80\xe9\xff\x90", "WP5ADV"},
    };
    copyOwnMenu();
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        SettingsRecord record = distinctColourSettings();
        record.defaultMenuSet.assign(name);
        writeSettings(record);
        resetProgramState();
        // A bad name is no error: the start must succeed with the fallback.
        ASSERT_TRUE(runStartupOnly());
        EXPECT_EQ(currentMenuSet, expected);
    }
}

TEST_F(Startup, AWildcardDefaultMenuSetDoesNotStopTheTitleScreen) {
    copyOwnMenu();
    // WP5ADV.MNU gets 438 * 16 = 7008 bytes, so the 1K in the title shows that this file was
    // measured and not something the asterisk matched.
    writeBytes(data / "WP5ADV.MNU", 438 * 16);
    SettingsRecord record = distinctColourSettings();
    record.defaultMenuSet.assign("*");
    writeSettings(record);
    runProgram();
    EXPECT_FALSE(ended) << headlessStandardOutput();
    EXPECT_EQ(headlessText(64, 1, 17), "File: WP5ADV (1K)");
}

// ---- The own menu files -------------------------------------------------------

// Without the own menu set nothing is written, the message names the
// directory looked in and VLPATH, and the exit status says it failed.
TEST_F(Startup, MissingOwnMenuFilesAreReportedOnStandardOutput) {
    // The files that are there, and the one the message must name. VLSET.MNU is reported first, so
    // it is also the one named when both are missing.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{}, "VLSET.MNU"},
        {{"VLSET.HGS"}, "VLSET.MNU"},
        {{"VLSET.MNU"}, "VLSET.HGS"},
    };
    // Both with and without a VL.SET: an existing one must stay byte for byte, a missing one must
    // not be made.
    for (const bool withSettings : {false, true}) {
        for (const auto& [present, missing] : cases) {
            SCOPED_TRACE(std::string(missing) + (withSettings ? ", VL.SET there" : ", no VL.SET"));
            std::filesystem::remove(data / "VLSET.HGS");
            std::filesystem::remove(data / "VLSET.MNU");
            std::filesystem::remove(data / "VL.SET");
            if (withSettings) writeSettings(distinctColourSettings());
            const std::string before = withSettings ? readBytes(data / "VL.SET") : "";
            // The 18 bytes are mere filler; what counts is that the file exists.
            for (const char* name : present) writeBytes(data / name, 18);
            resetProgramState();
            EXPECT_FALSE(runStartupOnly());
            EXPECT_TRUE(ended);
            EXPECT_EQ(exitCode, 1);
            // The data directory is a host path here, so the host's form.
            EXPECT_EQ(headlessStandardOutput(), "\nFile not found: " + data.string() + "/" + missing +
                                                    "\nUnable to load the Setup Utility...\nLooked in " +
                                                    data.string() + "/" + missingOwnMenuAdvice);
            EXPECT_FALSE(screen.drawn);
            EXPECT_EQ(std::filesystem::exists(data / "VL.SET"), withSettings) << "nothing written";
            if (withSettings) {
                EXPECT_EQ(readBytes(data / "VL.SET"), before);
            }
        }
    }
    // In the current directory, that directory by its name.
    std::filesystem::create_directories(root / "cwd");
    std::filesystem::remove(root / "cwd" / "VL.SET");
    // Without VLPATH and VL.SET the data directory is empty, so the message has to name the
    // current directory by its full path.
    unsetenv("VLPATH");
    resetProgramState();
    EXPECT_FALSE(runStartupOnly());
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(headlessStandardOutput().find("Looked in " + std::filesystem::current_path().string() +
                                            " (the current directory) for VLSET.MNU"),
              std::string::npos)
        << headlessStandardOutput();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "VL.SET"));
}

// Only /M or /m: any other word is refused before anything is read or written.
TEST_F(Startup, AnUnknownWordEndsWithTheUsageAndStatusTwo) {
    // The menu files are there and VL.SET is not, so a refusal can come only from the arguments
    // and any writing would show.
    copyOwnMenu();
    std::filesystem::remove(data / "VL.SET");
    // The whole word has to match, as /Mono shows, and a correct /M beside a wrong word does not
    // help in either order. The case with the escape byte must stay last, because the check after
    // the loop reads its message.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"/X"}, {"x", "/M"}, {"/Mono"}, {"/M", "x"}, {"\x1b[2J"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        resetProgramState();
        EXPECT_FALSE(runStartupOnly(arguments));
        EXPECT_EQ(exitCode, 2);
        const std::string error = headlessStandardError();
        EXPECT_NE(error.find("Usage: vlset [/M]\n"), std::string::npos) << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << "control bytes are not printed";
        EXPECT_EQ(headlessStandardOutput(), "");
        EXPECT_FALSE(screen.drawn);
        EXPECT_FALSE(std::filesystem::exists(data / "VL.SET"));
    }
    // Looks at the output of the last case: on standard error the escape byte is printed as a
    // question mark.
    EXPECT_NE(headlessStandardError().find("\"?[2J\""), std::string::npos) << headlessStandardError();
}

TEST_F(Startup, StartupClearsTheScreenAndHidesTheCursor) {
    copyOwnMenu();
    // Puts text in bright colours on the screen first, so that the blank row and the colours 7 on
    // 0 below can only come from the start-up.
    WriteString(1, 1, "old", 15, 1);
    ASSERT_TRUE(runStartupOnly());
    EXPECT_EQ(headlessRow(1), std::string(80, ' '));
    EXPECT_EQ(headlessForeground(1, 1), 7);
    EXPECT_EQ(headlessBackground(1, 1), 0);
    EXPECT_FALSE(headlessCursorVisible());
    // No resident was started here, so there was none to remove.
    EXPECT_FALSE(residentRemoved);
}

// ---- The resident check -------------------------------------------------------

TEST_F(Startup, ResidentCopyIsRemovedOnlyWhenItLetsGo) {
    // One kind of resident program, set by its options, and whether the start-up must end up
    // having removed it.
    struct ResidentCase {
        std::vector<std::string> options;
        bool removed;
        bool neverEnds = false;  // the program waits it out
    };
    // A resident without options goes. One that refuses to unhook, one that stays and one started
    // with OTHERSIG are each left running.
    const ResidentCase cases[] = {
        {{}, true},
        {{"--refuse-unhook"}, false},
        {{"--stay"}, false, true},
        {{"OTHERSIG"}, false},
    };
    copyOwnMenu();
    for (const ResidentCase& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "removable" : c.options[0]);
        pid_t resident = startStandinResident(c.options);
        ASSERT_GT(resident, 0) << "the stand-in resident did not start";
        resetProgramState();
        // Lives until the end of this round, so the shortened waits cover the start-up below; it
        // is filled only for the resident that never ends, which would otherwise be waited out in
        // full.
        std::optional<ShortResidentWaits> quick;
        if (c.neverEnds) quick.emplace();
        // The start succeeds in each case: a resident that can't be removed is no reason to stop.
        ASSERT_TRUE(runStartupOnly());
        EXPECT_EQ(residentRemoved, c.removed);
        if (!c.removed) {
            EXPECT_FALSE(standinResidentEnded(resident)) << "a resident that stays stays";
        }
        // Ends the resident of this round before the next one starts, so that two never run side
        // by side.
        stopStandinResident(resident);
    }
}

}  // namespace
