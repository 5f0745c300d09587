// The installer's start, its screen, the questions and the two endings.
#include "install/installer.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "console/field.h"
#include "console/help.h"
#include "dos/dos.h"

// Asks the installation's questions one window at a time and keeps the answers in one global
// record, which the copying code reads afterwards. runInstaller sets the order: it chooses the
// palette before anything is drawn, asks the questions, calls installFiles and ends with the
// success message. The answer to the disk question decides which later questions are asked. Keys
// and their help come from the same Question constants, so the two stay in step. The endings
// restore a visible cursor and finish through EndProgram.
InstallerAnswers installerAnswers;
// Read at each write, so a change affects only what is drawn afterwards.
InstallerPalette installerPalette = colourPalette;

// Leaves the answers blank. The default directory and source drive are filled in by runInstaller.
void resetInstallerState() {
    installerAnswers = InstallerAnswers{};
    installerPalette = colourPalette;
}

namespace {

// questionHelp compares a question's answers with this text to recognise a drive question, so
// those questions have to use it unchanged.
constexpr std::string_view everyLetter = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The questions' keys: what readAnswer takes and what F1 lists.
constexpr Question versionQuestion{"The version of WordPerfect to install for.", "ABCD", 0};
// A last field of 0 means that Enter has no default, and readAnswer then ignores that key.
constexpr Question menuTypeQuestion{"The type of menus to install.", "ABCD", 0};
constexpr Question diskQuestion{"Where the files go: a hard disk or a floppy disk.", "AB", 0};
// The default given here is what Enter returns. The letter on the screen is written separately by
// the ask function, so the two must be changed together.
constexpr Question targetDriveQuestion{"The drive of the floppy disk the files go to.", everyLetter, 'B'};
constexpr Question sourceDriveQuestion{"The drive the original disks are read from.", everyLetter, 'A'};
constexpr Question autoexecDriveQuestion{"The drive that holds AUTOEXEC.BAT.", everyLetter, 'C'};
constexpr std::string_view directoryPurpose = "The directory on the hard disk the files go to.";

struct PlacedText {
    int column;
    int row;
    std::string_view text;
};

// Folds only a to z and passes other bytes through, whatever the locale.
char upper(std::uint8_t character) {
    return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A')
                                                  : static_cast<char>(character);
}

// The caller owns the handle and has to destroy the window once the answer is in.
WindowHandle openQuestionWindow(int left, int top, int right, int bottom) {
    WindowHandle window = createInstallerWindow(left, top, right, bottom);
    ShowWindow(window);
    return window;
}

void writeQuestionText(int column, int row, std::string_view text) {
    WriteString(column, row, text, installerPalette.textForeground, installerPalette.textBackground);
}

void writeOptionText(int column, int row, std::string_view text) {
    WriteString(column, row, text, installerPalette.optionForeground, installerPalette.optionBackground);
}

// Callers name N themselves, because it cannot be deduced from a braced list.
template <std::size_t N>
void writeHelp(const std::array<PlacedText, N>& help) {
    for (const PlacedText& line : help)
        WriteString(line.column, line.row, line.text, installerPalette.helpForeground,
                    installerPalette.helpBackground);
}

// Labels "A)", "B)", ... at labelColumn, the options three columns on.
template <std::size_t N>
void writeOptions(int labelColumn, int firstRow, const std::array<std::string_view, N>& options) {
    for (std::size_t i = 0; i < N; ++i) {
        const int row = firstRow + static_cast<int>(i);
        // The closing 0 makes the label a C string, which is how it turns into a string_view. For
        // i = 2 the label is "C)".
        const char label[] = {static_cast<char>('A' + i), ')', 0};
        writeQuestionText(labelColumn, row, label);
        writeOptionText(labelColumn + 3, row, options[i]);
    }
}

// Built afresh at each call, so the help window follows the palette in use.
HelpColours helpColours() {
    return HelpColours{installerPalette.borderForeground, installerPalette.borderBackground,
                       installerPalette.textForeground,   installerPalette.textBackground,
                       installerPalette.optionForeground, installerPalette.optionBackground};
}

// Reads keys until one of the question's answers arrives; Enter gives its
// default when it has one; F1 shows these keys. Esc ends the installation.
char readAnswer(const Question& question) {
    for (;;) {
        const Key key = ReadKey();
        // Tested before keys without a character are dropped, so a help key of that sort is still
        // seen.
        if (isHelpKey(key)) {
            const QuestionHelp help = questionHelp(question);
            showHelpWindow(help.purpose, help.lines, helpColours());
            continue;
        }
        if (key.character == 0) continue;
        if (key.character == keyEsc) cancelInstallation();
        // Without a default, Enter falls through to the search below, is not found there, and the
        // loop waits for another key.
        if (key.character == keyEnter && question.enterDefault != 0) return question.enterDefault;
        const char answer = upper(key.character);
        // The answers are stored in capitals, so 'b' is accepted as 'B', while 'E' to the version
        // question is ignored.
        if (question.answers.find(answer) != std::string_view::npos) return answer;
    }
}

// The help lines stand below the window and do not go away with it. The rows given here must cover
// all that writeHelp wrote for the question.
void closeQuestion(WindowHandle& window, int firstHelpRow, int lastHelpRow) {
    DestroyWindow(window);
    clearRows(firstHelpRow, lastHelpRow);
}

// The column of the text's last character, not the one after it: 44 characters from column 12 end
// at 55.
int endOf(int column, std::string_view text) { return column + static_cast<int>(text.size()) - 1; }

// The rule and title in rows 24 and 25 stay up during the questions, whose windows and cleared
// rows all lie above them.
void showTitleScreen() {
    ClearScreen(colourLightGrey, colourBlack);
    WriteString(1, 24, std::string(screenColumns, '\xCD'), installerPalette.ruleForeground,
                installerPalette.ruleBackground);
    WriteString(1, 25, installerTitle(), installerPalette.titleForeground, installerPalette.titleBackground);
    MoveCursor(1, 1);
    SetCursorVisible(cursorOff);
}

void askVersion() {
    WindowHandle window = openQuestionWindow(17, 7, 63, 12);
    writeQuestionText(18, 7, "Select the version of WordPerfect being used:");
    // The order fixes the letters that the copying code tests: A and C make 5.0 the default menu
    // set, C and D copy both versions. Moving an option means changing those tests too.
    writeOptions<4>(20, 9,
                    {"WordPerfect 5.0", "WordPerfect 4.2", "Both (Install for WordPerfect 5.0)",
                     "Both (Install for WordPerfect 4.2)"});
    writeHelp<1>({{{17, 15, "Select the version of WordPerfect you are using."}}});
    installerAnswers.versionAnswer = readAnswer(versionQuestion);
    closeQuestion(window, 15, 16);
}

void askMenuType() {
    WindowHandle window = openQuestionWindow(18, 7, 62, 12);
    writeQuestionText(19, 7, "Select the type of menus you will be using: ");
    // The letters work as in the version question: A and C give an advanced default set, C and D
    // copy both types.
    writeOptions<4>(21, 9, {"Advanced", "Basic", "Both (Install for Advanced)", "Both (Install for Basic)"});
    writeHelp<3>({{
        {8, 15, "Velmora includes both advanced and basic preset menu"},
        {3, 16, "interfaces.  The advanced menus include virtually every WordPerfect command,"},
        {4, 17, "while basic interfaces consist of only the most frequently used commands."},
    }});
    installerAnswers.menuTypeAnswer = readAnswer(menuTypeQuestion);
    closeQuestion(window, 15, 17);
}

void askDisk() {
    constexpr std::string_view question = "Copy Velmora files to a hard or floppy disk?";
    WindowHandle window = openQuestionWindow(11, 8, endOf(12, question) + 1, 11);
    writeQuestionText(12, 8, question);
    writeOptions<2>(14, 10, {"Hard Disk", "Separate Floppy Disk"});
    writeHelp<2>({{
        {9, 14, "If you are using a hard disk, select A.  Floppy disk users should"},
        {3, 15, "select B (the appropriate files will be copied to a separate \"working\" disk)."},
    }});
    // 'A', the hard disk, leads to the directory and AUTOEXEC.BAT questions and later to the
    // VLPATH line. 'B' leads to a target drive instead.
    installerAnswers.diskAnswer = readAnswer(diskQuestion);
    closeQuestion(window, 14, 15);
}

void askTargetDrive() {
    constexpr std::string_view question = "Copy Velmora files to which drive: ";
    // The question ends in a blank, so the default stands one column clear of the colon. 35
    // characters from column 16 end at 50, which puts the letter at 51 and the window's right edge
    // at 52.
    const int defaultColumn = endOf(16, question) + 1;
    WindowHandle window = openQuestionWindow(15, 10, defaultColumn + 1, 10);
    writeQuestionText(16, 10, question);
    writeOptionText(defaultColumn, 10, "B");
    writeHelp<3>({{
        {8, 13, "Enter the letter of the drive you want Velmora files"},
        {14, 14, "copied to.  This should contain a blank disk which you"},
        {22, 15, "will use to load Velmora."},
    }});
    installerAnswers.targetDrive = readAnswer(targetDriveQuestion);
    closeQuestion(window, 13, 15);
}

void askSourceDrive() {
    constexpr std::string_view question = "Copy Velmora files from which drive? A";
    const int end = endOf(15, question);
    WindowHandle window = openQuestionWindow(14, 9, end + 1, 9);
    writeQuestionText(15, 9, question);
    // The question text already ends in this letter. Writing it again at the same column only
    // gives it the option colours.
    writeOptionText(end, 9, "A");
    writeHelp<3>({{
        {8, 12, "Enter the letter of the drive the original Velmora disks"},
        {10, 13, "are located in.  This will be the source drive from which you"},
        {6, 14, "will be copying the files to your hard disk (or to a separate floppy)."},
    }});
    installerAnswers.sourceDrive = readAnswer(sourceDriveQuestion);
    closeQuestion(window, 12, 14);
}

void askAutoexecDrive() {
    WindowHandle window = openQuestionWindow(17, 9, 63, 9);
    writeQuestionText(18, 9, "What drive is your AUTOEXEC.BAT located on: ");
    // The 44 characters from column 18 end at 61, so the default falls at 62. The column is fixed
    // by hand and has to move if the text changes length.
    writeOptionText(62, 9, "C");
    writeHelp<2>({{
        {7, 12, "Enter the letter of the drive your AUTOEXEC.BAT file is located on."},
        {6, 13, "This is the drive which is read first when your computer is turned on."},
    }});
    installerAnswers.autoexecDrive = readAnswer(autoexecDriveQuestion);
    closeQuestion(window, 12, 13);
}

// The directory field: 57 positions in overwrite mode, p is 1-based.
void askDirectory() {
    // The field is usually the wider of the two: its 57 positions from column 12 end at 68,
    // against 56 for this question, so the right edge becomes 69.
    constexpr std::string_view question = "Enter the directory to copy Velmora files to:";
    constexpr int fieldColumn = 12, fieldRow = 10;
    // Wide enough for the field too, so that no part of it is left behind
    // on the screen when the window goes.
    const int right = std::max(endOf(12, question), fieldColumn + directoryFieldWidth - 1) + 1;
    WindowHandle window = openQuestionWindow(11, 8, right, 10);
    writeQuestionText(12, 8, question);
    writeHelp<2>({{
        {5, 13, "Enter the directory (in the format C:\\PATH) you wish to copy Velmora"},
        {13, 14, "files to, or press Enter to accept the default."},
    }});

    FieldEditor field = typedOverField(fieldColumn, fieldRow, directoryFieldWidth,
                                       installerPalette.optionForeground, installerPalette.optionBackground);
    // The field starts with the default directory in it, so pressing Enter at once accepts that.
    startField(field, defaultTargetDirectory);
    if (runField(field, directoryPurpose, helpColours()) == FieldResult::cancelled) cancelInstallation();
    DestroyWindow(window);
    clearRows(13, 15);
    installerAnswers.targetDirectory.assign(EditString(field.text, editDropBlanks));
    // Hides the cursor again after the field, as it was for the earlier questions.
    SetCursorVisible(cursorOff);
    // An existing directory, or a missing parent, shows up later in the copying.
    makeDirectory(installerAnswers.targetDirectory.view());
}

}  // namespace

