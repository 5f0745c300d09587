// The installer's screen: title, palettes, every question's window, texts
// and keys, the directory field, and the two endings.
#include "tests/install/install_fixture.h"

namespace {

// Runs the installer with scripted keys and checks the character cells, colours, cursor, answers
// and files it leaves. The table-driven tests share one order of calls: resetProgramState(), then
// script() to queue keys where there are any, then run(), then the checks. When the keys run out
// at a question, run() returns with ended false and that question still on screen, which is how
// one window is inspected. Files are not part of the reset, so the directory tests clear or
// prepare the disk themselves. Columns and rows count from 1.
struct Placed {
    int column, row;
    std::string text;
    bool option = false;  // option colours instead of window-text colours
};

// One question as it must look when the installer stops at it. The border numbers are the corner
// cells themselves, so the interior starts one cell further in on each side.
struct QuestionCase {
    const char* name;
    // Answers to the earlier questions, ending just before this one. An Enter accepts the default
    // of a drive or directory question.
    const char* keysBefore;
    std::vector<Placed> lines;
    std::vector<Placed> help;
    int borderLeft, borderTop, borderRight, borderBottom;
    std::vector<int> blankRows;  // help rows of the question before, cleared
};

// The keys trace a path through the questions: "ada <Enter>" takes version A, menu type D, the
// hard disk and the default directory, and so stops at the source drive. With "adb" the third key
// picks the floppy, and the target drive replaces the directory. Blank rows follow from the help
// before: the menu help fills rows 15 to 17 and the disk help only 14 and 15, so 16 and 17 must be
// cleared.
const std::vector<QuestionCase> questionCases{
    {"version",
     "",
     {{18, 7, "Select the version of WordPerfect being used:"},
      {20, 9, "A)"},
      {23, 9, "WordPerfect 5.0", true},
      {20, 10, "B)"},
      {23, 10, "WordPerfect 4.2", true},
      {20, 11, "C)"},
      {23, 11, "Both (Install for WordPerfect 5.0)", true},
      {20, 12, "D)"},
      {23, 12, "Both (Install for WordPerfect 4.2)", true}},
     {{17, 15, "Select the version of WordPerfect you are using."}},
     16,
     6,
     64,
     13,
     {}},
    {"menu type",
     "a",
     {{19, 7, "Select the type of menus you will be using: "},
      {21, 9, "A)"},
      {24, 9, "Advanced", true},
      {21, 10, "B)"},
      {24, 10, "Basic", true},
      {21, 11, "C)"},
      {24, 11, "Both (Install for Advanced)", true},
      {21, 12, "D)"},
      {24, 12, "Both (Install for Basic)", true}},
     {{8, 15, "Velmora includes both advanced and basic preset menu"},
      {3, 16, "interfaces.  The advanced menus include virtually every WordPerfect command,"},
      {4, 17, "while basic interfaces consist of only the most frequently used commands."}},
     17,
     6,
     63,
     13,
     {}},
    {"disk",
     "ad",
     {{12, 8, "Copy Velmora files to a hard or floppy disk?"},
      {14, 10, "A)"},
      {17, 10, "Hard Disk", true},
      {14, 11, "B)"},
      {17, 11, "Separate Floppy Disk", true}},
     {{9, 14, "If you are using a hard disk, select A.  Floppy disk users should"},
      {3, 15, "select B (the appropriate files will be copied to a separate \"working\" disk)."}},
     10,
     7,
     57,
     12,
     {16, 17}},
    {"directory",
     "ada",
     {{12, 8, "Enter the directory to copy Velmora files to:"},
      {12, 10, "C:\\WP50" + std::string(50, ' '), true}},
     {{5, 13, "Enter the directory (in the format C:\\PATH) you wish to copy Velmora"},
      {13, 14, "files to, or press Enter to accept the default."}},
     10,
     7,
     70,
     11,
     {15}},
    {"target drive",
     "adb",
     {{16, 10, "Copy Velmora files to which drive: "}, {51, 10, "B", true}},
     {{8, 13, "Enter the letter of the drive you want Velmora files"},
      {14, 14, "copied to.  This should contain a blank disk which you"},
      {22, 15, "will use to load Velmora."}},
     14,
     9,
     53,
     11,
     {}},
    {"source drive after a floppy",
     "adb <Enter>",
     {{15, 9, "Copy Velmora files from which drive? "}, {52, 9, "A", true}},
     {{8, 12, "Enter the letter of the drive the original Velmora disks"},
      {10, 13, "are located in.  This will be the source drive from which you"},
      {6, 14, "will be copying the files to your hard disk (or to a separate floppy)."}},
     13,
     8,
     54,
     10,
     {15}},
    {"source drive after a directory",
     "ada <Enter>",
     {{15, 9, "Copy Velmora files from which drive? "}, {52, 9, "A", true}},
     {{8, 12, "Enter the letter of the drive the original Velmora disks"},
      {10, 13, "are located in.  This will be the source drive from which you"},
      {6, 14, "will be copying the files to your hard disk (or to a separate floppy)."}},
     13,
     8,
     54,
     10,
     {15}},
    {"AUTOEXEC.BAT drive",
     "ada <Enter> <Enter>",
     {{18, 9, "What drive is your AUTOEXEC.BAT located on: "}, {62, 9, "C", true}},
     {{7, 12, "Enter the letter of the drive your AUTOEXEC.BAT file is located on."},
      {6, 13, "This is the drive which is read first when your computer is turned on."}},
     16,
     8,
     64,
     10,
     {14}},
};

using InstallerScreen = InstallRun;

// Each row replays its path from a fresh start, so the window checked has been drawn over those of
// the questions before it and leftovers would show.
TEST_F(InstallerScreen, EveryQuestionShowsItsWindowTextsAndHelp) {
    for (const QuestionCase& c : questionCases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        script(c.keysBefore);
        run();
        // Must hold before the cells are read, since a finished run has no question on screen. The
        // dump shows where it went instead.
        ASSERT_FALSE(ended) << headlessScreen();
        for (const Placed& line : c.lines) {
            // The length comes from the expected text, so trailing blanks count too, such as the
            // 50 that fill up the directory field. Colours are sampled at the first cell only.
            EXPECT_EQ(headlessText(line.column, line.row, static_cast<int>(line.text.size())), line.text);
            EXPECT_EQ(headlessForeground(line.column, line.row), line.option ? 13 : 15) << line.text;
            EXPECT_EQ(headlessBackground(line.column, line.row), 1) << line.text;
        }
        for (const Placed& line : c.help) {
            EXPECT_EQ(headlessText(line.column, line.row, static_cast<int>(line.text.size())), line.text);
            EXPECT_EQ(headlessForeground(line.column, line.row), 13);
            EXPECT_EQ(headlessBackground(line.column, line.row), 0);
        }
        // Double-line border one cell outside the interior.
        EXPECT_EQ(headlessChar(c.borderLeft, c.borderTop), 0xC9);
        EXPECT_EQ(headlessChar(c.borderRight, c.borderTop), 0xBB);
        EXPECT_EQ(headlessChar(c.borderLeft, c.borderBottom), 0xC8);
        EXPECT_EQ(headlessChar(c.borderRight, c.borderBottom), 0xBC);
        EXPECT_EQ(headlessForeground(c.borderLeft, c.borderTop), 15);
        EXPECT_EQ(headlessBackground(c.borderLeft, c.borderTop), 1);
        // A cleared row must be blank over its full width of 80 columns.
        for (int row : c.blankRows) EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << "row " << row;
        // Nothing of an earlier window is left outside this one.
        for (int row = 1; row <= 23; ++row)
            for (int column = 1; column <= 80; ++column) {
                // The border cells count as inside. The scan ends at row 23 because the rule on 24
                // and the title on 25 always stay.
                const bool inside = column >= c.borderLeft && column <= c.borderRight && row >= c.borderTop &&
                                    row <= c.borderBottom;
                if (!inside && headlessChar(column, row) != ' ') {
                    bool helpCell = false;
                    // A help row is exempt over its whole width, whichever column its text starts
                    // in.
                    for (const Placed& line : c.help) helpCell = helpCell || row == line.row;
                    if (!helpCell)
                        ADD_FAILURE() << "left over at " << column << "," << row << "\n" << headlessScreen();
                }
            }
        // The text cursor shows only while the directory is typed. The name is turned into a
        // std::string so that the characters are compared and not two pointers.
        EXPECT_EQ(headlessCursorVisible(), std::string(c.name) == "directory");
    }
}

// Either the switch, in upper or lower case, or a monochrome screen is enough to select the
// monochrome palette; colour needs the absence of both.
struct PaletteCase {
    std::vector<std::string> arguments;
    bool monochromeScreen;
    bool monochrome;
};

TEST_F(InstallerScreen, PaletteByScreenAndSwitch) {
    const std::vector<PaletteCase> cases{
        {{}, false, false},
        {{"/M"}, false, true},
        {{"/m"}, false, true},
        {{}, true, true},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.arguments.empty() ? "" : c.arguments[0])
                                        << (c.monochromeScreen ? " on a monochrome screen" : ""));
        resetProgramState();
        // Set for every row, false included, and before run(), which draws with the palette it
        // picks.
        headlessSetMonochrome(c.monochromeScreen);
        run(c.arguments);
        // The cells sampled below belong to the version question, the first one shown when no keys
        // are scripted; they match the first row of questionCases.
        const InstallerPalette& p = c.monochrome ? monochromePalette : colourPalette;
        EXPECT_EQ(headlessForeground(1, 25), p.titleForeground);
        EXPECT_EQ(headlessForeground(1, 24), p.ruleForeground);
        EXPECT_EQ(headlessBackground(1, 24), p.ruleBackground);
        EXPECT_EQ(headlessForeground(18, 7), p.textForeground);    // question
        EXPECT_EQ(headlessBackground(20, 9), p.textBackground);    // label
        EXPECT_EQ(headlessForeground(23, 9), p.optionForeground);  // option
        EXPECT_EQ(headlessBackground(23, 9), p.optionBackground);
        EXPECT_EQ(headlessForeground(16, 6), p.borderForeground);  // border
        EXPECT_EQ(headlessForeground(17, 15), p.helpForeground);   // help
        EXPECT_EQ(headlessBackground(17, 15), p.helpBackground);
    }
    // The loop compares the screen with the palettes themselves and would follow any change to
    // them, so one value of each is pinned here.
    EXPECT_EQ(monochromePalette.textForeground, 7);
    EXPECT_EQ(colourPalette.optionForeground, 13);
}