// Builds the list of keys and the help lines side by side from the question itself, so a changed
// answer or default shows up in both. Enter is listed only when the question has a default, and
// Esc comes last.
QuestionHelp questionHelp(const Question& question) {
    QuestionHelp help{.purpose = question.purpose};
    // A drive question gets one entry for any letter in place of 26 single ones.
    if (question.answers == everyLetter) {
        help.keys.push_back(keyName(anyLetterKey));
        help.lines.push_back(HelpLine{"Letter", "the drive of that letter"});
    } else {
        std::string names;
        for (const char answer : question.answers) {
            help.keys.push_back(std::string(1, answer));
            // Puts a comma before each letter but the first, so "AB" is shown as "A, B".
            names += (names.empty() ? "" : ", ") + std::string(1, answer);
        }
        help.lines.push_back(HelpLine{names, "the answer of that letter"});
    }
    if (question.enterDefault != 0) {
        help.keys.push_back("Enter");
        help.lines.push_back(HelpLine{"Enter", std::string("the default, ") + question.enterDefault});
    }
    help.keys.push_back("Esc");
    help.lines.push_back(HelpLine{"Esc", "cancel the installation"});
    return help;
}

// Gathers the help of every question without opening a window. The list is kept by hand, so a new
// question has to be added to it. The directory question comes last and is built separately, since
// its keys are those of the field editor and not a Question's.
std::vector<QuestionHelp> everyQuestionHelp() {
    struct Asked {
        const Question& question;
        std::string_view manSection;
    };
    const Asked asked[] = {
        {versionQuestion, "The version and menu type questions"},
        {menuTypeQuestion, "The version and menu type questions"},
        {diskQuestion, "The disk question"},
        {targetDriveQuestion, "The drive questions"},
        {sourceDriveQuestion, "The drive questions"},
        {autoexecDriveQuestion, "The drive questions"},
    };
    std::vector<QuestionHelp> every;
    for (const Asked& one : asked) {
        every.push_back(questionHelp(one.question));
        every.back().manSection = one.manSection;
    }
    // Serves only to get the help lines for a field of this kind, so its position and colours do
    // not matter.
    const FieldEditor field = typedOverField(1, 1, directoryFieldWidth, 0, 0);
    QuestionHelp directory{
        .manSection = "The directory question", .purpose = directoryPurpose, .lines = fieldHelpLines(field)};
    for (const FieldKey& key : fieldKeys) directory.keys.push_back(keyName(key.key));
    every.push_back(directory);
    return every;
}

// Also used by the copying code for its prompts. The colours are taken from the palette when the
// window is created, so the palette must be settled first.
WindowHandle createInstallerWindow(int left, int top, int right, int bottom) {
    constexpr int cursorTop = 12, cursorBottom = 13;
    return CreateWindow(left, top, right, bottom, cursorTop, cursorBottom, installerPalette.textForeground,
                        installerPalette.textBackground, borderDouble, installerPalette.borderForeground,
                        installerPalette.borderBackground);
}

std::string installerTitle() {
    // A hex escape takes in all hex digits that follow it, so the blank after \xF9 also ends the
    // escape.
    constexpr std::string_view bullet = " \xF9 ";
    return std::string("Velmora") + std::string(bullet) + "3.0" + std::string(bullet) +
           "Installation Utility" + std::string(bullet) + "Copyright (c) 2026 Torvane Software";
}

// Blanks columns 1 to 79 of the rows from first to last, both included, in the title screen's
// background colours.
void clearRows(int first, int last) {
    for (int row = first; row <= last; ++row)
        WriteString(1, row, std::string(79, ' '), colourLightGrey, colourBlack);
}

// Esc at a question, in the directory field or at a disk prompt ends up here. A cancelled
// installation exits with code 0, the same as a successful one.
void cancelInstallation() {
    ClearScreen(colourLightGrey, colourBlack);
    // Leaves the cursor under the message, so later output does not start on top of it.
    MoveCursor(1, 2);
    WriteString(1, 1, "Installation cancelled by user.", installerPalette.helpForeground,
                installerPalette.helpBackground);
    SetCursorVisible(cursorOn);
    EndProgram(0);
}