// A word it does not know ends the installer before anything is drawn or
// written, as vlset does: the usage on standard error, exit status 2.
TEST_F(InstallerScreen, UnknownWordsAreRefused) {
    const std::vector<std::vector<std::string>> cases{
        {"/X"}, {"X", "/M"}, {"/M", "extra"}, {"-m"}, {"/MONO"}};
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        resetProgramState();
        run(arguments);
        EXPECT_TRUE(ended);
        EXPECT_EQ(exitCode, 2);
        // Each row holds exactly one unknown word. It comes first unless the row starts with the
        // valid "/M", as in "/M extra", where the last word is the one reported.
        const std::string word = arguments.front() == "/M" ? arguments.back() : arguments.front();
        EXPECT_EQ(headlessStandardError(), "vlinst: unknown word \"" + word + "\"\nUsage: vlinst [/M]\n");
        EXPECT_EQ(headlessStandardOutput(), "");
        EXPECT_FALSE(screen.drawn);
    }
}

TEST_F(InstallerScreen, TitleAndRule) {
    run();
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(headlessChar(column, 24), 0xCD);
    const std::string title = headlessRow(25);
    // rfind with position 0 tests for a prefix. The space after each \xF9 also ends the hex
    // escape, which would otherwise swallow a following hex digit.
    EXPECT_EQ(title.rfind("Velmora \xF9 3.0 \xF9 Installation Utility \xF9 ", 0), 0u) << title;
    EXPECT_NE(title.find("2026"), std::string::npos);
    EXPECT_EQ(headlessForeground(1, 25), 15);
    EXPECT_EQ(headlessBackground(1, 25), 0);
    EXPECT_FALSE(headlessCursorVisible());
}