// Reached only when installFiles returns. Failed or interrupted copying ends the program from
// within that call.
void reportSuccess() {
    ClearScreen(colourLightGrey, colourBlack);
    MoveCursor(1, 2);
    WriteString(1, 1, "Velmora successfully installed.", installerPalette.helpForeground,
                installerPalette.helpBackground);
    SetCursorVisible(cursorOn);
    EndProgram(0);
}

namespace {

// The ending of an installation that stopped half way: a heading line, the
// files it names, and for a hard disk that AUTOEXEC.BAT was not changed.
[[noreturn]] void reportIncompleteInstallation(std::string_view heading,
                                               const std::vector<std::string>& files, int exitCode) {
    ClearScreen(colourLightGrey, colourBlack);
    WriteString(1, 1, heading, installerPalette.helpForeground, installerPalette.helpBackground);
    int row = 2;
    for (const std::string& file : files) {
        // Files stop at row screenRows - 2, which leaves a row for the AUTOEXEC.BAT line and one
        // for the cursor. Names beyond that are not shown.
        if (row > screenRows - 2) break;
        WriteString(3, row++, file, colourLightGrey, colourBlack);
    }
    // For a floppy disk the file was never asked about, so it is not mentioned.
    if (installerAnswers.diskAnswer == 'A')
        WriteString(1, row++, "AUTOEXEC.BAT was not changed.", installerPalette.helpForeground,
                    installerPalette.helpBackground);
    MoveCursor(1, row);
    SetCursorVisible(cursorOn);
    EndProgram(exitCode);
}

}  // namespace

// Each entry is a file name with the first line of what the COPY command printed. The exit code 1
// lets a calling batch file tell this ending from success.
void reportCopyFailures(const std::vector<std::string>& failures) {
    reportIncompleteInstallation(
        "Velmora was not completely installed. These files were not copied:", failures, 1);
}

void reportInterruptedCopying(const std::vector<std::string>& copied) {
    // The list holds the files that did arrive, so with an empty one the heading has to say that
    // nothing was copied.
    reportIncompleteInstallation(copied.empty()
                                     ? "Velmora was not installed: Ctrl-C ended it before any file "
                                       "was copied."
                                     : "Velmora was not completely installed: Ctrl-C ended it. These "
                                       "files were copied:",
                                 copied, exitInterrupted);
}

// Words and adapter are checked before the first screen is drawn, and the answers are reset so
// that nothing remains from an earlier run in the same process.
void runInstaller(int argc, const char* const* argv) {
    InitConsole();
    refuseUnknownWords(argc, argv, "vlinst", vlinstUsage);
    refuseUnknownAdapter("vlinst");
    installerAnswers = InstallerAnswers{};
    installerAnswers.targetDirectory.assign(defaultTargetDirectory);
    installerAnswers.sourceDrive = 'A';
    // A string_view must not be built from a null pointer, so a missing argument becomes an empty
    // text.
    const std::string_view firstArgument = argc > 1 && argv[1] != nullptr ? argv[1] : "";
    // /M forces the monochrome palette on a display that is not reported as kind 1.
    const bool monochrome = GetVideoState().kind == 1 || firstArgument == "/M" || firstArgument == "/m";
    installerPalette = monochrome ? monochromePalette : colourPalette;

    // Ctrl-C ends the installation between two steps, as Esc would but
    // without its message; what was done stays done.
    try {
        showTitleScreen();
        askVersion();
        askMenuType();
        askDisk();
        // Only one of the two targets is asked for, so the code that follows has to look at
        // diskAnswer before it uses either.
        if (installerAnswers.diskAnswer == 'A')
            askDirectory();
        else
            askTargetDrive();
        askSourceDrive();
        if (installerAnswers.diskAnswer == 'A') askAutoexecDrive();
        // Comes after all the questions, because it checks the drives and writes VL.SET from the
        // answers. It handles Ctrl-C during the copying itself; one before the first file or after
        // the last is caught below.
        installFiles();
    } catch (const ProgramInterrupted&) {
        // Clears away a half-answered question and shows the cursor that the title screen hid.
        ClearScreen(colourLightGrey, colourBlack);
        MoveCursor(1, 1);
        SetCursorVisible(cursorOn);
        EndProgram(exitInterrupted);
    }
    reportSuccess();
}