// Keys a question does not take leave it waiting; lower case is taken.
TEST_F(InstallerScreen, OnlyAcceptedKeysAnswer) {
    struct Case {
        const char* keys;
        const char* stillAsking;  // text at column 12 or so of the question shown
        int column, row;
    };
    // The leading keys reach the question and the rest must be refused there. In "cdb1-", c, d and
    // b lead to the target drive, which then ignores 1 and the hyphen. The last two rows include
    // the default letter in the text, so a refused key must not replace it either.
    const std::vector<Case> cases{
        {"<Enter> E1 <Space>", "Select the version of WordPerfect being used:", 18, 7},
        {"c <Enter> E", "Select the type of menus you will be using:", 19, 7},
        {"cd <Enter> C", "Copy Velmora files to a hard or floppy disk?", 12, 8},
        {"cdb1-", "Copy Velmora files to which drive: ", 16, 10},
        {"cdb <Enter> <Space>", "Copy Velmora files from which drive? A", 15, 9},
        {"cda <Enter> <Enter> 9", "What drive is your AUTOEXEC.BAT located on: C", 18, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        resetProgramState();
        script(c.keys);
        // A function key closes every row, so a key that yields no character is tried at each of
        // these questions too.
        script("<F2>");
        run();
        ASSERT_FALSE(ended);
        // An empty queue proves that the refused keys were read and dropped, not left unread.
        EXPECT_EQ(headlessScriptLeft(), 0u);
        EXPECT_EQ(headlessText(c.column, c.row, static_cast<int>(std::string_view(c.stillAsking).size())),
                  c.stillAsking)
            << headlessScreen();
        // Refusal is silent: no bell sounds.
        EXPECT_EQ(headlessBells(), 0);
    }
}

// ---- The directory field ----------------------------------------------------

struct DirectoryCase {
    // One editing session in the directory field, used twice: for the field while typing, and for
    // what is created and written once it is accepted.
    const char* name;
    std::string steps;
    std::string field;              // the whole 57 positions after the steps
    int cursorColumn;               // after the steps (the field starts on column 12)
    std::string vlpath;             // the directory once accepted
    std::vector<std::string> made;  // the directories made for it, under the scratch root
    int exitCode;                   // of the whole installation into it
    std::string autoexec;           // AUTOEXEC.BAT then ("" for none)
};

// The entire expected AUTOEXEC.BAT, which holds this single line because the test removes the file
// beforehand.
std::string naming(const std::string& vlpath) { return "SET VLPATH=" + vlpath + "\r\n"; }

// Pads with blanks to the field's 57 positions, columns 12 to 68.
std::string fieldOf(std::string start) {
    start.resize(57, ' ');
    return start;
}

// The default C:\WP50 fills columns 12 to 18, so the cursor starts on 19. In "overwrite", three
// Lefts bring it to 16, and x and y replace P and 5, giving C:\WXY0 with the cursor on 18. Letters
// are stored in upper case, and blanks inside the field vanish only on acceptance. In the last row
// 56 characters lead up to column 68, where X, Y and Z replace each other and the cursor stays.
const std::vector<DirectoryCase> directoryCases{
    {"the default", "", fieldOf("C:\\WP50"), 19, "C:\\WP50", {"c/WP50"}, 0, naming("C:\\WP50")},
    {"overwrite",
     "<Left> <Left> <Left> xy",
     fieldOf("C:\\WXY0"),
     18,
     "C:\\WXY0",
     {"c/WXY0"},
     0,
     naming("C:\\WXY0")},
    {"backspace blanks two",
     "<BS> <BS> 1",
     fieldOf("C:\\WP1"),
     18,
     "C:\\WP1",
     {"c/WP1"},
     0,
     naming("C:\\WP1")},
    // ":\WP50" names no drive: nothing can be copied there, nor named.
    {"backspace at position 1 blanks only the first",
     repeated("<Left>", 9) + " <BS>",
     fieldOf(" :\\WP50"),
     12,
     ":\\WP50",
     {},
     1,
     ""},
    {"left stops at 1 and the next character replaces the first",
     repeated("<Left>", 9) + " <BS> d",
     fieldOf("D:\\WP50"),
     13,
     "D:\\WP50",
     {"cwd/WP50"},
     0,
     naming("D:\\WP50")},
    {"blanks removed",
     repeated("<Left>", 7) + " c:\\my <Space> dir",
     fieldOf("C:\\MY DIR"),
     21,
     "C:\\MYDIR",
     {"c/MYDIR"},
     0,
     naming("C:\\MYDIR")},
    {"right moves over blanks",
     "<Right> <Right> x",
     fieldOf("C:\\WP50  X"),
     22,
     "C:\\WP50X",
     {"c/WP50X"},
     0,
     naming("C:\\WP50X")},
    {"other extended keys do nothing",
     "<Home> <Del> <End> 1",
     fieldOf("C:\\WP501"),
     20,
     "C:\\WP501",
     {"c/WP501"},
     0,
     naming("C:\\WP501")},
    {"the 57th position keeps being replaced",
     repeated("<Left>", 7) + " C:\\" + std::string(53, 'A') + "XYZ <Right>",
     "C:\\" + std::string(53, 'A') + "Z",
     68,
     "C:\\" + std::string(53, 'A') + "Z",
     {"c/" + std::string(53, 'A') + "Z"},
     0,
     naming("C:\\" + std::string(53, 'A') + "Z")},
};

TEST_F(InstallerScreen, DirectoryFieldWhileTyping) {
    for (const DirectoryCase& c : directoryCases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        // First choice three times: version, menu type and hard disk, which opens the directory
        // field. Without an Enter the field stays open for the checks.
        script("aaa");
        script(c.steps);
        run();
        ASSERT_FALSE(ended);
        EXPECT_EQ(headlessText(12, 10, 57), c.field);
        EXPECT_EQ(headlessForeground(12, 10), 13);
        // Column 68 is the last position, so the option colour must reach the end of the field,
        // blanks included.
        EXPECT_EQ(headlessForeground(68, 10), 13);
        EXPECT_EQ(headlessCursorColumn(), c.cursorColumn);
        EXPECT_EQ(headlessCursorRow(), 10);
        EXPECT_TRUE(headlessCursorVisible());
    }
}

TEST_F(InstallerScreen, DirectoryFieldAcceptedIsCreatedAndNamedInAutoexec) {
    // Maps drive D: to the scratch directory cwd, so the row that types D:\WP50 is expected to
    // make cwd/WP50.
    setenv("VLDRIVE_D", (root / "cwd").c_str(), 1);
    makeCombinedDisk();
    // The directories on drives C: and D:, as "c/NAME" and "cwd/NAME".
    const auto directoriesMade = [&] {
        // Iteration order is unspecified, but a row makes at most one directory, so the comparison
        // with its list does not depend on it.
        std::vector<std::string> made;
        for (const char* drive : {"c", "cwd"})
            for (const auto& entry : fs::directory_iterator(root / drive))
                if (entry.is_directory())
                    made.push_back(std::string(drive) + "/" + entry.path().filename().string());
        return made;
    };
    for (const DirectoryCase& c : directoryCases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before made. The list is complete before the first removal, so
        // deleting does not disturb the iteration.
        for (const std::string& made : directoriesMade()) fs::remove_all(root / made);
        resetProgramState();
        // Removing a file that does not exist is no error, which covers the first row and the one
        // after a failed installation.
        fs::remove(hardDisk / "AUTOEXEC.BAT");
        script("aaa");
        script(c.steps);
        script("<Enter>");
        run();  // stops at the source-drive question
        ASSERT_FALSE(ended);
        EXPECT_FALSE(headlessCursorVisible());
        EXPECT_EQ(installerAnswers.targetDirectory.str(), c.vlpath);
        // The directory must exist as soon as the field is accepted, before the source drive is
        // answered.
        EXPECT_EQ(directoriesMade(), c.made);

        // Second pass, through to the end. The directory now exists from the first pass, which the
        // installer must tolerate.
        resetProgramState();
        script("aaa");
        script(c.steps);
        // The three Enters accept the directory, the source drive and the AUTOEXEC.BAT drive.
        script("<Enter> <Enter> <Enter>");
        run();
        EXPECT_TRUE(ended) << whereItWaited;
        EXPECT_EQ(exitCode, c.exitCode);
        // The row without a usable drive expects "", so a failed installation must not write the
        // SET line.
        EXPECT_EQ(get(hardDisk / "AUTOEXEC.BAT"), c.autoexec);
    }
    unsetenv("VLDRIVE_D");
}

// Creating the directory fails quietly when it exists or its parent does not.
TEST_F(InstallerScreen, FailedMakeDirectoryIsIgnored) {
    fs::create_directories(hardDisk / "WP50");
    put(hardDisk / "WP50" / "KEEP.ME", "x");
    for (const std::string& typed :
         {std::string(), repeated("<BS>", 4) + " NOPE\\DEEPER", repeated("<BS>", 7) + " Q:\\X"}) {
        SCOPED_TRACE(typed);
        resetProgramState();
        script("aaa");
        script(typed);
        script("<Enter>");
        run();
        ASSERT_FALSE(ended);
        // The installer must have moved on to the next question. The 37 characters stop just short
        // of the default letter on column 52.
        EXPECT_EQ(headlessText(15, 9, 37), "Copy Velmora files from which drive? ");
    }
    EXPECT_TRUE(fs::exists(hardDisk / "WP50" / "KEEP.ME"));
    // Only the last directory of a path is ever created, so the absent parent must not appear.
    EXPECT_FALSE(fs::exists(hardDisk / "NOPE"));
}

}  // namespace
